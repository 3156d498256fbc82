#include "ovra/core/refcount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <utility>

#include "ovra/core/handle.h"
#include "ovra/core/initialize.h"
#include "ovra/core/logger/dispatcher.h"
#include "tests/support/log_capture.h"

using Ovra::Core::REFCOUNT_MAX;
using Ovra::Core::RefCountable;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Test::LogCapture;

namespace {

int gDestroyed = 0;

struct Object : RefCountable {
    ~Object() override { ++gDestroyed; }
};
struct Derived : Object {};

TEST(RefCounting, TheLastSmartPointerDeletesTheObject) {
    gDestroyed = 0;
    auto* object = new Object;
    EXPECT_EQ(object->ReferenceCount(), 0u);
    {
        SmartPtr<Object> first(object);
        EXPECT_EQ(object->ReferenceCount(), 1u);
        {
            SmartPtr<Object> second(first);
            SmartPtr<Object> third;
            third = second;
            EXPECT_EQ(object->ReferenceCount(), 3u);
        }
        EXPECT_EQ(object->ReferenceCount(), 1u);
        EXPECT_EQ(gDestroyed, 0);
    }
    EXPECT_EQ(gDestroyed, 1);

    // Through a smart pointer to a base type.
    {
        SmartPtr<Derived> derived(new Derived);
        SmartPtr<Object> base(derived);
        EXPECT_EQ(base.Raw()->ReferenceCount(), 2u);
    }
    EXPECT_EQ(gDestroyed, 2);
}

TEST(RefCounting, AssignmentReleasesTheOldPointeeFirst) {
    gDestroyed = 0;
    SmartPtr<Object> p(new Object);
    Object* same = p.Raw();
    p = same;
    EXPECT_EQ(same->ReferenceCount(), 1u);
    p = std::as_const(p);
    EXPECT_EQ(same->ReferenceCount(), 1u);

    p = new Object;
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(p->ReferenceCount(), 1u);
    p = static_cast<Object*>(nullptr);
    EXPECT_EQ(gDestroyed, 2);
    EXPECT_EQ(p.Raw(), nullptr);
}

TEST(RefCounting, ObjectsThatAreNotDeletedOnZeroSurvive) {
    gDestroyed = 0;
    Object kept;
    kept.setDeleteOnZero(false);
    { SmartPtr<Object> p(&kept); }
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_EQ(kept.ReferenceCount(), 0u);
}

TEST(RefCounting, OrderingAndEqualityOfSmartPointers) {
    SmartPtr<Object> null1, null2;
    SmartPtr<Object> a(new Object), b(new Object);
    SmartPtr<Object> a2(a);
    EXPECT_TRUE(null1 < a);
    EXPECT_FALSE(a < null1);
    EXPECT_FALSE(null1 < null2);
    EXPECT_FALSE(null2 < null1);
    EXPECT_FALSE(a < a2);
    EXPECT_FALSE(a2 < a);
    EXPECT_NE(a < b, b < a);
}

TEST(RefCounting, NullDereferenceIsReportedAndReturnsNull) {
    LogCapture capture;
    SmartPtr<Object> null;
    EXPECT_EQ(null.operator->(), nullptr);
    const auto lines = capture.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].level, LogCapture::error());
    EXPECT_NE(lines[0].message.find("ovra/core/refcount("), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[0].message.find("Assertion 'm_T' failed: \"NULL pointer dereference\""),
              std::string::npos);
    EXPECT_EQ(capture.count("Refcount error!"), 0u);
}

