// What the platform handler posts, read through the recording input layer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <thread>

#include "meshtide/bvStudio/InputLayer.h"
#include "meshtide/bvStudio/MacHandler.h"
#include "tests/support/gui_application.h"

// How a post reads in a failure.
void PrintTo(const TRecordingInputLayer::TPost& post, std::ostream* out) {
    if (post.kind == TRecordingInputLayer::TPost::kKey) {
        *out << "key " << post.vk << (post.down ? " down" : " up");
        return;
    }
    *out << "mouse (" << post.position.x() << ", " << post.position.y() << ") " << post.primary
         << post.secondary << post.centre;
}

namespace {

using Post = TRecordingInputLayer::TPost;
const auto key = &TRecordingInputLayer::key;
const auto mouse = &TRecordingInputLayer::mouse;

class PlatformHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        TInputLayer::setCurrent(&fLayer);
        fLayer.setPointer(kPointer);
        fHandler = std::make_unique<TMacHandler>(QStringLiteral("share1"), false, nullptr);
    }
    void TearDown() override {
        fHandler.reset();
        TInputLayer::setCurrent(nullptr);
    }

    static constexpr QPoint kPointer{40, 30};
    TRecordingInputLayer fLayer;
    std::unique_ptr<TMacHandler> fHandler;
};

TEST_F(PlatformHandlerTest, ButtonsAndDoubleClicksPostTheirStates) {
    using B = TRemoteControlEvent;
    const struct {
        const char* name;
        std::function<void(TMacHandler&)> act;
        QList<Post> posts;
    } cases[] = {
        {"right press", [](TMacHandler& h) { h.fakeMouseButton(B::kButtonRight, true); },
         {mouse(kPointer, false, true, false)}},
        {"middle press", [](TMacHandler& h) { h.fakeMouseButton(B::kButtonMiddle, true); },
         {mouse(kPointer, false, false, true)}},
        {"left press and release",
         [](TMacHandler& h) {
             h.fakeMouseButton(B::kButtonLeft, true);
             h.fakeMouseButton(B::kButtonLeft, false);
         },
         {mouse(kPointer, true, false, false), mouse(kPointer, false, false, false)}},
        {"right double click", [](TMacHandler& h) { h.fakeMouseDoubleClick(B::kButtonRight); }, {}},
        {"left double click, right held",
         [](TMacHandler& h) {
             h.fakeMouseButton(B::kButtonRight, true);
             h.fakeMouseDoubleClick(B::kButtonLeft);
             h.fakeMouseMove(5, 6);
         },
         {mouse(kPointer, false, true, false), mouse(kPointer, true, true, false),
          mouse(kPointer, false, true, false), mouse(kPointer, true, true, false),
          mouse(kPointer, false, true, false), mouse({5, 6}, false, true, false)}},
        {"none, extra and out of range repeat the states",
         [](TMacHandler& h) {
             h.fakeMouseButton(B::kButtonLeft, true);
             h.fakeMouseButton(B::kButtonNone, false);
             h.fakeMouseButton(B::kButtonExtra1, true);
             h.fakeMouseButton(B::kButtonExtra2, true);
             h.fakeMouseButton(B::EButtonType(9), true);
         },
         {mouse(kPointer, true, false, false), mouse(kPointer, true, false, false),
          mouse(kPointer, true, false, false), mouse(kPointer, true, false, false),
          mouse(kPointer, true, false, false)}},
        {"move", [](TMacHandler& h) { h.fakeMouseMove(300, -2); },
         {mouse({300, -2}, false, false, false)}},
        {"Shift by its Qt key", [](TMacHandler& h) { h.fakeKeyDown(Qt::Key_Shift, 0, 0); },
         {key(56, true)}},
        {"an unmapped Qt key", [](TMacHandler& h) { h.fakeKeyDown(Qt::Key_F20, 0, 0); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fHandler = std::make_unique<TMacHandler>(QStringLiteral("share1"), false, nullptr);
        fLayer.clear();
        c.act(*fHandler);
        const QList<Post> posts = fLayer.posts();
        ASSERT_EQ(posts.size(), c.posts.size());
        for (int i = 0; i < posts.size(); ++i) EXPECT_EQ(posts[i], c.posts[i]) << i;
    }
}

// What a handler posted down is released when it goes or is asked to, once.
TEST_F(PlatformHandlerTest, HeldKeysAndButtonsAreReleasedOnce) {
    const struct {
        const char* name;
        bool destroy;
    } cases[] = {{"asked", false}, {"destroyed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fHandler = std::make_unique<TMacHandler>(QStringLiteral("share1"), false, nullptr);
        TMacHandler other(QStringLiteral("share2"), false, nullptr);
        fHandler->fakeKeyDown(Qt::Key_Shift, 0, 0);
        fHandler->fakeKeyDown(Qt::Key_A, 0, 0);
        fHandler->fakeKeyUp(Qt::Key_A, 0, 0);
        fHandler->fakeMouseButton(TRemoteControlEvent::kButtonLeft, true);
        other.fakeKeyDown(Qt::Key_Control, 0, 0);
        fLayer.clear();
        if (c.destroy)
            fHandler.reset();
        else
            fHandler->releaseHeldInput();
        const QList<Post> posts = fLayer.posts();
        ASSERT_EQ(posts.size(), 2);
        EXPECT_EQ(posts[0], key(56, false));
        EXPECT_EQ(posts[1], mouse(kPointer, false, false, false));
        fLayer.clear();
        if (fHandler) fHandler->releaseHeldInput();
        EXPECT_TRUE(fLayer.posts().isEmpty());
    }
}

// Posts from a dispatcher-like thread while the main thread makes and
// destroys handlers, each of which installs and removes its keyboard watch.
TEST_F(PlatformHandlerTest, PostsFromAnotherThreadWhileHandlersComeAndGo) {
    constexpr int kRounds = 200;
    fLayer.clear();
    std::thread poster([&] {
        for (int i = 0; i < kRounds; ++i) {
            fHandler->fakeMouseMove(i, i);
            fHandler->fakeKeyDown(Qt::Key_A, 0, 0);
            fHandler->fakeKeyUp(Qt::Key_A, 0, 0);
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        TMacHandler other(QStringLiteral("other"), true, nullptr);
        other.activate();
        other.fakeKeyDown(Qt::Key_Control, 0, 0);
        other.deactivate();
    }
    poster.join();
    // Each other handler released its Control when it went.
    EXPECT_EQ(fLayer.posts().size(), 3 * kRounds + 2 * kRounds);
}

}  // namespace
