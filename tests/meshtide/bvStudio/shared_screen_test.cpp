// A desktop share seen end to end: this process shares the screen of an X
// server of the case's own; the second participant program, in a process
// of its own, views it through the session and reports what its frame
// buffer shows.
#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/bvStudio/sharing_session_fixture.h"
#include "tests/meshtide/support/flat_colour_window.h"
#include "tests/meshtide/support/image_digest.h"
#include "tests/meshtide/support/second_participant_process.h"
#include "tests/support/event_loop_runner.h"

using Meshtide::Test::SecondParticipant;
using TestSupport::imageDigest;
using TestSupport::spinUntil;

namespace {

constexpr int kWaitMs = 30000;
const QRect kScreen(0, 0, 1024, 768);

QString text(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}
const QColor kBackground(255, 0, 0);

// A few flat colours, exact through the 16-bit colour reduction and the
// PNG coding.
class PatternWindow : public TestSupport::FlatColourWindow {
public:
    PatternWindow()
        : FlatColourWindow(QRect(200, 150, 300, 200), kBackground,
                           {{QRect(20, 20, 100, 60), QColor(0, 0, 255)},
                            {QRect(150, 120, 120, 40), QColor(0, 255, 0)},
                            {QRect(40, 150, 60, 30), QColor(255, 255, 255)}}) {}
};

// A line "modified X Y W H DIGEST" read back.
struct TModified {
    QRect rect;
    QString digest;
};

TModified parseModified(const QString& line) {
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.size() != 6) return {};
    return {QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt()), words[5]};
}

class SharedScreenTest : public SharingSessionTest<SharedSessionOnOwnXServerTest> {
protected:
    void SetUp() override {
        SharedSessionTest::SetUp();
        ASSERT_TRUE(allConnected());
        fSharing = std::make_unique<TAppShareMgr>(nullptr);
        ASSERT_TRUE(spinUntil([&] { return fSharing->ready() > 0; }, kWaitMs));
        // The manager makes the capture its scraper reads, as in the program.
        ASSERT_NE(VScreen::fsCapture, nullptr);
        TLowCapture::sCaptureMode = 102;
    }
    void TearDown() override {
        fSharing.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SharedSessionTest::TearDown();
    }

    QString viewerDescription() {
        const QString folder = QDir(fFolder.path()).filePath("Ann");
        QDir().mkpath(folder);
        return harness(0).writeDescription(description(), folder);
    }
    bool leeKnows(long participant) { return !fManagers[0]->fGroupMgr->At(-1).GetUser(participant).IsEmpty(); }
    QImage screen() { return VScreen::fsCapture->capture(kScreen, false); }
    // Until the screen shows the window's background at its place.
    bool windowShownAt(const QRect& place) {
        return spinUntil([&] { return screen().pixelColor(place.bottomRight() - QPoint(2, 2)) == kBackground; },
                         kWaitMs);
    }

    std::unique_ptr<TAppShareMgr> fSharing;
};

TEST_F(SharedScreenTest, TheViewerSeesTheScreenItsChangesAndKeepsTheLastPicture) {
    PatternWindow window;
    window.show();
    const QRect oldPlace = window.geometry();
    ASSERT_TRUE(windowShownAt(oldPlace));

    SecondParticipant ann(QStringLiteral("viewer"));
    ASSERT_TRUE(ann.start(viewerDescription(), {"Ann", 103}, {"viewer"}));
    ASSERT_TRUE(spinUntil([&] { return leeKnows(ann.id()); }, kWaitMs));

    // Lee shares the desktop: the viewer opens the share from its item.
    fSharing->fSharerId = id(0);
    fSharing->fShareMode = TAppShare::kModeDesktop;
    fSharing->Start(false);
    TAppShare* share = fSharing->fCurrentShare;
    ASSERT_TRUE(share);
    ASSERT_TRUE(fSharing->running());
    const int opened = ann.waitForLine("opened ", 0, kWaitMs);
    ASSERT_GE(opened, 0) << qPrintable(ann.process().report());
    EXPECT_EQ(ann.lines().at(opened), QStringLiteral("opened %1 %2").arg(share->fShareID, share->fContentID.get()));

    // The first picture: the whole share, as this process sees its screen.
    const QString firstScreen = imageDigest(screen());
    const int first = ann.waitForLine("modified ", opened, kWaitMs);
    ASSERT_GE(first, 0) << qPrintable(ann.process().report());
    EXPECT_EQ(ann.lines().at(first), QStringLiteral("modified 0 0 1024 768 ") + firstScreen);

    // The pattern moves: one rectangle holds where it was and where it is.
    window.move(500, 400);
    const QRect newPlace = window.geometry();
    ASSERT_TRUE(windowShownAt(newPlace));
    ASSERT_EQ(screen().pixelColor(oldPlace.center()), QColor(Qt::black)) << "the old place is not bare root";
    const QString movedScreen = imageDigest(screen());
    int moved = -1;
    ASSERT_TRUE(spinUntil(
        [&] {
            const QStringList lines = ann.lines();
            for (int i = first + 1; i < lines.size(); ++i) {
                if (lines[i].startsWith("modified ") && parseModified(lines[i]).digest == movedScreen) {
                    moved = i;
                    return true;
                }
            }
            return false;
        },
        kWaitMs))
        << "the viewer never showed the moved pattern\n" << qPrintable(ann.process().report());
    const QRect changed = parseModified(ann.lines().at(moved)).rect;
    EXPECT_TRUE(changed.contains(oldPlace) && changed.contains(newPlace))
        << qPrintable(text(changed)) << " holds not both " << qPrintable(text(oldPlace)) << " and "
        << qPrintable(text(newPlace));

    // Lee stops: the item closes on both sides, the viewer's picture stays.
    const QString contentId = share->fContentID;
    ASSERT_TRUE(spinUntil([&] { return !fManagers[0]->fGroupMgr->GetContent(contentId).id().isEmpty(); }, kWaitMs));
    fSharing->Stop(true);
    EXPECT_FALSE(fSharing->running());
    EXPECT_TRUE(spinUntil([&] { return fManagers[0]->fGroupMgr->GetContent(contentId).id().isEmpty(); }, kWaitMs));
    EXPECT_GE(ann.waitForLine("closed " + contentId, moved, kWaitMs), 0) << qPrintable(ann.process().report());
    EXPECT_EQ(ann.ask("picture", "picture"), QStringLiteral("picture 1024 768 %1").arg(movedScreen));

    EXPECT_TRUE(ann.finish()) << qPrintable(ann.process().report());
}

}  // namespace
