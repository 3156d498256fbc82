#pragma once

#include <QObject>
#include <QPointer>

#include "platform/corlen/utils/shared_pointer.h"

class QAbstractItemModel;

namespace Corlen {
namespace Contacts {
class Contacts;
}
namespace Controllers {
class CommunicationSession;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}

namespace Utils {

namespace Actions {
class ParticipantMenuActions;
}
namespace Menu {
class MenuModel;
}

// A communication's participants, one sub-menu each. Least form: it keeps
// what it was given; completed with the section.
class CommsParticipantsHandler : public QObject {
    Q_OBJECT
public:
    CommsParticipantsHandler(Utils::Menu::MenuModel* menu, QAbstractItemModel* participants,
                             Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             const Providers::Factory* factory,
                             Utils::Actions::ParticipantMenuActions* actions,
                             Corlen::Controllers::CommunicationSession* session, QObject* parent);

    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    QAbstractItemModel* getParticipants() const { return m_Participants; }
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> getContacts() const {
        return m_Contacts;
    }
    const Providers::Factory* getFactory() const { return m_Factory; }
    Utils::Actions::ParticipantMenuActions* getActions() const { return m_Actions; }
    Corlen::Controllers::CommunicationSession* getSession() const { return m_Session; }

private:
    QPointer<Utils::Menu::MenuModel> m_Menu;
    QPointer<QAbstractItemModel> m_Participants;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    const Providers::Factory* m_Factory;
    Utils::Actions::ParticipantMenuActions* m_Actions;
    QPointer<Corlen::Controllers::CommunicationSession> m_Session;
};

}  // namespace Utils
