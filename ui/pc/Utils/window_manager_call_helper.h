#pragma once

#include <QObject>
#include <QString>

class NotificationManager;

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
namespace MediaEngine {
class CallBasePtr;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}
namespace QML {
class CommunicationsWindow;
}

namespace Utils {

class CommunicationsWindowManager;

// The call side of the communication-window manager: call toasts, ringers,
// calls attached to their windows, and the audio-device error text for
// whoever shows it. Least form: the operations the manager calls do
// nothing yet; completed with the incoming calls and call notifications.
// They are virtual so that tests can watch them.
class WindowManagerCallHelper : public QObject {
    Q_OBJECT
public:
    explicit WindowManagerCallHelper(QObject* parent);

    virtual bool Initialize(Corlen::Sessions::SessionManagerBase* session, const Providers::Factory* factory,
                            CommunicationsWindowManager* manager, NotificationManager* notifications);
    virtual void showCallNotification(Corlen::Controllers::CommunicationSession* session);
    virtual void setCallInComWin(Corlen::Controllers::CommunicationSession* session,
                                 QML::CommunicationsWindow* window);

public slots:
    virtual void connectSignals(Corlen::Controllers::CommunicationSession* session);
    virtual void startIncomingRinger(Corlen::MediaEngine::CallBasePtr* call);

protected slots:
    virtual void onPreferencesChanged();

signals:
    void audioDeviceError(QString message);
};

}  // namespace Utils
