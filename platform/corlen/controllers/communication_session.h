#pragma once

#include <QPointer>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/media_engine/call_controller.h"

namespace Corlen {
namespace Contacts {
class IContact;
}
namespace Controllers {

// One call, chat or conference of the signed-in session, an action source
// of the session kind. The communication windows complete what they read.
class CommunicationSession : public Corlen::Actions::Source {
    Q_OBJECT
public:
    explicit CommunicationSession(QObject* parent = nullptr);

    bool callActive() const { return m_CallActive; }
    bool chatActive() const { return m_ChatActive; }
    // A call placed through the service platform's Teqa interface.
    bool teqaCallActive() const { return m_TeqaCallActive; }
    bool meshtideActive() const { return m_MeshtideActive; }
    Corlen::MediaEngine::Call getCall() const { return m_Call; }
    // The other party of a one-to-one session.
    Corlen::Contacts::IContact* getContact() const;
    bool isGroup() const { return m_Group; }
    // The session's web collaboration, a Corlen::Meshtide::MeshtideBase, or null.
    QObject* getMeshtide() const { return m_Meshtide; }

    // Control face.
    void setCallActive(bool active) { m_CallActive = active; }
    void setChatActive(bool active) { m_ChatActive = active; }
    void setTeqaCallActive(bool active) { m_TeqaCallActive = active; }
    void setMeshtideActive(bool active) { m_MeshtideActive = active; }
    void setCall(const Corlen::MediaEngine::Call& call) { m_Call = call; }
    void setContact(Corlen::Contacts::IContact* contact);
    void setGroup(bool group) { m_Group = group; }
    void setMeshtide(QObject* meshtide) { m_Meshtide = meshtide; }

private:
    bool m_CallActive = false;
    bool m_ChatActive = false;
    bool m_TeqaCallActive = false;
    bool m_MeshtideActive = false;
    bool m_Group = false;
    Corlen::MediaEngine::Call m_Call;
    QPointer<QObject> m_Contact;
    QPointer<QObject> m_Meshtide;
};

}  // namespace Controllers
}  // namespace Corlen
