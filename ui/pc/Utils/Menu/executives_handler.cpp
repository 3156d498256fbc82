#include "ui/pc/Utils/Menu/executives_handler.h"

#include <QAbstractItemModel>

#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/utils/property_notifier.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace Utils {

ExecutiveHandlerBase::ExecutiveHandlerBase(const MenuActionStore& store,
                                           const QAbstractItemModel* model, Menu::MenuModel* menu,
                                           QObject* parent)
    : QObject(parent), m_Store(store), m_Model(model), m_Menu(menu) {}

ExecutiveHandler::ExecutiveHandler(const MenuActionStore& store, const QAbstractItemModel* model,
                                   const Corlen::Utils::PropertyNotifier* execContactNotifier,
                                   Menu::MenuModel* menu, QObject* parent)
    : ExecutiveHandlerBase(store, model, menu, parent), m_ExecContactNotifier(execContactNotifier) {}

ExecutiveTransferHandler::ExecutiveTransferHandler(
    const MenuActionStore& store, const QAbstractItemModel* model,
    Corlen::Utils::Const::SharedPointer<Corlen::Contacts::Contacts> contacts,
    const Corlen::Controllers::CommunicationSession* session, Menu::MenuModel* menu,
    QObject* parent)
    : ExecutiveHandlerBase(store, model, menu, parent), m_Contacts(contacts), m_Session(session) {}

}  // namespace Utils
