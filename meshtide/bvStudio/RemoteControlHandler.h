#pragma once

#include <QObject>
#include <QString>

#include "meshtide/bvStudio/RemoteControlEvent.h"

class TPlatformHandler;

// One remote-control link's platform handler, owned, every call passed on
// unchanged.
class TRemoteControlHandler : public QObject {
    Q_OBJECT

public:
    using EButtonType = TRemoteControlEvent::EButtonType;

    TRemoteControlHandler(QString name, TPlatformHandler* handler);
    ~TRemoteControlHandler() override;

    void activate();
    void deactivate();
    void keyDown(unsigned int keyId, unsigned int mask, unsigned short button);
    void keyUp(unsigned int keyId, unsigned int mask, unsigned short button);
    void mouseMove(int x, int y);
    void mouseDown(EButtonType button);
    void mouseUp(EButtonType button);
    void mouseDoubleClick(EButtonType button);
    void keepAlive();
    void localMouseButton(Qt::MouseButton button, bool down);

    const QString& name() const { return fName; }
    TPlatformHandler* platformHandler() const { return fPlatformHandler; }

private:
    QString fName;
    TPlatformHandler* fPlatformHandler;
};
