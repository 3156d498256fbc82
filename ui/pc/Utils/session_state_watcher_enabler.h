#pragma once

#include <QObject>

#include "platform/corlen/sessions/session_manager_base.h"

class QAction;
class QWidget;

namespace Utils {

class AggregationEnabler;

// Turns the session's connection into one condition: enabled while the
// watched sub-session is connected and the session is not reconnecting.
class SessionStateWatcherEnabler : public QObject {
    Q_OBJECT
public:
    enum Type {
        SipSubSession = 0,
        XmppSubSession = 1,
        // Only reconnection counts.
        NoSubSession = 2,
    };
    Q_ENUM(Type)

    SessionStateWatcherEnabler(const Corlen::Sessions::SessionManagerBase* manager, Type type,
                               QObject* parent);

    bool enabled() const { return m_Connected && !m_Reconnecting; }

    // Each binds the target to the value and returns whether the connection
    // was made; a null target gives false.
    // Shows and hides the action; its enabled state is left alone.
    bool connect(QAction* action);
    // Casts the value as this watcher's enabled vote.
    bool connect(Utils::AggregationEnabler* ae);
    // Without a slot, enables the widget; with a SLOT() text, calls that
    // method with the value now and on every change.
    bool connect(QWidget* target, const char* slot = nullptr);
    // The value is not applied now: the caller reads enabled() itself.
    bool connect(const QObject* target);

signals:
    void sessionEnabled(bool enabled);

private slots:
    void cbSubSessionStateChanged(Corlen::Sessions::SessionManagerBase* manager,
                                  const Corlen::Sessions::SubSession* subSession,
                                  Corlen::Sessions::SubSession::State state);
    void cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase* manager,
                                    bool reconnecting);

private:
    // Runs a change of the two states and announces a change of enabled().
    template <typename Change>
    void update(Change change);
    bool watches(const Corlen::Sessions::SubSession* subSession) const;

    const Type m_Type;
    bool m_Connected = false;
    bool m_Reconnecting = true;
};

}  // namespace Utils
