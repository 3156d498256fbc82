// The outgoing share: its life cycle per kind, the pacing of its reports,
// the coding of reports into the registry (as a fake server that answers
// nothing receives them) and the requests it answers.
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>

#include "meshtide/bvStudio/ScreenList.h"
#include "meshtide/bvStudio/ShareMsg.h"
#include "meshtide/bvStudio/shareimage.h"
#include "meshtide/bvStudio/SharingMgr.h"
#include "meshtide/bvStudio/SharingSession.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvStudio/bvappshare.h"
#include "meshtide/bvStudio/capturethread.h"
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/gui_application.h"
#include "tests/support/qt_message_capture.h"

using namespace Meshtide::Test;

namespace {

constexpr long kMe = 12;

class OutgoingShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        // A process-wide session of the case's own: a description is read
        // once in a manager's life.
        fOwnSession = std::make_unique<TSessionMgr>(nullptr);
        TSessionMgr::fgSession = fOwnSession.get();
        fSession = SharingSession();
        fSession->fGroupMgr->fMyFCID = kMe;
        fServer = std::make_unique<QuietSession>(*fSession);
        ASSERT_TRUE(fServer->connect());
        fManager = std::make_unique<TAppShareMgr>(nullptr);
    }
    void TearDown() override {
        fManager.reset();
        fServer.reset();
        TSessionMgr::fgSession = nullptr;
        fOwnSession.reset();
    }

    // Every signal of the share, in order.
    void watch(TAppShare& share) {
        fSeen.clear();
        const std::pair<void (TAppShare::*)(), const char*> watched[] = {
            {&TAppShare::sigStartSending, "start"},      {&TAppShare::sigStopSending, "stop"},
            {&TAppShare::sigPauseSending, "pause"},      {&TAppShare::sigResumeSending, "resume"},
            {&TAppShare::sigStartAppRefresh, "refresh"}, {&TAppShare::sigStopAppRefresh, "norefresh"},
            {&TAppShare::sigStartRecording, "record"},   {&TAppShare::sigStopRecording, "norecord"},
            {&TAppShare::sigPauseRecording, "pauserecord"}, {&TAppShare::sigResumeRecording, "resumerecord"}};
        for (const auto& [signal, name] : watched)
            QObject::connect(&share, signal, [this, name = QString::fromLatin1(name)] { fSeen << name; });

    }
    void openContent(const QString& id, int type) {
        fSession->fGroupMgr->HandleContentOpened(TContentItem::kContentShared, id, "item " + id,
                                                 TContentType(TContentType::ETypes(type), "T"), TAgendaItem(),
                                                 -1, kMe, 0, QString());
    }
    // A report as the scraper makes one, over a client holding the frame.
    struct Report {
        TScraperClient client;
        TScraperReport report;
    };
    std::unique_ptr<Report> report(TAppShare& share, const QImage& frame, const QRect& bounds, const QRegion& changed,
                                   bool resized) {
        auto made = std::unique_ptr<Report>(new Report{TScraperClient(&share), TScraperReport()});
        made->client.fBuffers[0] = frame;
        made->report.fClient = &made->client;
        made->report.fRect = bounds;
        made->report.fRegion = changed;
        made->report.fEmpty = changed.isEmpty();
        made->report.fResized = resized;
        return made;
    }
    // A frame of the reports' size in one colour.
    static QImage filled(QColor colour) {
        QImage frame(200, 100, QImage::Format_ARGB32_Premultiplied);
        frame.fill(colour);
        return frame;
    }
    // Reports the whole frame as changed; the registry share the share has
    // then.
    QString reportAll(TAppShare& share, const QImage& frame, const QRect& bounds, bool resized) {
        auto made = report(share, frame, bounds, QRegion(frame.rect()), resized);
        share.scrapeCallback(made->report);
        return share.fRegistryShareID;
    }
    QStringList sentCommands() {
        QStringList commands;
        for (const QString& sent : fServer->inbox().received()) commands << sent.section(':', 0, 0);
        return commands;
    }

    std::unique_ptr<TSessionMgr> fOwnSession;
    TSessionMgr* fSession = nullptr;
    TempUserHome fHome;
    std::unique_ptr<QuietSession> fServer;
    std::unique_ptr<TAppShareMgr> fManager;
    QStringList fSeen;
};

