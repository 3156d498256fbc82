// The remote-control coordinator in a session of the fake server: whom it
// sends to, the roles the variables and the floor give, the controller's
// entry points, the servers and clients, and whose events it accepts.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>

#include "meshtide/bvStudio/MacHandler.h"
#include "meshtide/bvStudio/RemoteControlClient.h"
#include "meshtide/bvStudio/RemoteControlServer.h"
#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "tests/meshtide/bvStudio/remote_control_session_fixture.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"

namespace {

using E = TRemoteControlEvent;
using D = TRemoteControlData;
using TestSupport::spinUntil;

class RemoteControlCoordinator : public RemoteControlSessionTest {
protected:
    static QList<QVariantList> calls(const QSignalSpy& spy) {
        QList<QVariantList> all;
        for (const QVariantList& call : spy) all << call;
        return all;
    }
    // Ann's choice as sharer, as her coordinator publishes it.
    void shareAnnsClipboard(const char* value) {
        setVariable(D::kRemoteControlClipboard, QString::fromLatin1(value));
        ASSERT_TRUE(spinUntil([&] { return fData->clipboardSharing() == (qstrcmp(value, "1") == 0); }, 20000));
    }
    static E clipboardEvent(const QString& text) {
        E event(QStringLiteral("share1"), E::kRC_ClipboardText);
        event.setClipboardText(text);
        return event;
    }
};

TEST_F(RemoteControlCoordinator, SendGoesToTheParticipantTheDestinationNames) {
    E event(QStringLiteral("share1"), E::kRC_MouseMove);
    // Lee is controllee and nobody controls: no other party.
    setVariable(D::kRemoteControlController, QStringLiteral("-1"));
    setVariable(D::kRemoteControlControllee, tag(kLee));
    EXPECT_FALSE(fData->send(event, D::kRCDest_Other));
    EXPECT_FALSE(fData->send(event, D::ERemoteControlDest(7)));
    EXPECT_TRUE(fData->send(event, D::kRCDest_Controllee));
    EXPECT_EQ(receivedUntilMarker(kLee).size(), 1u);

    // Lee in both roles: the controllee test wins and names Lee.
    setVariable(D::kRemoteControlController, tag(kLee));
    EXPECT_TRUE(fData->send(event, D::kRCDest_Other));
    EXPECT_EQ(receivedUntilMarker(kLee).size(), 1u);

    setVariable(D::kRemoteControlControllee, tag(kAnn));
    D::pause();
    EXPECT_FALSE(fData->send(event, D::kRCDest_Other));
    D::resume();
    EXPECT_TRUE(fData->send(event, D::kRCDest_Other));
    // Without binary data the event travels as text, with it as named bytes.
    E image(QStringLiteral("share1"), E::kRC_ClipboardImage);
    image.addBinaryData("bytes");
    EXPECT_TRUE(fData->send(image, D::kRCDest_Other));
    const auto received = receivedUntilMarker(kAnn);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].event.eventType(), E::kRC_MouseMove);
    EXPECT_TRUE(received[0].bytes.isEmpty());
    EXPECT_EQ(received[1].event.eventType(), E::kRC_ClipboardImage);
    EXPECT_EQ(received[1].bytes, "bytes");
    EXPECT_TRUE(receivedUntilMarker(kBob).empty());
}

TEST_F(RemoteControlCoordinator, VariablesAndTheFloorGiveTheRoles) {
    QSignalSpy controller(fData.get(), &D::controller);
    QSignalSpy controllee(fData.get(), &D::controllee);
    allowFloorHolderToControl(true);
    giveFloor(kLee);
    ASSERT_TRUE(controller.isEmpty());

    // Another group's share id changes nothing.
    TSessionMgr* lee = fManagers[kLee];
    fData->OnRegisteredVariableSet(TSessionVariable(
        QStringLiteral("SharingId"), QStringLiteral("elsewhere"),
        TSessionScope(lee, TSessionScope::kUserScopeAll, lee->GetMe().GetGroupID() + 5)));
    EXPECT_FALSE(fData->amIControlling());
    EXPECT_TRUE(controller.isEmpty());

    // A share id without "SharingState": the floor holder controls.
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share1"));
    ASSERT_TRUE(spinUntil([&] { return fData->amIController(); }, 20000));
    EXPECT_TRUE(fData->amIControlling());
    EXPECT_EQ(calls(controller), (QList<QVariantList>{{true, true}}));

    // The floor moves to Ann: Lee controls no more; the variable stays.
    giveFloor(kAnn);
    ASSERT_TRUE(spinUntil([&] { return controller.size() == 2; }, 20000));
    EXPECT_EQ(controller.at(1), (QVariantList{true, false}));
    EXPECT_FALSE(fData->amIControlling());
    EXPECT_EQ(fData->controllerId(), id(kLee));

    // Removing the share id while not controllee still reports it.
    removeVariable(QStringLiteral("SharingId"));
    ASSERT_TRUE(spinUntil([&] { return !controllee.isEmpty(); }, 20000));
    EXPECT_EQ(calls(controllee), (QList<QVariantList>{{false, false}}));
}

