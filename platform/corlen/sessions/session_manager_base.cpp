#include "platform/corlen/sessions/session_manager_base.h"

#include "platform/corlen/contacts/contacts.h"

namespace Corlen {
namespace Sessions {

SubSession::SubSession(const QString& name, QObject* parent) : QObject(parent), m_Name(name) {}

void SubSession::setState(State state) {
    if (state == m_State) return;
    m_State = state;
    emit stateChanged(this, state);
}

SessionManagerBase::SessionManagerBase(const QString& userName,
                                       Corlen::Configuration::Config* config, QObject* parent)
    : QObject(parent),
      m_UserName(userName),
      m_Config(config),
      m_Contacts(new Corlen::Contacts::Contacts(this)) {}

SessionManagerBase::~SessionManagerBase() = default;

Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> SessionManagerBase::contactsManager()
    const {
    return m_Contacts;
}

void SessionManagerBase::setState(State state) { m_State = state; }

void SessionManagerBase::setReconnecting(bool reconnecting) {
    if (reconnecting == m_Reconnecting) return;
    m_Reconnecting = reconnecting;
    emit reconnectionStateChanged(this, reconnecting);
    if (!reconnecting) emit reconnectingFinished();
}

void SessionManagerBase::emitForceLogout() { emit forceLogout(); }

}  // namespace Sessions
}  // namespace Corlen
