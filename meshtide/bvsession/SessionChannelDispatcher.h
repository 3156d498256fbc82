#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class TSessionTransport;

// The thread that hands complete channel data to the sinks. Completed with
// the data channels; so far a thread that waits until it is shut down.
class TSessionChannelDispatcher : public QThread {
    Q_OBJECT

public:
    TSessionChannelDispatcher(TSessionTransport* transport, bool shared);

    // Ends the thread's loop; wait() for it afterwards.
    void Shutdown();
    bool IsShared() const { return fShared; }
    TSessionTransport* Transport() const { return fTransport; }

protected:
    void run() override;

private:
    TSessionTransport* fTransport;
    QMutex fWaitLock;
    QWaitCondition fWaitCondition;
    bool fStop = false;
    bool fShared;
};