TEST_F(RemoteControlCoordinator, TheSharerTakingTheFloorWithdrawsControl) {
    QSignalSpy controller(fData.get(), &D::controller);
    QSignalSpy controllee(fData.get(), &D::controllee);
    allowFloorHolderToControl(true);
    setVariable(QStringLiteral("SharingState"), tag(kLee));
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share1"));
    ASSERT_TRUE(spinUntil([&] { return fData->amIControllee(); }, 20000));
    EXPECT_EQ(calls(controllee), (QList<QVariantList>{{true, true}}));

    giveFloor(kLee);
    ASSERT_TRUE(spinUntil(
        [&] {
            return fData->controllerId() == -1 ||
                   fManagers[kLee]->GetVariable(D::kRemoteControlController).GetValue() == "-1";
        },
        20000));
    EXPECT_EQ(fData->controllerId(), -1);
    EXPECT_FALSE(fData->amIControlling());
    EXPECT_TRUE(controller.isEmpty());

    // "SharingState" reading -1 at a share-id change ends the role.
    setVariable(QStringLiteral("SharingState"), QStringLiteral("-1"));
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share2"));
    ASSERT_TRUE(spinUntil([&] { return controllee.size() == 2; }, 20000));
    EXPECT_EQ(controllee.at(1), (QVariantList{true, false}));
    ASSERT_TRUE(spinUntil([&] { return fData->controlleeId() == -1; }, 20000));
}

// The controller's key capture ends with its floor, whether another
// participant takes it or it is released.
TEST_F(RemoteControlCoordinator, LosingTheFloorEndsTheControllersCapture) {
    allowFloorHolderToControl(true);
    for (bool released : {false, true}) {
        SCOPED_TRACE(released ? "released" : "taken by Ann");
        giveFloor(kLee);
        controlAnn();
        fData->createServer(QStringLiteral("share1"));
        fData->activate(QStringLiteral("share1"));
        ASSERT_TRUE(TMacHandler::sHandlerActive);
        if (released) {
            seenBy(kLee, kLee).ReleaseFloor();
        } else {
            giveFloor(kAnn);
        }
        ASSERT_TRUE(spinUntil([&] { return !fData->amIControlling(); }, 20000));
        EXPECT_FALSE(TMacHandler::sHandlerActive);
        fData->destroyServer(QStringLiteral("share1"));
    }
}

TEST_F(RemoteControlCoordinator, ControllerEntryPointsSendOnlyWhileControlling) {
    // Not controlling: nothing is sent and the server hears of no button, so
    // destroying it later releases nothing.
    fData->createServer(QStringLiteral("share1"));
    D::mouseDownEvent(QStringLiteral("share1"), Qt::LeftButton);
    D::mouseMoveEvent(QStringLiteral("share1"), QPoint(3, 4));
    controlAnn();
    fData->destroyServer(QStringLiteral("share1"));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty());

    // Controlling: the server records the button before the event leaves, so
    // its end releases it on Ann's side; a double click tells it nothing.
    fData->createServer(QStringLiteral("share1"));
    D::mouseDownEvent(QStringLiteral("share1"), Qt::LeftButton);
    D::mouseDoubleClickEvent(QStringLiteral("share1"), Qt::RightButton);
    fData->destroyServer(QStringLiteral("share1"));
    const auto received = receivedUntilMarker(kAnn);
    ASSERT_EQ(received.size(), 3u);
    const struct {
        E::ERemoteEventType type;
        E::EButtonType button;
    } expected[] = {{E::kRC_MouseDown, E::kButtonLeft},
                    {E::kRC_MouseDoubleClick, E::kButtonRight},
                    {E::kRC_MouseUp, E::kButtonLeft}};
    for (size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].event.eventType(), expected[i].type) << i;
        EXPECT_EQ(received[i].event.button(), expected[i].button) << i;
        EXPECT_EQ(received[i].event.id(), "share1") << i;
    }
}

