#pragma once

#include <QObject>

class TSessionChannelDispatcher;

// One named data channel of a session. Completed with the data channels;
// so far what the connection's teardown asks of it: that it can go away
// once its deliveries are done.
class TSessionChannel : public QObject {
    Q_OBJECT

public:
    explicit TSessionChannel(QObject* parent = nullptr);

    // Lets the channel delete itself once nothing waits to be delivered.
    void DeleteWhenDone();
};
