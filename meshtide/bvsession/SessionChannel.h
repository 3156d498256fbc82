#pragma once

#include "meshtide/bvsession/SessionMsg.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QMutex;
class TSessionChannelDispatcher;

// The sink of a data channel: the server's answer to its request, and the
// channel's complete data, on the channel's dispatcher thread. The three
// data kinds have empty defaults, so a sink overrides the kinds it uses.
// The dispatcher calls the forms with the sender's user id (as the sender's
// transport wrote it into the data's header); they pass the data on to the
// forms without it, so a sink that has no use for the sender keeps those.
class VChannelNotification {
public:
    virtual ~VChannelNotification() = default;
    virtual void OnChannelResponse(QString name, uchar channel, bool granted) = 0;
    virtual void OnDataFromChannel(uchar channel, QByteArray data);
    virtual void OnDataFromChannel(uchar channel, QString name, QString text);
    virtual void OnDataFromChannel(uchar channel, QString name, QByteArray data);
    virtual void OnDataFromChannel(quint32 sender, uchar channel, QByteArray data);
    virtual void OnDataFromChannel(quint32 sender, uchar channel, QString name, QString text);
    virtual void OnDataFromChannel(quint32 sender, uchar channel, QString name, QByteArray data);
};

// One named data channel of a session: asked for by name, granted a number
// and packet size by the server, delivering through its dispatcher (the
// transport's shared one, or one of its own that ends with it). Its lock
// guards the sinks and the pending-delivery count and is only ever taken
// inside the transport's channel lock; the queued-message count is the
// transport's, under the channel lock alone.
class TSessionChannel : public QObject {
    Q_OBJECT

public:
    enum ESocketType { eNoSocket = -1, eSocket0 = 0, eSocket1 = 1, eSocket2 = 2 };

    explicit TSessionChannel(QObject* parent = nullptr);
    ~TSessionChannel() override;

    // True only when the sink was there and the channel has no sink left.
    bool RemoveNotificationSink(VChannelNotification* sink);
    // Deletes the channel (and a private dispatcher) once nothing waits to be
    // delivered; until then deliveries for it are dropped.
    void DeleteWhenDone();

    void AddNotificationSink(VChannelNotification* sink);
    // A sink joining the open channel hears the grant at once.
    void AddOpenSink(VChannelNotification* sink);
    bool HasSink(VChannelNotification* sink) const;
    // Calls the grant or refusal on every sink, in the order they came.
    void NotifyResponse(bool granted);

    QMutex* Lock() const { return fLock; }
    const QList<VChannelNotification*>& Sinks() const { return fSinks; }
    TSessionChannelDispatcher* Dispatcher() const { return fDispatcher; }
    void SetDispatcher(TSessionChannelDispatcher* dispatcher) { fDispatcher = dispatcher; }
    QString GetName() const { return fName; }
    void SetName(const QString& name) { fName = name; }
    TSessionMsg::EPriorities GetPriority() const { return fPriority; }
    void SetPriority(TSessionMsg::EPriorities priority) { fPriority = priority; }
    ESocketType GetSocketType() const { return fSocketType; }
    void SetSocketType(ESocketType type) { fSocketType = type; }
    quint16 GetPacketSize() const { return fPacketSize; }
    void SetPacketSize(quint16 size) { fPacketSize = size; }
    uchar GetChannelNumber() const { return fChannelNumber; }
    void SetChannelNumber(uchar number) { fChannelNumber = number; }
    bool IsOpen() const { return fOpen; }
    void SetOpen(bool open) { fOpen = open; }
    bool IsOwnSource() const { return fOwnSource; }
    void SetOwnSource(bool own) { fOwnSource = own; }
    int GetQueuedMessageCount() const { return fQueuedMessages; }
    void AddQueuedMessages(int delta) { fQueuedMessages += delta; }
    bool IsDeleteWhenDone() const { return fDeleteWhenDone; }
    // Under the channel's lock, by the dispatcher.
    int PendingDeliveries() const { return fPendingDeliveries; }
    void AddPendingDeliveries(int delta) { fPendingDeliveries += delta; }

private:
    TSessionChannelDispatcher* fDispatcher = nullptr;
    QMutex* fLock;
    QList<VChannelNotification*> fSinks;
    int fQueuedMessages = 0;
    int fPendingDeliveries = 0;
    QString fName;
    TSessionMsg::EPriorities fPriority = TSessionMsg::ePriority3;
    ESocketType fSocketType = eNoSocket;
    quint16 fPacketSize = 65000;
    uchar fChannelNumber = 0;
    bool fOpen = false;
    bool fOwnSource = true;
    bool fDeleteWhenDone = false;
};