TEST_F(RemoteControlCoordinator, ServersActivatePauseAndEnd) {
    QSignalSpy control(fData.get(), &D::control);
    TRemoteControlServer* server = fData->createServer(QStringLiteral("share1"));
    EXPECT_EQ(TRemoteControlServer::fsRemoteControlServer, server);
    EXPECT_FALSE(fData->activate(QStringLiteral("share1")));
    EXPECT_TRUE(control.isEmpty()) << "only a controller activates";
    controlAnn();
    EXPECT_EQ(fData->createServer(QStringLiteral("share1")), server);
    EXPECT_FALSE(fData->activate(QStringLiteral("share2")));
    EXPECT_FALSE(fData->activate(QStringLiteral("share1")));
    fData->deactivate(QStringLiteral("share1"));
    EXPECT_EQ(calls(control), (QList<QVariantList>{{true}, {false}}));

    const E event(QStringLiteral("share1"), E::kRC_MouseMove);
    D::pause();
    D::pause();
    D::resume();
    EXPECT_TRUE(fData->send(event, D::kRCDest_Other));
    D::pause();
    D::end();
    EXPECT_TRUE(fData->paused());
    D::begin();
    EXPECT_FALSE(fData->paused());

    fData->destroyServer(QStringLiteral("unknown"));
    EXPECT_EQ(fData->server(), nullptr);
    EXPECT_EQ(TRemoteControlServer::fsRemoteControlServer, server);
    fData->destroyServer(QStringLiteral("share1"));
    EXPECT_EQ(TRemoteControlServer::fsRemoteControlServer, nullptr);
}

TEST_F(RemoteControlCoordinator, ASecondClientReplacesTheFirst) {
    QPointer<TRemoteControlClient> first = fData->createClient(QStringLiteral("share1"));
    QPointer<TRemoteControlClient> second = fData->createClient(QStringLiteral("share2"));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(fData->client(), second.data());
    fData->destroyClient();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(fData->client(), nullptr);
}

TEST_F(RemoteControlCoordinator, EventsAreAcceptedOnlyFromTheOtherParty) {
    // Lee controls Ann's share, whose clipboard Ann shares.
    controlAnn();
    shareAnnsClipboard("1");
    QClipboard* board = QGuiApplication::clipboard();
    board->setText(QStringLiteral("mine"));
    TestSupport::QtMessageCapture log;
    ASSERT_TRUE(sendToLee(kBob, clipboardEvent(QStringLiteral("from Bob"))));
    E off(QStringLiteral("share1"), E::kRC_ControlActive);
    off.setActive(false);
    ASSERT_TRUE(sendToLee(kBob, off));
    ASSERT_TRUE(sendToLee(kAnn, clipboardEvent(QStringLiteral("from Ann"))));
    ASSERT_TRUE(spinUntil([&] { return board->text() == "from Ann"; }, 20000));
    QStringList lines;
    EXPECT_TRUE(spinUntil(
        [&] {
            lines = log.texts(QtDebugMsg).filter("TRemoteControlData");
            return lines.size() >= 2;
        },
        20000));
    EXPECT_FALSE(fData->remoteMachineActive());
    EXPECT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(" from " + tag(kBob))) << line.toStdString();

    // The controllee switches control off and on.
    ASSERT_TRUE(sendToLee(kAnn, off));
    ASSERT_TRUE(spinUntil([&] { return fData->remoteMachineActive(); }, 20000));
    E on(QStringLiteral("share1"), E::kRC_ControlActive);
    on.setActive(true);
    ASSERT_TRUE(sendToLee(kAnn, on));
    ASSERT_TRUE(spinUntil([&] { return !fData->remoteMachineActive(); }, 20000));
    // Making a server clears the flag.
    ASSERT_TRUE(sendToLee(kAnn, off));
    ASSERT_TRUE(spinUntil([&] { return fData->remoteMachineActive(); }, 20000));
    fData->createServer(QStringLiteral("share1"));
    EXPECT_FALSE(fData->remoteMachineActive());
}

