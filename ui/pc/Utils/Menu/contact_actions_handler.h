#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"

namespace Corlen {
namespace Actions {
class Provider;
class Source;
class SourceComposite;
}  // namespace Actions
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Utils {
class PropertyNotifier;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}

namespace Utils {

class MenuActionStore;

namespace Menu {
class MenuItem;
}

// Binds the entries of one menu section to the actions a provider offers
// for the current contacts: each entry follows its action's enabled state,
// entries without an action are disabled and hidden, calling entries get a
// sub-menu with one entry per number, and the group sub-menus are filled.
class ContactActionsHandler : public QObject {
    Q_OBJECT
public:
    enum Context { EPlainContact = 0, ERoom = 1, EGroupChat = 2, EMixed = 3 };
    Q_ENUM(Context)

    // Uses the store's provider, or one of its own that follows the main
    // window's contact selection.
    ContactActionsHandler(const Utils::MenuActionStore& store, const Utils::MenuBarLayout& layout,
                          QObject* parent);
    // Follows the given source with a provider of its own.
    ContactActionsHandler(const Utils::MenuActionStore& store, const Utils::MenuBarLayout& layout,
                          Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                          const Providers::Factory* factory, QObject* source, QObject* parent);
    ~ContactActionsHandler() override;

    void setConnectActions(bool connect) { m_ConnectActions = connect; }
    bool getConnectActions() const { return m_ConnectActions; }

    QList<Corlen::Actions::Source*> getSources() const;
    QPair<const Corlen::Contacts::IContact*, Context> getContext(
        const Corlen::Actions::Source* source) const;
    bool checkOnlyContactsInContext() const;
    bool checkContactsAreEditable() const;

    // Binds (or only unbinds) the entry to the provider's action of that id.
    bool connectMenuItem(Utils::Menu::MenuItem* item, Corlen::Actions::Action::Id id,
                         bool connect);

public slots:
    void onSourceChanged(QObject* source);
    void onActionsChanged();
    void onGroupsModified();
    void onContactDestroyed(QObject* contact);

protected slots:
    virtual void setUpMenuItems(bool onlyGroupMenus);
    virtual bool handleContext(
        const QPair<const Corlen::Contacts::IContact*, Utils::ContactActionsHandler::Context>&
            context);

protected:
    bool event(QEvent* e) override;
    void subscribeToLanguageChange(QObject* parent);
    void scheduleSetUp();

    const Utils::MenuActionStore& m_Store;
    Utils::MenuBarLayout m_Layout;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_ContactsManager;
    const Providers::Factory* m_ProvidersFactory = nullptr;
    Corlen::Actions::Provider* m_OwnActionsProvider = nullptr;
    QPointer<Corlen::Actions::Provider> m_ActionsProvider;
    bool m_ConnectActions = true;
    QList<const Corlen::Contacts::IContact*> m_Contacts;
    QSet<int> m_ExcludedIds;

private:
    void bindActionItem(const Utils::MenuBarLayout::Item& item);
    void setUpGroupMenus(Utils::Menu::MenuItem* addToGroup, Utils::Menu::MenuItem* removeFromGroup);
    void setUpSubMenu(Utils::Menu::MenuItem* item, Corlen::Actions::Action* action);
};

// The section of the main-window selection: it follows the window that
// became active and names the selection in a text entry.
class SelectionActionsHandler : public ContactActionsHandler {
    Q_OBJECT
    Q_PROPERTY(QString selectionAsString READ getSelectionAsString NOTIFY selectionAsStringChanged)
public:
    SelectionActionsHandler(const Utils::MenuActionStore& store, const Utils::MenuBarLayout& layout,
                            QObject* parent);
    ~SelectionActionsHandler() override;

    QString getSelectionAsString() const;

public slots:
    void onWindowChanged(const QObject* window);

signals:
    void selectionAsStringChanged();

protected:
    void setUpMenuItems(bool onlyGroupMenus) override;
    bool handleContext(
        const QPair<const Corlen::Contacts::IContact*, Utils::ContactActionsHandler::Context>&
            context) override;
    bool event(QEvent* e) override;

private:
    QPointer<Corlen::Actions::SourceComposite> m_ActiveCommsSource;
    QList<QSharedPointer<Corlen::Utils::PropertyNotifier>> m_NameNotifiers;
};

}  // namespace Utils
