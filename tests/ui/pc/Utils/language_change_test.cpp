#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using Utils::QObjectLanguageChange;

// Qt sends no language change for an empty translator.
class NonEmptyTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
};

// Counts the language changes its event() receives and what its event
// filter sees; may run a hook on the first one.
class Listener : public QObject {
public:
    Listener() { installEventFilter(&m_Filter); }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            ++changes;
            if (onChange) {
                auto hook = std::move(onChange);
                hook();
            }
        }
        return QObject::event(event);
    }

    int changes = 0;
    int filtered() const { return m_Filter.seen; }
    std::function<void()> onChange;

private:
    struct Filter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::LanguageChange) ++seen;
            return false;
        }
        int seen = 0;
    } m_Filter;
};

class LanguageChangeTest : public ::testing::Test {
protected:
    LanguageChangeTest() { TestSupport::EnsureGuiApplication(); }
    ~LanguageChangeTest() override {
        QObjectLanguageChange::Destroy();
        QCoreApplication::removeTranslator(&m_Translator);
    }

    // Spins until the probe, subscribed first, has seen the changes.
    bool delivered(const Listener& probe, int changes) {
        return TestSupport::spinUntil([&] { return probe.changes >= changes; });
    }

    NonEmptyTranslator m_Translator;
};

TEST_F(LanguageChangeTest, EverySubscriberGetsEachChangeOnceThroughItsEventFunction) {
    Listener first;
    Listener second;
    auto gone = std::make_unique<Listener>();
    QObjectLanguageChange::Subscribe(&first);
    QObjectLanguageChange::Subscribe(&second);
    QObjectLanguageChange::Subscribe(&second);
    QObjectLanguageChange::Subscribe(gone.get());
    gone.reset();

    QCoreApplication::installTranslator(&m_Translator);
    ASSERT_TRUE(delivered(first, 1));
    TestSupport::spinFor(20);
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 1);
    EXPECT_EQ(first.filtered(), 0);
    EXPECT_EQ(second.filtered(), 0);

    QCoreApplication::removeTranslator(&m_Translator);
    ASSERT_TRUE(delivered(first, 2));
    EXPECT_EQ(second.changes, 2);
}

TEST_F(LanguageChangeTest, ObjectsSubscribedOrDestroyedDuringADeliveryWaitOrAreSkipped) {
    Listener probe;
    Listener late;
    auto doomed = std::make_unique<Listener>();
    QObjectLanguageChange::Subscribe(&probe);
    probe.onChange = [&] {
        QObjectLanguageChange::Subscribe(&late);
        doomed.reset();
    };
    QObjectLanguageChange::Subscribe(doomed.get());

    QCoreApplication::installTranslator(&m_Translator);
    ASSERT_TRUE(delivered(probe, 1));
    TestSupport::spinFor(20);
    EXPECT_EQ(late.changes, 0);
    EXPECT_FALSE(doomed);

    QCoreApplication::removeTranslator(&m_Translator);
    ASSERT_TRUE(delivered(probe, 2));
    EXPECT_EQ(late.changes, 1);
}

TEST_F(LanguageChangeTest, DestroyStartsOverWithAFreshInstance) {
    Listener before;
    QObjectLanguageChange::Subscribe(&before);
    QObjectLanguageChange::Destroy();
    QObjectLanguageChange::Destroy();

    Listener after;
    QObjectLanguageChange::Subscribe(&after);
    QCoreApplication::installTranslator(&m_Translator);
    ASSERT_TRUE(delivered(after, 1));
    EXPECT_EQ(before.changes, 0);
}

}  // namespace
