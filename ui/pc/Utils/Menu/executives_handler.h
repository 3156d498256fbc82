#pragma once

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QPointer>

#include "platform/corlen/utils/shared_pointer.h"

class QAbstractItemModel;

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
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
class MenuItem;
class MenuModel;
}  // namespace Menu

// A menu section of one entry per row of the user's executives model, kept
// in step with its rows. The first fill runs on the turn after
// construction, once the derived section can make its entries.
class ExecutiveHandlerBase : public QObject {
    Q_OBJECT
public:
    // An executive contact and its entry.
    using ObjectMenuItemPair = QPair<QPointer<const QObject>, QPointer<Utils::Menu::MenuItem>>;

    ExecutiveHandlerBase(const Utils::MenuActionStore& store, const QAbstractItemModel* model,
                         Utils::Menu::MenuModel* menu, QObject* parent);

    Utils::Menu::MenuItem* getMenuItem(const Corlen::Contacts::IContact* contact) const;
    QList<Utils::Menu::MenuItem*> getMenuItems() const;
    const Utils::MenuActionStore& getActionStore() const { return m_ActionStore; }
    const QAbstractItemModel* getModel() const { return m_Model; }
    Utils::Menu::MenuModel* getMenu() const { return m_Menu; }
    const QList<ObjectMenuItemPair>& getObjectMenuItemList() const { return m_ObjectMenuItemList; }

public slots:
    void onRowsInserted(const QModelIndex& parent, int start, int end);
    void onRowsRemoved(const QModelIndex& parent, int start, int end);
    virtual void onModelReset();

protected slots:
    // The entry of a new row, placed in the menu; null for none.
    virtual Utils::Menu::MenuItem* createMenuItem(const Corlen::Contacts::IContact* contact,
                                                  int row) = 0;
    // Runs after every change of the rows.
    virtual void modelUpdated() = 0;

private:
    const Corlen::Contacts::IContact* contactAt(int row) const;

    const Utils::MenuActionStore& m_ActionStore;
    QPointer<const QAbstractItemModel> m_Model;
    QPointer<Utils::Menu::MenuModel> m_Menu;
    QList<ObjectMenuItemPair> m_ObjectMenuItemList;
};

// Calling as one of the executives: checkable entries below the "Call As:"
// label, the executive the main window calls as checked, each entry
// carrying its contact's id.
class ExecutiveHandler : public ExecutiveHandlerBase {
    Q_OBJECT
public:
    ExecutiveHandler(const Utils::MenuActionStore& store, const QAbstractItemModel* model,
                     const Corlen::Utils::PropertyNotifier* execContactNotifier,
                     Utils::Menu::MenuModel* menu, QObject* parent);
    ~ExecutiveHandler() override;

    const Corlen::Utils::PropertyNotifier* getExecContactNotifier() const {
        return m_ExecContactNotifier;
    }
    void setExecutiveLabelText();

public slots:
    void onModelReset() override;
    void onExecutiveContactChanged(QObject* contact);
    void onContactIdChanged();

protected:
    bool event(QEvent* event) override;

protected slots:
    Utils::Menu::MenuItem* createMenuItem(const Corlen::Contacts::IContact* contact,
                                          int row) override;
    void modelUpdated() override;

private:
    QPointer<const Corlen::Utils::PropertyNotifier> m_ExecContactNotifier;
};

// Transferring the communication's executive call to another of the
// executives; shown only during an executive call, without the call's own
// executive.
class ExecutiveTransferHandler : public ExecutiveHandlerBase {
    Q_OBJECT
public:
    ExecutiveTransferHandler(const Utils::MenuActionStore& store, const QAbstractItemModel* model,
                             Corlen::Utils::Const::SharedPointer<Corlen::Contacts::Contacts> contacts,
                             const Corlen::Controllers::CommunicationSession* session,
                             Utils::Menu::MenuModel* menu, QObject* parent);
    ~ExecutiveTransferHandler() override;

    Corlen::Utils::Const::SharedPointer<Corlen::Contacts::Contacts> getContacts() const {
        return m_Contacts;
    }
    const Corlen::Controllers::CommunicationSession* getSession() const { return m_Session; }

protected slots:
    Utils::Menu::MenuItem* createMenuItem(const Corlen::Contacts::IContact* contact,
                                          int row) override;
    void modelUpdated() override;

private:
    QPointer<const Corlen::Controllers::CommunicationSession> m_Session;
    Corlen::Utils::Const::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
};

}  // namespace Utils
