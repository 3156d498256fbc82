#include "ui/pc/Utils/Menu/comms_participants_handler.h"

#include <QAbstractItemModel>

#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/controllers/communication_session.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace Utils {

CommsParticipantsHandler::CommsParticipantsHandler(
    Menu::MenuModel* menu, QAbstractItemModel* participants,
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
    const Providers::Factory* factory, Actions::ParticipantMenuActions* actions,
    Corlen::Controllers::CommunicationSession* session, QObject* parent)
    : QObject(parent),
      m_Menu(menu),
      m_Participants(participants),
      m_Contacts(contacts),
      m_Factory(factory),
      m_Actions(actions),
      m_Session(session) {}

}  // namespace Utils
