// Remote control between two processes: this process is Lee, the leader,
// on an X server of the case's own; it shares its desktop and is the
// controllee, with a window that records what it receives. Ann is the
// second participant program, offscreen (so a clipboard text can only come
// through the session), driven by lines on its input: given the floor, she
// takes control and sends pointer, keys and a clipboard text.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>

#include <memory>

#include "meshtide/bvStudio/RemoteControlClient.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/bvsession/session_mgr_fixture.h"
#include "tests/meshtide/support/input_recording_window.h"
#include "tests/meshtide/support/second_participant_process.h"
#include "tests/support/xtest_input.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/private_x_server.h"
#include "tests/support/qt_message_capture.h"

// Last: X's names clash with Qt's.
#include <X11/keysym.h>

namespace {

using Meshtide::Test::SessionHarness;
using TestSupport::spinUntil;

constexpr int kWaitMs = 20000;

class RemoteControlBetweenProcesses : public SessionMgrSessionTest {
protected:
    static void SetUpTestSuite() {
        fgServer = new TestSupport::PrivateXServer(TestSupport::PrivateXServer::Options{true});
        ASSERT_TRUE(fgServer->isRunning()) << "the private Xvfb did not start";
        fgServer->useForQt();
        TestSupport::EnsureGuiApplication();
    }
    static void TearDownTestSuite() {
        delete fgServer;
        fgServer = nullptr;
    }
    // Keep-alives every second hold both connections however slow the run.
    QJsonObject scenario() const override {
        return QJsonObject{{"keep_alive_seconds", 1}, {"roster", true}};
    }
    // The sharing content type the share's item is opened with.
    static Meshtide::Test::DescriptionBuilder description() {
        return SessionHarness::webServerOnly().append("Contents/Tasks",
                                                      "<Task ID=\"101\" Name=\"Sharing\"/>");
    }

    void SetUp() override {
        SessionMgrSessionTest::SetUp();
        if (HasFatalFailure()) return;
        fPrevious = TSessionMgr::fgSession;
        TSessionMgr::fgSession = new TSessionMgr(nullptr);
        fLeeHarness = std::make_unique<SessionHarness>(*TSessionMgr::fgSession, *fHarness);
        const QString folder = QDir(fFolder.path()).filePath(QStringLiteral("Lee"));
        QDir().mkpath(folder);
        ASSERT_TRUE(fLeeHarness->start(description(), folder, [](TSessionConfig& config) {
            config.fUserFullName = QStringLiteral("Lee");
            config.fUserID = 101;
            config.fRole = TSessionConfig::kRoleLeader;
        }));
        ASSERT_TRUE(spinUntil([] { return !lee()->GetMe().IsEmpty(); }, kWaitMs));
        fShares = std::make_unique<TAppShareMgr>(nullptr);
        fData = std::make_unique<TRemoteControlData>(nullptr);
        ASSERT_TRUE(
            spinUntil([&] { return fShares->ready() > 0 && fData->ready() == 1; }, kWaitMs));
    }

    void TearDown() override {
        // Stopped by its pid, whatever the case's outcome.
        if (fAnn) {
            EXPECT_TRUE(fAnn->process().stop()) << fAnn->process().report().toStdString();
        }
        fAnn.reset();
        if (fData) fData->destroyClient();
        fData.reset();
        fShares.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete TSessionMgr::fgSession;
        TSessionMgr::fgSession = fPrevious;
        fLeeHarness.reset();
        SessionMgrSessionTest::TearDown();
    }

    static TSessionMgr* lee() { return TSessionMgr::fgSession; }
    // A participant as Lee's roster knows it.
    static TSessionUser seenByLee(long id) { return lee()->fGroupMgr->At(-1).GetUser(id); }

    // Starts Ann's program and waits until Lee's roster holds her.
    void startAnn();

    // One line to Ann; her answer (the next line she prints), or empty when
    // none came.
    QString ask(const QString& line) { return fAnn->ask(line, QString()); }
    void tell(const QString& line) {
        ASSERT_EQ(ask(line), QStringLiteral("ok ") + line) << fAnn->process().report().toStdString();
    }

    void giveFloor(long id) {
        // Answered by the group's status, not by the call.
        TSessionUser user = seenByLee(id);
        user.GiveFloor();
        ASSERT_TRUE(spinUntil([&] { return seenByLee(id).IsFloorHolder(); }, kWaitMs));
    }

    bool windowSaw(const QStringList& lines) {
        return spinUntil([&] { return fWindow.lines() == lines; }, kWaitMs);
    }

    // Local input on the case's server.
    void movePointerLocally(QPoint to) {
        ASSERT_TRUE(TestSupport::movePointerThroughXTest(fgServer->display(), to));
    }
    void typeLocally(unsigned long keysym) {
        ASSERT_TRUE(TestSupport::typeKeyThroughXTest(fgServer->display(), keysym));
    }

