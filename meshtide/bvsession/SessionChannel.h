#pragma once

#include "meshtide/bvsession/SessionMsg.h"

#include <QObject>

class TSessionChannelDispatcher;

// One named data channel of a session. Completed with the data channels;
// so far what the send path and the connection's teardown ask of it: its
// priority, socket kind, own-source flag and queued-message count, and that
// it can go away once its deliveries are done.
class TSessionChannel : public QObject {
    Q_OBJECT

public:
    enum ESocketType { eNoSocket = -1, eSocket0 = 0, eSocket1 = 1, eSocket2 = 2 };

    explicit TSessionChannel(QObject* parent = nullptr);

    // Lets the channel delete itself once nothing waits to be delivered.
    void DeleteWhenDone();

    TSessionMsg::EPriorities GetPriority() const { return fPriority; }
    ESocketType GetSocketType() const { return fSocketType; }
    bool IsOwnSource() const { return fOwnSource; }
    int GetQueuedMessageCount() const { return fQueuedMessages; }
    void AddQueuedMessages(int delta) { fQueuedMessages += delta; }

private:
    int fQueuedMessages = 0;
    TSessionMsg::EPriorities fPriority = TSessionMsg::ePriority3;
    ESocketType fSocketType = eNoSocket;
    bool fOwnSource = true;
};
