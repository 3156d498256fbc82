#include "tests/meshtide/bvStudio/remote_control_session_fixture.h"

#include "meshtide/bvutils/ThreadLocks.h"

#include "meshtide/bvsession/SessionScope.h"
#include "meshtide/bvsession/SessionVariable.h"
#include "meshtide/bvutils/Settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/private_x_server.h"

using E = TRemoteControlEvent;
using TestSupport::spinUntil;

void RemoteControlPeer::OnChannelResponse(QString, uchar channel, bool granted) {
    TMutexLocker lock(&fLock);
    fGranted = granted;
    fChannel = channel;
}

void RemoteControlPeer::OnDataFromChannel(uchar, QString name, QString text) {
    TMutexLocker lock(&fLock);
    if (name == QLatin1String("remote")) fReceived.push_back({E(text), QByteArray()});
}

void RemoteControlPeer::OnDataFromChannel(uchar, QString name, QByteArray data) {
    TMutexLocker lock(&fLock);
    fReceived.push_back({E(name), data});
}

bool RemoteControlPeer::granted() {
    TMutexLocker lock(&fLock);
    return fGranted;
}

uchar RemoteControlPeer::channel() {
    TMutexLocker lock(&fLock);
    return fChannel;
}

std::vector<RemoteControlPeer::TReceived> RemoteControlPeer::received() {
    TMutexLocker lock(&fLock);
    return fReceived;
}

std::vector<SharedSessionTest::Member> RemoteControlSessionTest::members() const {
    return {{"Lee", 101, TSessionConfig::kRoleLeader},
            {"Ann", 102, TSessionConfig::kRoleParticipant},
            {"Bob", 103, TSessionConfig::kRoleParticipant}};
}

void RemoteControlSessionTest::SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SharedSessionTest::SetUpTestSuite();
}

void RemoteControlSessionTest::SetUp() {
    SharedSessionTest::SetUp();
    TInputLayer::setCurrent(&fLayer);
    ASSERT_TRUE(allConnected());
    for (size_t member : {kAnn, kBob})
        ASSERT_TRUE(fManagers[member]->AddChannel(
            &peer(member), false, TRemoteControlData::kRemoteControlChannel,
            TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0));
    fShares = std::make_unique<TAppShareMgr>(nullptr);
    fData = std::make_unique<TRemoteControlData>(nullptr);
    ASSERT_TRUE(
        spinUntil([&] { return fAnn.granted() && fBob.granted() && fData->ready() == 1; }, 20000));
    ASSERT_TRUE(fManagers[kLee]->AddChannel(&fLee, false, TRemoteControlData::kRemoteControlChannel,
                                            TSessionMsg::ePriority3, TSessionChannel::eNoSocket,
                                            0));
    ASSERT_TRUE(spinUntil([&] { return fLee.granted(); }, 20000));
}

void RemoteControlSessionTest::TearDown() {
    if (!fManagers.empty()) fManagers[kLee]->RemoveChannel(&fLee);
    if (fData) {
        fData->destroyClient();
        for (const QString& id : {QStringLiteral("share1"), QStringLiteral("share2")})
            fData->destroyServer(id);
    }
    fData.reset();
    fShares.reset();
    for (size_t member : {kAnn, kBob})
        if (fManagers.size() > member) fManagers[member]->RemoveChannel(&peer(member));
    TInputLayer::setCurrent(nullptr);
    SharedSessionTest::TearDown();
}

void RemoteControlSessionTest::setVariable(const QString& name, const QString& value) {
    TSessionMgr* lee = fManagers[kLee];
    const TSessionScope group(lee, TSessionScope::kUserScopeAll, lee->GetMe().GetGroupID());
    ASSERT_TRUE(lee->SetVariable(name, value, group, true));
    ASSERT_TRUE(spinUntil([&] { return lee->GetVariable(name).GetValue() == value; }, 20000))
        << name.toStdString();
}

void RemoteControlSessionTest::removeVariable(const QString& name) {
    TSessionMgr* lee = fManagers[kLee];
    ASSERT_TRUE(lee->RemoveVariable(name));
    ASSERT_TRUE(spinUntil([&] { return lee->GetVariable(name).GetName().isEmpty(); }, 20000))
        << name.toStdString();
}

void RemoteControlSessionTest::allowFloorHolderToControl(bool allowed) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksAppShare);
    settings.SetValue(TSettings::ksAllowFloorHolderToControl, allowed);
}

void RemoteControlSessionTest::giveFloor(size_t member) {
    TSessionUser user = seenBy(kLee, member);
    user.GiveFloor();
    ASSERT_TRUE(spinUntil([&] { return seenBy(kLee, member).IsFloorHolder(); }, 20000));
}

bool RemoteControlSessionTest::sendToLee(size_t from, const E& event) {
    const TSessionScope lee = TSessionScope::FromFCID(id(kLee));
    const QString text = event.text();
    if (!event.binaryData().isEmpty())
        return fManagers[from]->SendData(peer(from).channel(), text, event.binaryData(), lee);
    return fManagers[from]->SendData(peer(from).channel(), QStringLiteral("remote"), text, lee);
}

std::vector<RemoteControlPeer::TReceived> RemoteControlSessionTest::receivedUntilMarker(
    size_t member) {
    const QString name = QStringLiteral("marker%1").arg(++fMarkers);
    E marker(name, E::kRC_MouseMove);
    const TSessionScope scope = TSessionScope::FromFCID(id(member));
    EXPECT_TRUE(
        fManagers[kLee]->SendData(fLee.channel(), QStringLiteral("remote"), marker.text(), scope));
    std::vector<RemoteControlPeer::TReceived> all;
    const bool arrived = spinUntil(
        [&] {
            all = peer(member).received();
            return !all.empty() && all.back().event.id() == name;
        },
        20000);
    EXPECT_TRUE(arrived) << name.toStdString();
    if (!arrived) return {};
    std::vector<RemoteControlPeer::TReceived> events(all.begin() + long(fSeen[member]),
                                                     all.end() - 1);
    fSeen[member] = all.size();
    return events;
}

void RemoteControlSessionTest::controlAnn() {
    setVariable(TRemoteControlData::kRemoteControlControllee, tag(kAnn));
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share1"));
    ASSERT_TRUE(fData->registerAsController());
    ASSERT_TRUE(spinUntil(
        [&] {
            return fData->controlleeId() == id(kAnn) && fData->amIController() &&
                   fData->amIControlling();
        },
        20000));
}

void RemoteControlSessionTest::becomeControlleeOf(size_t controller) {
    setVariable(QStringLiteral("SharingState"), tag(kLee));
    setVariable(QStringLiteral("SharingId"), QStringLiteral("share1"));
    ASSERT_TRUE(spinUntil([&] { return fData->amIControllee(); }, 20000));
    setVariable(TRemoteControlData::kRemoteControlController, tag(controller));
    giveFloor(controller);
    ASSERT_TRUE(spinUntil([&] { return fData->grantsControlTo(quint32(id(controller))); }, 20000));
}

TestSupport::PrivateXServer* RemoteControlXSessionTest::fgServer = nullptr;

void RemoteControlXSessionTest::SetUpTestSuite() {
    fgServer = new TestSupport::PrivateXServer(TestSupport::PrivateXServer::Options{true});
    ASSERT_TRUE(fgServer->isRunning()) << "the private Xvfb did not start";
    fgServer->useForQt();
    SharedSessionTest::SetUpTestSuite();
}

void RemoteControlXSessionTest::TearDownTestSuite() {
    delete fgServer;
    fgServer = nullptr;
}
