#pragma once

// A session of the fake server for the remote-control coordinator: the
// process-wide manager (Lee, the leader) runs the coordinator; the factory
// managers Ann and Bob each listen on the "RemoteControl" channel.
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "meshtide/bvStudio/InputLayer.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlEvent.h"
#include "meshtide/bvStudio/appsharemgr.h"
#include "tests/meshtide/bvsession/shared_session_fixture.h"

// One participant's end of the channel: every event, in order. It overrides
// only the forms without the sender, as sinks did before they had one.
class RemoteControlPeer : public VChannelNotification {
public:
    struct TReceived {
        TRemoteControlEvent event;
        QByteArray bytes;
    };
    void OnChannelResponse(QString, uchar channel, bool granted) override;
    void OnDataFromChannel(uchar, QString name, QString text) override;
    void OnDataFromChannel(uchar, QString name, QByteArray data) override;
    bool granted();
    uchar channel();
    std::vector<TReceived> received();

private:
    QMutex fLock;
    bool fGranted = false;
    uchar fChannel = 255;
    std::vector<TReceived> fReceived;
};

class RemoteControlSessionTest : public SharedSessionTest {
protected:
    enum { kLee = 0, kAnn = 1, kBob = 2 };

    std::vector<Member> members() const override;
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Set by Lee in the current group; back once Lee's store holds it.
    void setVariable(const QString& name, const QString& value);
    void removeVariable(const QString& name);
    static void allowFloorHolderToControl(bool allowed);
    // Lee gives member i the floor of the main group; back once Lee sees it.
    void giveFloor(size_t member);
    // The peer of member i sends to Lee.
    bool sendToLee(size_t from, const TRemoteControlEvent& event);
    RemoteControlPeer& peer(size_t member) {
        return member == kAnn ? fAnn : member == kBob ? fBob : fLee;
    }
    // Sends a marker from Lee to the member, waits for it, and answers what
    // that member received since the last call before it.
    std::vector<RemoteControlPeer::TReceived> receivedUntilMarker(size_t member);
    // Lee controls share1, Ann is the controllee.
    void controlAnn();
    // Lee shares share1 and is controllee; the controller holds the floor.
    void becomeControlleeOf(size_t controller);

    TRecordingInputLayer fLayer;
    // Lee's own second sink of the channel: what reaches Lee.
    RemoteControlPeer fLee;
    RemoteControlPeer fAnn;
    RemoteControlPeer fBob;
    std::unique_ptr<TAppShareMgr> fShares;
    std::unique_ptr<TRemoteControlData> fData;
    size_t fSeen[3] = {};
    int fMarkers = 0;
};

namespace TestSupport {
class PrivateXServer;
}

// The same session with the process on an X server of its own, made for
// the case (each case runs in a process of its own): the X clipboard and
// pointer are the server's, so no other test may share them.
class RemoteControlXSessionTest : public RemoteControlSessionTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static TestSupport::PrivateXServer* fgServer;
};