TEST_F(OutgoingShareTest, LifeCycleByKind) {
    struct Step {
        const char* what;
        eAppShareType kind;
        std::function<void(TAppShare&)> run;
        int state;
        bool active;
        QString name;
        QStringList emitted;
    };
    const auto start = [](TAppShare& s) { s.Start(); };
    const Step steps[] = {
        {"kind 1 starts sending", kAppShareOutgoing, start, TAppShare::kRunning, true, "Sharing", {"start", "refresh"}},
        {"kind 12 starts sending", kAppShareRecording, start, TAppShare::kRunning, true, "Sharing",
         {"start", "refresh"}},
        {"kind 2 only runs", kAppShareViewed, start, TAppShare::kRunning, true, "Sharing", {}},
        {"a glimpse starts paused", kAppShareGlimpse, start, TAppShare::kPaused, true, "Sharing", {}},
        {"kind 1 stops in state 7", kAppShareOutgoing, [](TAppShare& s) { s.Start(), s.Stop(); }, TAppShare::kEnded,
         false, "Sharing", {"start", "refresh", "stop", "norefresh"}},
        {"kind 2 stops in state 1", kAppShareViewed, [](TAppShare& s) { s.Start(), s.Stop(); }, TAppShare::kStopped,
         false, "Sharing", {}},
        {"a stopped share only loses the active flag", kAppShareViewed,
         [](TAppShare& s) { s.Start(), s.Stop(), s.fActive = true, s.Stop(); }, TAppShare::kStopped, false, "Sharing",
         {}},
        {"kind 1 pauses", kAppShareOutgoing, [](TAppShare& s) { s.Start(), s.Pause(); }, TAppShare::kPaused, false,
         "Sharing (Paused)", {"start", "refresh", "pause", "norefresh"}},
        {"a second pause changes only the name", kAppShareOutgoing, [](TAppShare& s) { s.Start(), s.Pause(), s.Pause(); },
         TAppShare::kPaused, false, "Sharing (Paused)", {"start", "refresh", "pause", "norefresh"}},
        {"kind 1 resumes", kAppShareOutgoing, [](TAppShare& s) { s.Start(), s.Pause(), s.Resume(); },
         TAppShare::kRunning, true, "Sharing", {"start", "refresh", "pause", "norefresh", "resume", "refresh"}},
        {"a resume without pause changes only the name", kAppShareOutgoing,
         [](TAppShare& s) { s.Start(), s.Resume(); }, TAppShare::kRunning, true, "Sharing", {"start", "refresh"}},
        {"region mode sets up", kAppShareOutgoing, [](TAppShare& s) { s.onRegionMode(); }, TAppShare::kSettingUp,
         false, "Sharing (Setup)", {}},
        {"application mode sets up", kAppShareOutgoing, [](TAppShare& s) { s.onApplicationMode(); },
         TAppShare::kSettingUp, false, "Sharing (Setup)", {}},
        {"quitting ends", kAppShareOutgoing, [](TAppShare& s) { s.Start(), s.onQuitSnapping(); }, TAppShare::kEnded,
         true, "Sharing", {"start", "refresh", "stop", "norefresh"}},
        {"sending slots", kAppShareOutgoing,
         [](TAppShare& s) { s.onStartSending(), s.onPauseSending(), s.onResumeSending(), s.onStopSending(); },
         TAppShare::kCreated, false, "Sharing",
         {"start", "refresh", "pause", "norefresh", "resume", "refresh", "stop", "norefresh"}},
        {"recording starts", kAppShareRecorded, [](TAppShare& s) { s.onStartRecording(); }, TAppShare::kRunning, true,
         "Sharing", {"record"}},
        {"recording pauses", kAppShareRecorded, [](TAppShare& s) { s.onStartRecording(), s.onPauseRecording(); },
         TAppShare::kPaused, true, "Sharing", {"record", "pauserecord"}},
        {"recording resumes", kAppShareRecorded,
         [](TAppShare& s) { s.onStartRecording(), s.onPauseRecording(), s.onResumeRecording(); }, TAppShare::kRunning,
         true, "Sharing", {"record", "pauserecord", "resumerecord"}},
        {"recording stops", kAppShareRecorded, [](TAppShare& s) { s.onStartRecording(), s.onStopRecording(); },
         TAppShare::kEnded, true, "Sharing", {"record", "norecord"}},
        {"application refresh", kAppShareOutgoing,
         [](TAppShare& s) { s.onApplicationMode(), s.startApplicationRefresh(), s.stopApplicationRefresh(); },
         TAppShare::kSettingUp, false, "Sharing (Setup)", {"refresh", "norefresh"}},
        {"no refresh on the desktop", kAppShareOutgoing,
         [](TAppShare& s) { s.onDesktopMode(), s.startApplicationRefresh(); }, TAppShare::kCreated, false, "Sharing",
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        TAppShare share(QStringLiteral("s"), step.kind, nullptr);
        watch(share);
        step.run(share);
        EXPECT_EQ(share.state(), step.state);
        EXPECT_EQ(share.active(), step.active);
        EXPECT_EQ(share.name(), step.name);
        EXPECT_EQ(fSeen, step.emitted);
    }
}

TEST_F(OutgoingShareTest, StartingKindOneTakesTheOwnIdAndTheManagersDepth) {
    TAppShare share(QStringLiteral("s"), kAppShareOutgoing, nullptr);
    share.Start();
    EXPECT_EQ(share.fSenderFCID, kMe);
    EXPECT_EQ(share.fColorDepth.load(), fManager->colorDepth());
    EXPECT_TRUE(share.fNewBase);
    EXPECT_TRUE(share.fSending);
    share.Stop();
    EXPECT_EQ(share.fSenderFCID, -2);
    EXPECT_FALSE(share.fSending);
}

TEST_F(OutgoingShareTest, Pacing) {
    struct Case {
        const char* what;
        eAppShareType kind;
        quint32 speedLimit;
        quint32 cap;
        int mode;
        bool newBase;
        unsigned wait;
    };
    const Case cases[] = {
        {"by the speed limit", kAppShareOutgoing, 56000, 0, 0, false, 142},
        {"held to the cap", kAppShareOutgoing, 56000, 100, 0, false, 100},
        {"a cap above the wait", kAppShareOutgoing, 56000, 500, 0, false, 142},
        {"mode 2 never waits", kAppShareOutgoing, 56000, 0, 2, false, 0},
        {"mode 1 after a new base", kAppShareOutgoing, 56000, 0, 1, true, 0},
        {"mode 1 otherwise", kAppShareOutgoing, 56000, 0, 1, false, 142},
        {"kind 10", kAppShareOfflineNoViewer, 56000, 0, 0, false, 0},
        {"no speed limit", kAppShareOutgoing, 0, 100, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAppShare share(QStringLiteral("s"), c.kind, nullptr);
        share.fSpeedLimit = c.speedLimit;
        share.fThrottleCap = c.cap;
        share.fThrottleMode = c.mode;
        EXPECT_EQ(share.paceFor(1000, c.newBase), c.wait);
    }
}

TEST_F(OutgoingShareTest, RateAndGeometry) {
    TestSupport::QtMessageCapture messages;
    fSession->Config().fSnapFrameRate = 0;
    TAppShare outgoing(QStringLiteral("o"), kAppShareOutgoing, nullptr);
    EXPECT_EQ(outgoing.rate(), 100u);
    TAppShare viewed(QStringLiteral("v"), kAppShareViewed, nullptr);
    EXPECT_EQ(viewed.rate(), 1u);
    EXPECT_TRUE(messages.texts(QtDebugMsg).contains(QStringLiteral("Why is this type of share being asked its rate 2")));

    TScreenList::instance()->setScreens({QRect(0, 0, 800, 600), QRect(800, 0, 400, 300)});
    outgoing.onDesktopMode();
    const std::pair<int, QRegion> monitors[] = {{-1, QRegion(QRect(0, 0, 1200, 600))},
                                                {1, QRegion(800, 0, 400, 300)},
                                                {5, QRegion(0, 0, 800, 600)}};
    for (const auto& [monitor, region] : monitors) {
        outgoing.fMonitor = monitor;
        EXPECT_EQ(outgoing.shareRegion(true), region) << monitor;
    }
    outgoing.onApplicationMode();
    outgoing.setGrabRect(QRect(10, 10, 100, 100));
    outgoing.setGrabRegion(QRegion(20, 20, 50, 50));
    EXPECT_EQ(outgoing.shareRegion(true), QRegion(10, 10, 100, 100));
    EXPECT_EQ(outgoing.shareRegion(false), QRegion(20, 20, 50, 50));
    outgoing.onRegionMode();
    EXPECT_EQ(outgoing.shareRegion(true), QRegion(20, 20, 50, 50));
    EXPECT_EQ(outgoing.shareRegion(false), QRegion(20, 20, 50, 50));
    TAppShare glimpse(QStringLiteral("g"), kAppShareGlimpse, nullptr);
    glimpse.Start();
    EXPECT_FALSE(glimpse.shareRegion(true).isEmpty());
    // As after its picture: paused, no longer active.
    glimpse.fActive = false;
    EXPECT_TRUE(glimpse.shareRegion(true).isEmpty());
}

TEST_F(OutgoingShareTest, ReportsBecomeARegistryShareAndItsUpdates) {
    TAppShare share(QStringLiteral("s"), kAppShareOutgoing, nullptr);
    share.onDesktopMode();
    share.Start();
    QImage frame = filled(Qt::blue);
    TSharingMgr* registry = fSession->fSharingMgr;

    // The first report: a new share, a base without rectangles.
    const QString id = reportAll(share, frame, QRect(0, 0, 200, 100), true);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(registry->shareScreenRect(id), QRect(0, 0, 200, 100));
    EXPECT_FALSE(share.fNewBase);
    EXPECT_TRUE(sentCommands().contains("232"));
    EXPECT_TRUE(sentCommands().contains("233"));

    // The same bounds with a new-base wish: no new share, only the rectangles.
    ASSERT_TRUE(fServer->inbox().clear());
    share.fNewBase = true;
    frame.setPixel(5, 5, 0xFFFF0000u);
    auto again = report(share, frame, QRect(0, 0, 200, 100), QRegion(5, 5, 1, 1), false);
    share.scrapeCallback(again->report);
    EXPECT_EQ(share.fRegistryShareID, id);
    EXPECT_FALSE(share.fNewBase);
    EXPECT_FALSE(sentCommands().contains("232"));

    // New bounds: the old share ends before the new one begins.
    ASSERT_TRUE(fServer->inbox().clear());
    QImage larger(300, 100, QImage::Format_ARGB32_Premultiplied);
    larger.fill(Qt::green);
    auto resized = report(share, larger, QRect(0, 0, 300, 100), QRegion(0, 0, 300, 100), true);
    share.scrapeCallback(resized->report);
    EXPECT_NE(share.fRegistryShareID, id);
    const QStringList commands = sentCommands();
    ASSERT_TRUE(commands.contains("232"));
    EXPECT_LT(commands.indexOf("237"), commands.lastIndexOf("232")) << commands.join(' ').toStdString();
}

// An application's window moved while a capture ran: the report of the old
// place takes the new-base wish, and the next one, of the same size at the
// new place, still makes a share of the new place.
TEST_F(OutgoingShareTest, AReportOfAMovedAreaMakesANewShareAfterTheWishWasTaken) {
    TAppShare share(QStringLiteral("s"), kAppShareOutgoing, nullptr);
    share.onApplicationMode();
    share.setGrabRect(QRect(500, 400, 200, 100));
    share.Start();
    TSharingMgr* registry = fSession->fSharingMgr;
    const QString id = reportAll(share, filled(Qt::blue), QRect(500, 400, 200, 100), true);
    ASSERT_FALSE(id.isEmpty());

    share.setGrabRect(QRect(100, 700, 200, 100));
    ASSERT_TRUE(share.fNewBase);
    auto stale = report(share, filled(Qt::blue), QRect(500, 400, 200, 100), QRegion(), false);
    share.scrapeCallback(stale->report);
    EXPECT_FALSE(share.fNewBase);
    EXPECT_EQ(share.fRegistryShareID, id);

    EXPECT_NE(reportAll(share, filled(Qt::red), QRect(100, 700, 200, 100), false), id);
    EXPECT_EQ(registry->shareScreenRect(share.fRegistryShareID), QRect(100, 700, 200, 100));
    EXPECT_EQ(registry->shareScreenRegion(share.fRegistryShareID), QRegion(100, 700, 200, 100));
}

TEST_F(OutgoingShareTest, ContentOfAnotherTypeMakesNoShare) {
    openContent(QStringLiteral("c5"), 5);
    TAppShare share(QStringLiteral("s"), kAppShareOutgoing, nullptr);
    share.fContentID = QStringLiteral("c5");
    share.Start();
    QImage frame(20, 10, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::blue);
    auto first = report(share, frame, QRect(0, 0, 20, 10), QRegion(0, 0, 20, 10), true);
    EXPECT_EQ(share.scrapeCallback(first->report), 0u);
    EXPECT_TRUE(share.fRegistryShareID.isEmpty());
    EXPECT_TRUE(fServer->inbox().received().isEmpty());
}

TEST_F(OutgoingShareTest, GlimpseSendsOnePictureToItsRequesterThenPauses) {
    TAppShare glimpse(QStringLiteral("g"), kAppShareGlimpse, nullptr);
    glimpse.Start();
    glimpse.onVoradavRequest(7);
    EXPECT_EQ(glimpse.state(), TAppShare::kRunning);
    EXPECT_EQ(glimpse.fDestination.get().GetScopeParam(), TSessionScope::FromFCID(7).GetScopeParam());
    QImage frame(20, 10, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::blue);
    auto one = report(glimpse, frame, QRect(0, 0, 20, 10), QRegion(0, 0, 20, 10), true);
    glimpse.scrapeCallback(one->report);
    TSessionScope destination;
    ASSERT_TRUE(fSession->fSharingMgr->shareDestination(glimpse.fRegistryShareID, destination));
    EXPECT_EQ(destination.GetScopeParam(), TSessionScope::FromFCID(7).GetScopeParam());
    EXPECT_EQ(glimpse.state(), TAppShare::kPaused);
    EXPECT_TRUE(glimpse.shareRegion(true).isEmpty());
}

// What a viewer's base request sends is checked by the sharing requests'
// session cases; here the sharer's side.
TEST_F(OutgoingShareTest, ABaseRequestMakesTheNextReportANewBase) {
    TAppShare outgoing(QStringLiteral("o"), kAppShareOutgoing, nullptr);
    outgoing.Start();
    outgoing.fNewBase = false;
    TStudioMsg base(QStringLiteral("o"));
    base.fType = 3;
    outgoing.handleRequestChannel(&base);
    EXPECT_TRUE(outgoing.fNewBase);
    EXPECT_TRUE(outgoing.fResize);
}

TEST_F(OutgoingShareTest, GlimpseRequestsThatCannotBeServedChangeNothing) {
    TAppShare glimpse(QStringLiteral("g"), kAppShareGlimpse, nullptr);
    glimpse.Start();
    EXPECT_NO_THROW(glimpse.onVoradavRequest(0));
    TStudioMsg fromNobody(QStringLiteral("g"));
    fromNobody.fType = 4;
    EXPECT_NO_THROW(glimpse.handleRequestChannel(&fromNobody));
    EXPECT_EQ(glimpse.state(), TAppShare::kPaused);

    TAppShare outgoing(QStringLiteral("o"), kAppShareOutgoing, nullptr);
    outgoing.onApplicationMode();
    outgoing.Start();
    const quint32 destination = outgoing.fDestination.get().GetScopeParam();
    TStudioMsg retarget(QStringLiteral("o"));
    retarget.fType = 4;
    retarget.fSenderId = 7;
    outgoing.handleRequestChannel(&retarget);
    EXPECT_EQ(outgoing.fDestination.get().GetScopeParam(), destination);
    EXPECT_EQ(outgoing.mode(), TAppShare::kModeApplication);
    EXPECT_EQ(outgoing.state(), TAppShare::kRunning);
}

// A picture of a few flat colours, which every coding keeps exactly but JPEG.
QImage flatPicture(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 128));
    QPainter painter(&image);
    painter.fillRect(QRect(10, 10, 40, 20), QColor(255, 255, 255));
    painter.fillRect(QRect(60, 30, 30, 30), QColor(0, 128, 0));
    return image;
}

