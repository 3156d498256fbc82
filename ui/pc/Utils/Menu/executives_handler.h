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
namespace Utils {
class PropertyNotifier;
}
}  // namespace Corlen

namespace Utils {

class MenuActionStore;

namespace Menu {
class MenuModel;
}

// A menu section of one entry per executive of the user. Least form: the
// sections keep what they were given; completed with the executive
// sections.
class ExecutiveHandlerBase : public QObject {
    Q_OBJECT
public:
    ExecutiveHandlerBase(const Utils::MenuActionStore& store, const QAbstractItemModel* model,
                         Utils::Menu::MenuModel* menu, QObject* parent);

    const Utils::MenuActionStore& getStore() const { return m_Store; }
    const QAbstractItemModel* getModel() const { return m_Model; }
    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }

private:
    const Utils::MenuActionStore& m_Store;
    QPointer<const QAbstractItemModel> m_Model;
    QPointer<Utils::Menu::MenuModel> m_Menu;
};

// Calling as one of the executives.
class ExecutiveHandler : public ExecutiveHandlerBase {
    Q_OBJECT
public:
    ExecutiveHandler(const Utils::MenuActionStore& store, const QAbstractItemModel* model,
                     const Corlen::Utils::PropertyNotifier* execContactNotifier,
                     Utils::Menu::MenuModel* menu, QObject* parent);

    const Corlen::Utils::PropertyNotifier* getExecContactNotifier() const {
        return m_ExecContactNotifier;
    }

private:
    QPointer<const Corlen::Utils::PropertyNotifier> m_ExecContactNotifier;
};

// Transferring the communication's executive call to one of the executives.
class ExecutiveTransferHandler : public ExecutiveHandlerBase {
    Q_OBJECT
public:
    ExecutiveTransferHandler(const Utils::MenuActionStore& store, const QAbstractItemModel* model,
                             Corlen::Utils::Const::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             const Corlen::Controllers::CommunicationSession* session,
                             Utils::Menu::MenuModel* menu, QObject* parent);

    Corlen::Utils::Const::SharedPointer<Corlen::Contacts::Contacts> getContacts() const {
        return m_Contacts;
    }
    const Corlen::Controllers::CommunicationSession* getSession() const { return m_Session; }

private:
    Corlen::Utils::Const::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    QPointer<const Corlen::Controllers::CommunicationSession> m_Session;
};

}  // namespace Utils
