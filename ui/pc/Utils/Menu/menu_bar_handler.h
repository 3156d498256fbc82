#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace Corlen {
namespace Actions {
class Provider;
}
namespace Contacts {
class Contacts;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Providers {
class Factory;
class MenuActionProvider;
}  // namespace Providers

namespace Utils {

class MenuHandler;
class TextFieldActionsHandler;
namespace Actions {
class CommunicationsWindowMenuActions;
class ParticipantMenuActions;
}  // namespace Actions

namespace Menu {
class MenuItem;
}  // namespace Menu

// A window's menu bar, and the application-wide one. Least form: it
// records which window and text-field handler it was told of, and its menu
// model stays empty; completed with the menu bar.
class MenuBarHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(Utils::Menu::MenuModel* menuModel READ getMenuModel CONSTANT)
    Q_PROPERTY(uint windowContext READ getWindowContext CONSTANT)
public:
    // The first handler made this way becomes the application's while it
    // lives.
    explicit MenuBarHandler(QObject* parent = nullptr);
    // A window's handler over its layout (the login window's form).
    MenuBarHandler(const Utils::MenuBarLayout& layout, const Providers::MenuActionProvider* provider,
                   const Utils::TextFieldActionsHandler* handler, QObject* parent);
    // A communication window's handler: its own entries come from the
    // window's menu actions and its participant actions.
    MenuBarHandler(const Utils::MenuBarLayout& layout,
                   const Corlen::Sessions::SessionManagerBase* manager,
                   const Providers::MenuActionProvider* provider, const Providers::Factory* factory,
                   Utils::Actions::CommunicationsWindowMenuActions* windowActions,
                   Utils::Actions::ParticipantMenuActions* participantActions,
                   const Utils::TextFieldActionsHandler* handler, QObject* window);
    ~MenuBarHandler() override;

    // Creates the entries' actions, into the model when one is given.
    // Least form: counts the calls.
    void createActions(Utils::Menu::MenuModel* model = nullptr);

    // The application-wide handler, or null while none exists.
    static MenuBarHandler* getApplicationHandler();
    // The handler made last wins.
    static void setApplicationHandler(MenuBarHandler* handler);

    // Builds the menu model and makes this handler the application's.
    void createMenuBar();
    Utils::Menu::MenuModel* getMenuModel() const { return m_MenuModel; }
    uint getWindowContext() const { return static_cast<uint>(m_Layout.getWindowContext()); }
    // The voter of an entry for `item`; null while no entry exists.
    Q_INVOKABLE QObject* getVoterObject(int id, QObject* item);

    const Providers::MenuActionProvider* menuActionProvider() const { return m_MenuActionProvider; }
    const Utils::TextFieldActionsHandler* textFieldActionsHandler() const {
        return m_TextFieldHandler;
    }

    // With `active`, the window becomes the menu bar's current window and the
    // handler the target of its edit actions.
    void setWindowAndTextFieldHandler(QObject* window, const Utils::TextFieldActionsHandler* handler,
                                      bool active);

    // The text cut to the limit, with "..." in its last place: the maximum
    // length, or with another text of `other` characters beside it the
    // larger of the rest and half the maximum.
    static QString limitTextLength(const QString& text, int maxLength, int other);

    // Control face of the least form.
    struct Report {
        QPointer<QObject> window;
        const Utils::TextFieldActionsHandler* handler;
        bool active;
    };
    QList<Report> reports() const { return m_Reports; }
    int createActionsCount() const { return m_CreateActionsCount; }
    Utils::Actions::CommunicationsWindowMenuActions* windowMenuActions() const {
        return m_WindowActions;
    }

private:
    Utils::Menu::MenuModel* m_MenuModel = nullptr;
    Utils::MenuBarLayout m_Layout;
    const Providers::MenuActionProvider* m_MenuActionProvider = nullptr;
    const Utils::TextFieldActionsHandler* m_TextFieldHandler = nullptr;
    QList<Report> m_Reports;
    const Corlen::Sessions::SessionManagerBase* m_Manager = nullptr;
    const Providers::Factory* m_Factory = nullptr;
    // Owned by the window, which deletes them before this handler.
    Utils::Actions::CommunicationsWindowMenuActions* m_WindowActions = nullptr;
    Utils::Actions::ParticipantMenuActions* m_ParticipantActions = nullptr;
    int m_CreateActionsCount = 0;
};

// The menu bar's store of entries and the collaborators their handlers
// reach. Least form: it makes the entries of the layouts it is given and
// keeps them by id; completed with the menu bar.
class MenuActionStore : public QObject {
    Q_OBJECT
public:
    MenuActionStore(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                    Providers::Factory* factory, Corlen::Actions::Provider* provider,
                    Utils::MenuHandler* menuHandler, QObject* parent = nullptr);
    ~MenuActionStore() override;

    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> getContactsManager() const {
        return m_Contacts;
    }
    Providers::Factory* getProvidersFactory() const { return m_Factory; }
    Corlen::Actions::Provider* getActionsProvider() const { return m_Provider; }
    Utils::MenuHandler* getMenuHandler() const { return m_MenuHandler; }

    Utils::Menu::MenuItem* getMenuItem(Corlen::Actions::Action::Id id) const;
    Utils::Menu::MenuItem* getMenuItem(Utils::MenuBar::ActionId::Value id) const;
    Utils::Menu::MenuItem* getMenuItem(Utils::MenuBar::MenuId::Value id) const;
    Utils::Menu::MenuItem* getMenuItem(Utils::MenuBar::TextId::Value id) const;

    // Control face: the entries of the layout, in a model the store owns.
    Utils::Menu::MenuModel* addLayout(const Utils::MenuBarLayout& layout);
    void announceWindow(const QObject* window) { emit windowChanged(window); }

signals:
    void windowChanged(const QObject* window);

private:
    Utils::Menu::MenuItem* find(Utils::MenuBar::ItemType::Value type, int id) const;
    void addItems(const QList<Utils::MenuBarLayout::Item>& items, Utils::Menu::MenuModel* model);

    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Providers::Factory* m_Factory;
    Corlen::Actions::Provider* m_Provider;
    Utils::MenuHandler* m_MenuHandler;
    QHash<QPair<int, int>, QPointer<Utils::Menu::MenuItem>> m_Items;
};

}  // namespace Utils