double psnr(const QImage& a, const QImage& b) {
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift : {0, 8, 16}) {
                const double d = double((p >> shift) & 0xFF) - double((q >> shift) & 0xFF);
                squares += d * d;
            }
        }
    const double mean = squares / (3.0 * a.width() * a.height());
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// The message as a viewer reads it.
TShareMsg readBack(TShareMsg& msg) {
    QByteArray bytes;
    EXPECT_TRUE(msg.serializeOut(bytes));
    TShareMsg read(QString(), TShareMsg::kShareMsgNone);
    read.serializeIn(bytes);
    return read;
}

TEST_F(OutgoingShareTest, OldPictureMessagesCarryTheCapture) {
    TScraperThread screens(nullptr);  // the report counts its screens
    TAppShare share(QStringLiteral("s"), kAppShareRecorded, nullptr);
    share.fColorDepth = TSessionConfig::kColorDepthFull;
    const QImage picture = flatPicture(QSize(120, 80));
    auto made = report(share, picture, QRect(0, 0, 120, 80), QRegion(10, 10, 40, 20) + QRegion(60, 30, 30, 30), false);

    TShareMsg jpeg(QStringLiteral("s"), TShareMsg::kShareMsgNone);
    ASSERT_TRUE(share.createMsgJpgBaseline(made->report, jpeg));
    TShareMsg jpegRead = readBack(jpeg);
    EXPECT_EQ(jpegRead.fType, TShareMsg::kShareMsgJpgBaseline);
    const QImage decoded = QImage::fromData(jpegRead.fPayload, "JPG");
    ASSERT_EQ(decoded.size(), picture.size());
    EXPECT_GE(psnr(decoded, picture), 30.0);

    TShareMsg zip(QStringLiteral("s"), TShareMsg::kShareMsgNone);
    ASSERT_TRUE(share.createMsgZipBaseline(made->report, zip));
    TShareMsg zipRead = readBack(zip);
    EXPECT_EQ(zipRead.fType, TShareMsg::kShareMsgZipBaseline);
    QByteArray inflated = qUncompress(zipRead.fPayload);
    QDataStream in(&inflated, QIODevice::ReadOnly);
    QImage streamed;
    ASSERT_TRUE(TShareImage::streamImageIn(in, streamed));
    EXPECT_EQ(streamed.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));

    TShareMsg cluster(QStringLiteral("s"), TShareMsg::kShareMsgNone);
    ASSERT_TRUE(share.createMsgZipCluster(made->report, cluster));
    QByteArray blocks = qUncompress(readBack(cluster).fPayload);
    QDataStream blockStream(&blocks, QIODevice::ReadOnly);
    qint32 count = 0;
    blockStream >> count;
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        QRect rect;
        QImage block;
        blockStream >> rect;
        ASSERT_TRUE(TShareImage::streamImageIn(blockStream, block));
        EXPECT_EQ(block.convertToFormat(QImage::Format_RGB32), picture.copy(rect).convertToFormat(QImage::Format_RGB32));
    }

    TShareMsg jpegCluster(QStringLiteral("s"), TShareMsg::kShareMsgNone);
    ASSERT_TRUE(share.createMsgJpgCluster(made->report, jpegCluster));
    QByteArray jpegBlocks = readBack(jpegCluster).fPayload;
    QDataStream jpegStream(&jpegBlocks, QIODevice::ReadOnly);
    jpegStream >> count;
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        QRect rect;
        qint32 length = 0;
        QByteArray bytes;
        jpegStream >> rect >> length >> bytes;
        EXPECT_EQ(length, bytes.size());
        EXPECT_GE(psnr(QImage::fromData(bytes, "JPG"), picture.copy(rect)), 30.0);
    }
    auto nothing = report(share, picture, QRect(0, 0, 120, 80), QRegion(), false);
    EXPECT_FALSE(share.createMsgJpgCluster(nothing->report, jpegCluster));
    EXPECT_FALSE(share.createMsgZipCluster(nothing->report, cluster));
    QBuffer anyBuffer;
    EXPECT_EQ(share.chooseDeltaFormat(nothing->report, anyBuffer), 6);

    // A recorded kind keeps what it sends.
    unsigned int bytes = 0;
    EXPECT_TRUE(share.send(zip, TSessionScope(), &bytes));
    QByteArray serialised;
    zip.serializeOut(serialised);
    EXPECT_EQ(share.fRecordBuffer, serialised);
    EXPECT_EQ(bytes, unsigned(serialised.size()));
}

TEST_F(OutgoingShareTest, SubmittedFrameIsReportedThroughTheSharesOwnClient) {
    TAppShare share(QStringLiteral("o"), kAppShareOffline, nullptr);
    share.Start();
    const QImage picture = flatPicture(QSize(60, 40));
    share.submitFrame1(picture, true);
    ASSERT_FALSE(share.fRegistryShareID.isEmpty());
    EXPECT_EQ(fSession->fSharingMgr->shareScreenRect(share.fRegistryShareID), QRect(0, 0, 60, 40));
    EXPECT_EQ(share.shareRegion(true), QRegion(0, 0, 60, 40));
    EXPECT_TRUE(sentCommands().contains("233"));
}

}  // namespace
