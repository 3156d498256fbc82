#include "ui/pc/Utils/session_state_watcher_enabler.h"

#include <QAction>
#include <QWidget>

#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Utils/session_state_watcher_enabler")

namespace Utils {
namespace {

using Corlen::Sessions::SubSession;

// The method name of a SLOT() text: between its code character and "(".
QByteArray methodName(const char* slot) {
    const QByteArray signature(slot);
    const int open = signature.indexOf('(');
    return signature.mid(1, open < 0 ? -1 : open - 1);
}

}  // namespace

SessionStateWatcherEnabler::SessionStateWatcherEnabler(
    const Corlen::Sessions::SessionManagerBase* manager, Type type, QObject* parent)
    : QObject(parent), m_Type(type) {
    if (manager) {
        PONDREL_CONNECT_CHECK(
            3, QObject::connect(
                   manager,
                   SIGNAL(subSessionStateChanged(Corlen::Sessions::SessionManagerBase*,
                                                 const Corlen::Sessions::SubSession*,
                                                 Corlen::Sessions::SubSession::State)),
                   this,
                   SLOT(cbSubSessionStateChanged(Corlen::Sessions::SessionManagerBase*,
                                                 const Corlen::Sessions::SubSession*,
                                                 Corlen::Sessions::SubSession::State))));
        PONDREL_CONNECT_CHECK(
            3, QObject::connect(
                   manager, SIGNAL(reconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool)),
                   this, SLOT(cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool))));
    }
    const SubSession* watched = nullptr;
    if (manager && type == SipSubSession) watched = manager->getSipSubSession();
    if (manager && type == XmppSubSession) watched = manager->getXmppSubSession();
    update([&] { m_Connected = !watched || watched->getState() == SubSession::Connected; });
    if (manager) update([&] { m_Reconnecting = manager->isReconnecting(); });
}

template <typename Change>
void SessionStateWatcherEnabler::update(Change change) {
    const bool before = enabled();
    change();
    if (enabled() != before) emit sessionEnabled(enabled());
}

bool SessionStateWatcherEnabler::watches(const SubSession* subSession) const {
    if (!subSession) return false;
    switch (m_Type) {
        case SipSubSession: return subSession->getKind() == SubSession::SIP;
        case XmppSubSession: return subSession->getKind() == SubSession::XMPP;
        case NoSubSession: return false;
    }
    return false;
}

void SessionStateWatcherEnabler::cbSubSessionStateChanged(Corlen::Sessions::SessionManagerBase*,
                                                          const SubSession* subSession,
                                                          SubSession::State state) {
    if (!watches(subSession)) return;
    update([&] { m_Connected = state == SubSession::Connected; });
}

void SessionStateWatcherEnabler::cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase*,
                                                            bool reconnecting) {
    update([&] { m_Reconnecting = reconnecting; });
}

bool SessionStateWatcherEnabler::connect(QAction* action) {
    if (!action) return false;
    action->setVisible(enabled());
    return QObject::connect(this, SIGNAL(sessionEnabled(bool)), action, SLOT(setVisible(bool)));
}

bool SessionStateWatcherEnabler::connect(AggregationEnabler* ae) {
    if (!ae) return false;
    ae->setEnabled(enabled(), this);
    return QObject::connect(this, SIGNAL(sessionEnabled(bool)), ae, SLOT(setEnabled(bool)));
}

bool SessionStateWatcherEnabler::connect(QWidget* target, const char* slot) {
    if (!target) return false;
    if (!slot) {
        target->setEnabled(enabled());
        return QObject::connect(this, SIGNAL(sessionEnabled(bool)), target, SLOT(setEnabled(bool)));
    }
    QMetaObject::invokeMethod(target, methodName(slot).constData(), Q_ARG(bool, enabled()));
    return QObject::connect(this, SIGNAL(sessionEnabled(bool)), target, slot);
}

bool SessionStateWatcherEnabler::connect(const QObject* target) {
    if (!target) return false;
    return QObject::connect(this, SIGNAL(sessionEnabled(bool)), target, SLOT(setEnabled(bool)));
}

}  // namespace Utils