TEST(RefCounting, BadCountsAreReported) {
    LogCapture capture;
    Object object;
    object.setDeleteOnZero(false);
    // A count of 0 still goes down (and wraps), and deletes nothing.
    EXPECT_FALSE(object.Unreference());
    EXPECT_EQ(capture.count("Assertion 'm_RefCount > 0' failed: \"Refcount error!\""), 1u);
    EXPECT_TRUE(capture.contains(" Refcount lowering to 18446744073709551615 for (NULL)"));

    // A wrapped count is far beyond any real one: every further use is
    // reported.
    capture.clear();
    Object busy;
    busy.setName("busy");
    busy.setDeleteOnZero(false);
    busy.Unreference();
    capture.clear();
    busy.Reference();
    EXPECT_TRUE(capture.contains(" Refcount upping to 0 for busy"));
    busy.Unreference();
    capture.clear();
    EXPECT_FALSE(busy.Unreference());
    EXPECT_EQ(capture.count("Assertion 'm_RefCount < REFCOUNT_MAX' failed: \"Refcount error!\""),
              1u);
    EXPECT_EQ(capture.count("Assertion 'm_RefCount > 0'"), 0u);
    EXPECT_GE(busy.ReferenceCount(), REFCOUNT_MAX);

    // Smart pointers check the count before using the pointee.
    capture.clear();
    SmartPtr<Object> p;
    p = &busy;
    p = static_cast<Object*>(nullptr);
    EXPECT_GE(capture.count("Assertion '!m_T || m_T->ReferenceCount() < REFCOUNT_MAX' failed: "
                            "\"Refcount error!\""),
              1u);
    EXPECT_TRUE(capture.contains("SmartPtr 0x"));
    EXPECT_TRUE(capture.contains(" calling Unreference() for 0x"));
}

// Many live holders of one object (a stack held by every live transaction)
// are an ordinary count, not a corrupt one.
TEST(RefCounting, ManyHoldersAreNoError) {
    LogCapture capture;
    Object shared;
    shared.setDeleteOnZero(false);
    std::vector<SmartPtr<Object>> holders(50000, SmartPtr<Object>(&shared));
    EXPECT_EQ(shared.ReferenceCount(), 50000u);
    holders.clear();
    EXPECT_EQ(shared.ReferenceCount(), 0u);
    EXPECT_EQ(capture.count("Refcount error!"), 0u);
    EXPECT_EQ(capture.count("Refcount upping to"), 0u);
}

TEST(RefCounting, TracedObjectsLogEveryChange) {
    LogCapture capture;
    auto* object = new Object;
    object->setTrace(true);
    object->setName("traced");
    {
        SmartPtr<Object> p(object);
        SmartPtr<Object> q(p);
    }
    EXPECT_TRUE(capture.contains(" Refcount upping to 1 for traced"));
    EXPECT_TRUE(capture.contains(" Refcount upping to 2 for traced"));
    EXPECT_TRUE(capture.contains(" Refcount lowering to 0 for traced"));
    EXPECT_EQ(capture.count(" calling Reference() for "), 2u);
    EXPECT_EQ(capture.count(" calling Unreference() for "), 2u);
}

TEST(Handle, CopiesAreEqualIndependentHandlesDiffer) {
    Ovra::Handle a;
    Ovra::Handle b;
    Ovra::Handle copy(a);
    Ovra::Handle assigned;
    assigned = a;
    assigned = std::as_const(assigned);
    EXPECT_TRUE(a == copy);
    EXPECT_TRUE(a == assigned);
    EXPECT_FALSE(a != copy);
    EXPECT_TRUE(a != b);
}

struct CountingSink : Ovra::Core::Logging::Base {
    void log(unsigned int, unsigned short, const char*, int, const char*, const char*) override {
        ++lines;
    }
    int lines = 0;
};

TEST(Library, InitializeInstallsADispatcherAndShutdownRemovesIt) {
    LogCapture capture;
    EXPECT_TRUE(Ovra::Shutdown());
    EXPECT_EQ(Ovra::Core::Logging::_globalLoggingDispatcher, nullptr);

    CountingSink sink;
    EXPECT_TRUE(Ovra::Initialize(&sink));
    ASSERT_NE(Ovra::Core::Logging::_globalLoggingDispatcher, nullptr);
    Ovra::Core::Logging::_globalLoggingDispatcher->log(2, "f", 1, "g", "text");
    EXPECT_EQ(sink.lines, 1);
    Ovra::Core::Logging::removeLogger(&sink);
    EXPECT_TRUE(Ovra::Shutdown());
    EXPECT_EQ(Ovra::Core::Logging::_globalLoggingDispatcher, nullptr);

    EXPECT_TRUE(capture.contains("Entering Initialize"));
    EXPECT_TRUE(capture.contains("Leaving Initialize"));
    EXPECT_EQ(capture.count("Entering Shutdown"), 2u);
}

}  // namespace
