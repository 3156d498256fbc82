#pragma once

#include <QString>
#include <QThread>

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionMgrVariableNotificationSink.h"

class TRemoteControlData;
class TRemoteControlHandler;

// The controllee's side of remote control: injects the controller's input
// on this machine. Completed with the client's injection and its watch of
// local activity; so far it holds its handler and follows nothing.
class TRemoteControlClient : public QThread,
                             public VChannelNotification,
                             public VSessionMgrVariableNotificationSink {
    Q_OBJECT

public:
    TRemoteControlClient(QString id, TRemoteControlData* data, QObject* parent);
    ~TRemoteControlClient() override;

    void begin() {}
    void end() {}
    void pause() {}
    void resume() {}
    void disableOtherControl() {}

    QString id() const { return fId; }
    TRemoteControlHandler* handler() const { return fHandler; }

    void OnChannelResponse(QString, uchar, bool) override {}
    void OnRegisteredVariableSet(TSessionVariable const&) override {}
    void OnRegisteredVariableRemoved(TSessionVariable const&) override {}

private:
    TRemoteControlData* fData;
    QString fId;
    TRemoteControlHandler* fHandler;
};
