// A glimpse end to end on an X server of the case's own: the channel peer
// asks, the local user accepts, the peer's re-glimpse makes one picture of
// the local screen reach the peer's registry, addressed to the peer alone.
#include <QApplication>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "meshtide/bvStudio/ScreenCapture.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingMgr_Share.h"
#include "meshtide/bvStudio/StudioMsg.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "tests/meshtide/bvStudio/sharing_session_fixture.h"
#include "tests/meshtide/support/channel_peer.h"
#include "tests/meshtide/support/flat_colour_window.h"
#include "tests/support/event_loop_runner.h"

using namespace Meshtide::Test;
using TestSupport::spinUntil;

namespace {

// Flat areas: the PNG coding wins and keeps them exactly.
class FlatWindow : public TestSupport::FlatColourWindow {
public:
    FlatWindow()
        : FlatColourWindow(QRect(200, 150, 300, 200), QColor(255, 0, 0),
                           {{QRect(20, 20, 100, 60), QColor(0, 0, 255)}}) {}
};

class SharingGlimpseTest : public SharingRequestPeerTest<SharedSessionOnOwnXServerTest> {
protected:
    // The default content types, the glimpse's (102) among them.
    DescriptionBuilder description() const override {
        DescriptionBuilder builder = SharedSessionTest::description();
        builder.section("Contents");
        return builder;
    }
    bool peerSends(int kind, const QString& shareId = QString()) { return peerSendsToLee(request(kind, shareId)); }
};

TEST_F(SharingGlimpseTest, AnAcceptedGlimpseSendsOnePictureToTheRequester) {
    VScreen::Initialize();
    VScreen capture(nullptr);
    TLowCapture::sCaptureMode = 102;
    FlatWindow window;
    window.show();
    ASSERT_TRUE(spinUntil([&] { return capture.capture(QRect(450, 300, 1, 1), false).pixel(0, 0) == qRgb(255, 0, 0); },
                          10000));
    // The manager's own scraper captures the glimpse.

    QSignalSpy asked(fShares.get(), &TAppShareMgr::sigVoradavRequest);
    ASSERT_TRUE(peerSends(4));
    ASSERT_TRUE(spinUntil([&] { return asked.size() == 1; }, 20000));
    fShares->answerVoradavRequest(asked[0][0].toInt(), true);
    ASSERT_TRUE(spinUntil([&] { return !fPeer->received(TAppShareMgr::requestChannel()).isEmpty(); }, 20000));
    TStudioMsg answer{QString()};
    answer.fromByteArray(fPeer->received(TAppShareMgr::requestChannel()).first());
    EXPECT_EQ(answer.fType, 19);
    EXPECT_EQ(answer.fValue, 1);

    // The requester's glimpse item, as its host opens it.
    const QString context = QStringLiteral("%1:%2").arg(id(0)).arg(id(1));
    fPeer->openContent(TContentType::kTypeVoradav, context);
    ASSERT_TRUE(spinUntil([&] {
        QList<TContentItem> items;
        fManagers[0]->fGroupMgr->GetContent(items);
        for (const TContentItem& item : items)
            if (item.context() == context) return true;
        return false;
    }, 20000));
    const QString glimpseId = TAppShareMgr::voradavId(id(0), id(1));
    QSignalSpy arrived(&fPeer->registry(), &TSharingMgr::sigUpdated);
    ASSERT_TRUE(peerSends(20, glimpseId));
    ASSERT_TRUE(spinUntil([&] { return !arrived.isEmpty(); }, 20000)) << "no picture reached the peer";
    const QString registryId = arrived[0][0].toString();
    const QImage seen = fPeer->registry().shareImage(registryId);
    const QImage screen = capture.capture(QRect(0, 0, 1024, 768), false)
                              .convertToFormat(QImage::Format_RGB16)
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(seen.size(), screen.size());
    EXPECT_EQ(seen.convertToFormat(QImage::Format_RGB32), screen);
    TSessionScope destination;
    ASSERT_TRUE(fManagers[0]->fSharingMgr->shareDestination(registryId, destination));
    EXPECT_EQ(destination, TSessionScope::FromFCID(id(1))) << "the picture goes to the requester alone";
    TAppShare* glimpse = fShares->find(glimpseId);
    ASSERT_TRUE(glimpse);
    EXPECT_TRUE(spinUntil([&] { return glimpse->state() == TAppShare::kPaused; }, 10000));
    fShares.reset();
}

}  // namespace
