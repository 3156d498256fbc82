#pragma once

#include <QMutex>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>

#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionMgrVariableNotificationSink.h"

class TMacHandler;
class TRemoteControlData;
class TRemoteControlEvent;
class TRemoteControlHandler;

// The controllee's side of remote control: injects the controller's keys,
// pointer and buttons on this machine, and switches the controller's control
// off while the local user moves the pointer. Nothing starts its thread: its
// timers and slots live on the thread that made it, while its channel sink
// runs on the channel's dispatcher thread.
class TRemoteControlClient : public QThread,
                             public VChannelNotification,
                             public VSessionMgrVariableNotificationSink {
    Q_OBJECT

public:
    TRemoteControlClient(QString id, TRemoteControlData* data, QObject* parent);
    // Stops the thread, leaves the variable and channel registries, and
    // releases what the handler still holds down.
    ~TRemoteControlClient() override;

    // Start watching local activity from the pointer's current place.
    void begin();
    void resume();
    void pause();
    void end() {}

    // Received pointer positions inside the region are not injected.
    void setIgnoreRegion(QRegion region);
    void addIgnoreRegion(QRegion region);
    void removeIgnoreRegion(QRegion region);

    // The local user is active: control goes off until the pointer has been
    // still for more than half a second.
    void disableOtherControl();
    // The controller's grant ended: what it still holds down is released.
    void releaseHeldInput();
    void stop();

    QString id() const;
    TRemoteControlHandler* handler() const { return fHandler; }
    QRegion ignoreRegion() const;

    void OnChannelResponse(QString, uchar, bool) override {}
    // Without the sender nothing can be injected: the event is dropped.
    void OnDataFromChannel(uchar channel, QString name, QString text) override;
    void OnDataFromChannel(quint32 sender, uchar channel, QString name, QString text) override;
    void OnRegisteredVariableSet(TSessionVariable const& var) override;
    void OnRegisteredVariableRemoved(TSessionVariable const& var) override;

protected:
    void run() override;

private slots:
    void onKeepAlive();
    void onActiveTimer();

private:
    bool isCurrentShareId(const TSessionVariable& var) const;
    // The reason an event is not injected, empty when it is.
    QString refusal(quint32 sender, const TRemoteControlEvent& event) const;
    void inject(const TRemoteControlEvent& event);
    void sendControlActive(bool active);

    QMutex fMutex;
    TRemoteControlData* fData;
    // Guards the fields the dispatcher thread shares: id, region, position.
    mutable QMutex fStateLock;
    QString fId;
    TRemoteControlHandler* fHandler;
    // Owned by fHandler.
    TMacHandler* fPlatformHandler;
    QTimer fKeepAliveTimer;
    QRegion fIgnoreRegion;
    QTimer fActiveTimer;
    QPoint fLastCursorPos{0, 0};
    quint32 fLocalActiveUntil = 0;
    std::atomic<bool> fLocalActive{false};
};