// The controller's clipboard follows the sharer's choice: nothing leaves and
// nothing lands until Ann shares hers, and again once she stops.
TEST_F(RemoteControlCoordinator, TheControllersClipboardFollowsTheSharersChoice) {
    controlAnn();
    QClipboard* board = QGuiApplication::clipboard();
    EXPECT_FALSE(fData->clipboardSharing());
    board->setText(QStringLiteral("controller's secret"));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty());
    TestSupport::QtMessageCapture log;
    ASSERT_TRUE(sendToLee(kAnn, clipboardEvent(QStringLiteral("from Ann"))));
    ASSERT_TRUE(spinUntil([&] { return !log.texts(QtDebugMsg).filter("clipboard sharing is off").isEmpty(); },
                          20000));
    EXPECT_EQ(board->text(), "controller's secret");

    shareAnnsClipboard("1");
    board->setText(QStringLiteral("shared"));
    auto received = receivedUntilMarker(kAnn);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].event.clipboardText(), "shared");
    ASSERT_TRUE(sendToLee(kAnn, clipboardEvent(QStringLiteral("from Ann"))));
    ASSERT_TRUE(spinUntil([&] { return board->text() == "from Ann"; }, 20000));

    shareAnnsClipboard("0");
    board->setText(QStringLiteral("private again"));
    EXPECT_TRUE(receivedUntilMarker(kAnn).empty());
}

// Ann's ask for control of Lee's share reaches Lee only as the sharer: one
// made before the share is told when it starts; answering ends it, and an
// ask naming Lee himself is nobody's.
TEST_F(RemoteControlCoordinator, AnAskForControlReachesTheSharerUntilItIsAnswered) {
    QSignalSpy asks(fData.get(), &D::controlRequestChanged);
    setVariable(D::kRemoteControlRequest, tag(kAnn));
    EXPECT_EQ(fData->controlRequesterId(), id(kAnn));
    EXPECT_EQ(asks.count(), 0) << "not the sharer yet";

    setVariable(QStringLiteral("SharingState"), tag(kLee));
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share1"));
    ASSERT_TRUE(spinUntil([&] { return fData->amIControllee() && !asks.isEmpty(); }, 20000));
    EXPECT_EQ(asks.takeFirst().value(0).toInt(), id(kAnn));

    fData->endControlRequest();
    ASSERT_TRUE(spinUntil([&] { return !asks.isEmpty(); }, 20000));
    EXPECT_EQ(asks.takeFirst().value(0).toInt(), -1);
    EXPECT_EQ(fData->controlRequesterId(), -1);

    setVariable(D::kRemoteControlRequest, tag(kLee));
    setVariable(D::kRemoteControlRequest, tag(kBob));
    ASSERT_TRUE(spinUntil([&] { return !asks.isEmpty(); }, 20000));
    EXPECT_EQ(asks.takeFirst().value(0).toInt(), id(kBob)) << "Lee's own ask is not told";
    EXPECT_TRUE(asks.isEmpty());
}

TEST_F(RemoteControlCoordinator, ChannelEventsWhileTheMainThreadChangesRoles) {
    controlAnn();
    shareAnnsClipboard("1");
    QClipboard* board = QGuiApplication::clipboard();
    E off(QStringLiteral("share1"), E::kRC_ControlActive);
    off.setActive(false);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(sendToLee(kAnn, clipboardEvent(QStringLiteral("remote %1").arg(i))));
        ASSERT_TRUE(sendToLee(kAnn, off));
        board->setText(QStringLiteral("local %1").arg(i));
        if (i % 2) {
            D::pause();
            fData->unregisterAsController();
        } else {
            D::resume();
            fData->registerAsController();
        }
        QCoreApplication::processEvents();
    }
    D::resume();
    fData->registerAsController();
    ASSERT_TRUE(sendToLee(kAnn, clipboardEvent(QStringLiteral("last"))));
    ASSERT_TRUE(spinUntil([&] { return board->text() == "last"; }, 20000));
    EXPECT_TRUE(fData->remoteMachineActive());
}

}  // namespace
