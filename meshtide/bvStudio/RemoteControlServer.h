#pragma once

#include <QString>
#include <QWidget>

class TRemoteControlHandler;

// The controller's side of one share: while control of the share is active
// its platform handler forwards the controller's keys to the controllee and
// tracks the controller's pressed buttons. A tool window nothing here shows.
class TRemoteControlServer : public QWidget {
    Q_OBJECT

public:
    TRemoteControlServer(QString id, QWidget* parent);
    // Deactivates first, so buttons still held are released on the other side.
    ~TRemoteControlServer() override;

    void activate();
    void deactivate();
    void localMouseButton(Qt::MouseButton button, bool down);
    void begin() {}
    void end() {}
    void pause() {}
    void resume() {}

    TRemoteControlHandler* handler() const { return fHandler; }

    // The server made last; cleared by any server's destructor.
    static TRemoteControlServer* fsRemoteControlServer;

private:
    TRemoteControlHandler* fHandler;
};
