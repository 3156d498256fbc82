#pragma once

#include <QObject>
#include <QString>

#include "platform/corlen/sessions/session_manager_base.h"

namespace Corlen {
namespace Services {

// Calls requested from outside the program (a dial shortcut).
class ShortcutDialController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts serving dial shortcuts for a session, when it offers them.
    void init(bool enabled) { m_Enabled = enabled; }
    bool isEnabled() const { return m_Enabled; }
    bool isConfirmationRequired() const { return m_ConfirmationRequired; }
    void setConfirmationRequired(bool required) { m_ConfirmationRequired = required; }

    // Opens the system's keyboard-shortcut services settings. Linux has no
    // one place for them (each desktop keeps its own), so nothing opens and a
    // log line says so.
    static void openSystemServices();

    // Where a dial shortcut's call request comes in; returns what the
    // receivers answered through the accepted flag.
    bool requestCall(const QString& address, bool flag = false);

public slots:
    void subSessionStateChanged(const Corlen::Sessions::SubSession* subSession,
                                Corlen::Sessions::SubSession::State state);

signals:
    void callToAddress(QString address, bool& accepted, bool flag);
    // The highlight-to-call shortcut is to be evaluated again.
    void shortcutKeySequenceChanged();

private:
    bool m_ConfirmationRequired = false;
    bool m_Enabled = false;
};

}  // namespace Services
}  // namespace Corlen