    static TestSupport::PrivateXServer* fgServer;
    TSessionMgr* fPrevious = nullptr;
    std::unique_ptr<SessionHarness> fLeeHarness;
    std::unique_ptr<TAppShareMgr> fShares;
    std::unique_ptr<TRemoteControlData> fData;
    std::unique_ptr<Meshtide::Test::SecondParticipant> fAnn;
    long fAnnId = 0;
    TestSupport::InputRecordingWindow fWindow;
};

TestSupport::PrivateXServer* RemoteControlBetweenProcesses::fgServer = nullptr;

void RemoteControlBetweenProcesses::startAnn() {
    const QString folder = QDir(fFolder.path()).filePath(QStringLiteral("Ann"));
    QDir().mkpath(folder);
    fAnn = std::make_unique<Meshtide::Test::SecondParticipant>(QStringLiteral("ann"));
    ASSERT_TRUE(fAnn->start(fLeeHarness->writeDescription(description(), folder), {"Ann", 102},
                            {QStringLiteral("controller")}));
    fAnnId = fAnn->id();
    ASSERT_TRUE(spinUntil([&] { return !seenByLee(fAnnId).IsEmpty(); }, kWaitMs));
}

TEST_F(RemoteControlBetweenProcesses, TheControllersInputArrivesAndEndsWithTheGrantAndTheShare) {
    startAnn();
    if (HasFatalFailure()) return;
    giveFloor(fAnnId);

    // Lee shares the desktop: the announcement comes back and sets the
    // share up; the share names its id in "SharingId", which makes Lee the
    // controllee.
    QSignalSpy setUp(fShares.get(), qOverload<int>(&TAppShareMgr::sigShareUISetup));
    fShares->onSyncedShare(TAppShare::kModeDesktop);
    ASSERT_TRUE(spinUntil([&] { return !setUp.isEmpty(); }, kWaitMs));
    fShares->Start(false);
    const QString shareId = fShares->fShareId;
    ASSERT_FALSE(shareId.isEmpty());
    ASSERT_TRUE(spinUntil([&] { return fData->amIControllee(); }, kWaitMs));
    TRemoteControlClient* client = fData->createClient(shareId);
    client->begin();
    ASSERT_TRUE(fWindow.showFocused());

    // Ann takes control and sends pointer, button, keys and a clipboard text.
    ASSERT_EQ(ask(QStringLiteral("control")), QStringLiteral("ok control ") + shareId)
        << fAnn->process().report().toStdString();
    ASSERT_TRUE(spinUntil([&] { return fData->grantsControlTo(quint32(fAnnId)); }, kWaitMs));
    const QPoint place = fWindow.mapToGlobal(QPoint(100, 80));
    tell(QStringLiteral("move %1 %2").arg(place.x()).arg(place.y()));
    ASSERT_TRUE(spinUntil([&] { return QCursor::pos() == place; }, kWaitMs));
    for (const char* line : {"click", "type a", "press Shift", "type b", "release Shift"})
        tell(QString::fromLatin1(line));
    const QStringList typed{"press left 100,80", "release left 100,80", "key a", "key B",
                            "release Shift"};
    EXPECT_TRUE(windowSaw(typed)) << fWindow.lines().join(" | ").toStdString();
    fData->setClipboardSharing(true);
    tell("clipboard from the controller");
    EXPECT_TRUE(spinUntil(
        [] { return QGuiApplication::clipboard()->text() == "from the controller"; }, kWaitMs));

    // Lee's own pointer movement switches Ann's control off, which her
    // coordinator reports as the remote machine being active. Moving on
    // holds it off while she is asked, until her report comes however slow
    // the run: Ann answers at once, so a count of questions is no time
    // limit. Each move goes somewhere new, so Lee's looks at the pointer a
    // tick apart find it moved however many moves fell between them (two
    // places in turn could look still); the last move goes back.
    bool active = false;
    const QDeadlineTimer deadline(kWaitMs);
    for (int step = 0; !active && !deadline.hasExpired(); ++step) {
        movePointerLocally(place + QPoint(step % 64 + 1, 0));
        active = ask(QStringLiteral("active")) == "active 1";
    }
    EXPECT_TRUE(active) << fAnn->process().report().toStdString();
    movePointerLocally(place);
    ASSERT_TRUE(spinUntil([&] { return QCursor::pos() == place; }, kWaitMs));

    // Lee, as leader, takes the floor back while Ann holds Shift and the left
    // button: both come up, and Ann's further keys post nothing.
    tell("press Shift");
    tell("down");
    ASSERT_TRUE(windowSaw(typed + QStringList{"press left 100,80"}))
        << fWindow.lines().join(" | ").toStdString();
    TestSupport::QtMessageCapture log;
    giveFloor(lee()->GetMe().GetID());
    ASSERT_TRUE(spinUntil([&] { return fWindow.lines().size() >= 8; }, kWaitMs))
        << fWindow.lines().join(" | ").toStdString();
    QStringList released = fWindow.lines().mid(6);
    released.sort();
    EXPECT_EQ(released, QStringList({"release Shift", "release left 100,80"}));
    tell("type c");
    EXPECT_TRUE(spinUntil(
        [&] {
            const QStringList found = log.texts(QtDebugMsg).filter("TRemoteControlClient");
            return !found.isEmpty() && found.last().endsWith("no grant to the sender");
        },
        kWaitMs))
        << log.texts(QtDebugMsg).join('\n').toStdString();

    // After Lee stops sharing (and cleans up, as the host does) nothing is
    // injected, though Ann holds the floor again: a local key typed last is
    // the only input after the releases.
    giveFloor(fAnnId);
    ASSERT_TRUE(spinUntil([&] { return fData->grantsControlTo(quint32(fAnnId)); }, kWaitMs));
    fShares->Stop(true);
    fShares->Cleanup(true);
    ASSERT_TRUE(spinUntil([&] { return !fData->amIControllee() && client->id().isEmpty(); },
                          kWaitMs));
    ask(QStringLiteral("click"));
    typeLocally(XK_z);
    EXPECT_TRUE(spinUntil([&] { return fWindow.lines().size() > 8; }, kWaitMs));
    EXPECT_EQ(fWindow.lines().mid(8), QStringList({"key z"}))
        << fWindow.lines().join(" | ").toStdString();
}

}  // namespace
