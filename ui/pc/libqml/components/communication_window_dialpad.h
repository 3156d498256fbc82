#pragma once

#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/libqml/window/qml_window.h"

class QKeyEvent;

namespace QML {

// The key pad a communication window opens during a call: keys, clicks and
// pasted text become DTMF tones for the session's call. Escape, focus loss
// and deactivation hide it.
class CommunicationWindowDialpad : public Window {
    Q_OBJECT
    Q_PROPERTY(QObject* session READ getSessionObject CONSTANT)
public:
    CommunicationWindowDialpad(Corlen::Controllers::CommunicationSession* session, QWindow* parent);
    ~CommunicationWindowDialpad() override;

    // Null once the session is gone.
    Corlen::Controllers::CommunicationSession* getSession() const { return m_Session.data(); }
    // Handles one key press: paste, a tone, or Escape.
    void sendDTMF(QKeyEvent* event);

public slots:
    // "0" to "9" give 0 to 9, "*" 10, "#", Return and Enter 11; other keys
    // nothing. The tone reaches the QML after the current event.
    void sendDTMF(int key);
    void hideMe();

signals:
    void dialpadVisibleChanged();

protected:
    bool event(QEvent* event) override;

private:
    QObject* getSessionObject() const { return m_Session.data(); }

    Corlen::Utils::SharedPointer<Corlen::Controllers::CommunicationSession> m_Session;
};

}  // namespace QML
