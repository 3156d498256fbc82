#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"

class QMenuBar;

namespace Corlen {
namespace Actions {
class Provider;
}
namespace Contacts {
class Contacts;
}
namespace Controllers {
class CommunicationSession;
}
namespace Data {
class CommsSessionParticipant;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}

namespace QML {
class CommunicationsWindow;
class ContactCard;
class LoginWindow;
class MainWindow;
}  // namespace QML

namespace Utils {

class MenuHandler;
class TextFieldActionsHandler;

namespace Actions {
class ParticipantMenuActions;
}

namespace Menu {
class MenuAdapter;
class MenuItem;
}  // namespace Menu

// Turns menu-bar layouts into menu entries: the one place where the kinds of
// layout items are told apart. It records the entries it made by id, gives
// them their texts, binds them (window and edit commands, the program's own
// actions, session-state votes) and creates the handlers of the dynamic
// sections. The entries belong to their menu models; the store only points
// at them.
class MenuActionStore : public QObject {
    Q_OBJECT
public:
    MenuActionStore(Corlen::Actions::Provider* actionsProvider,
                    Utils::Actions::ParticipantMenuActions* participantActions,
                    Corlen::Controllers::CommunicationSession* session, QObject* parent);
    ~MenuActionStore() override;

    // Building menus.
    Utils::Menu::MenuItem* createMenuItem(const Utils::MenuBarLayout::Item& item,
                                          Utils::Menu::MenuModel* menu);
    void populateMenu(Utils::Menu::MenuItem* menuItem, const Utils::MenuBarLayout::Item& item);
    void populateMenu(Utils::Menu::MenuModel* menu, const Utils::MenuBarLayout::Item& item);
    void connectMenuItem(Utils::Menu::MenuItem* menuItem);
    void connectMenuItem(Providers::MenuActionId id, Utils::Menu::MenuItem* menuItem);
    void connectMenuItem(Utils::MenuBar::ActionId::Value id, Utils::Menu::MenuItem* menuItem);
    void connectMenuItem(Utils::Actions::CommunicationsWindowMenuActions::ActionType type,
                         Utils::Menu::MenuItem* menuItem);
    void connectMainWindowView(Utils::Menu::MenuItem* menuItem, const char* view) const;
    // The entry becomes a check box of that boolean setting.
    void connectMenuItem(Utils::Menu::MenuItem* menuItem, Corlen::Settings::SettingsType scope,
                         const QString& key, bool defaultValue) const;
    // The entry's trigger fires the program's action with that id.
    void connectMenuItem(Utils::Menu::MenuItem* menuItem, Providers::MenuActionId id,
                         Qt::ConnectionType type) const;
    // Binds volume up (or down) to the audio handler; false without one.
    bool handleVolumeLevelMenuItem(Utils::Menu::MenuItem* menuItem, bool up) const;

    // The edit commands act on the current text field, the window commands
    // on the store's window.
    void connectTextFieldAction(Utils::Menu::MenuItem* menuItem,
                                Utils::MenuBar::ActionId::Value id) const;
    void disconnectTextFieldAction(Utils::Menu::MenuItem* menuItem,
                                   Utils::MenuBar::ActionId::Value id) const;
    void connectWindowMenuItem(Utils::Menu::MenuItem* menuItem,
                               Utils::MenuBar::ActionId::Value id) const;
    void disconnectWindowMenuItem(Utils::Menu::MenuItem* menuItem,
                                  Utils::MenuBar::ActionId::Value id) const;
    virtual void setTextFieldActionsHandler(const Utils::TextFieldActionsHandler* handler);

    // Lookups: the entry as recorded, or null.
    Utils::Menu::MenuItem* getMenuItem(Utils::MenuBar::ActionId::Value id) const;
    Utils::Menu::MenuItem* getMenuItem(Utils::MenuBar::MenuId::Value id) const;
    Utils::Menu::MenuItem* getMenuItem(Utils::MenuBar::TextId::Value id) const;
    Utils::Menu::MenuItem* getMenuItem(Corlen::Actions::Action::Id id) const;
    Q_INVOKABLE QObject* getMenuItem(int id) const;
    Q_INVOKABLE QObject* getVoterObject(int id, QObject* context) const;

    // Accessors.
    Utils::MenuHandler* getMenuHandler() const { return m_MenuHandler; }
    Corlen::Actions::Provider* getActionsProvider() const { return m_ActionsProvider; }
    const Providers::Factory* getProvidersFactory() const;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> getContactsManager() const;
    QML::MainWindow* getMainWindow() const;
    QML::CommunicationsWindow* getCommsWindow() const;
    QML::LoginWindow* getLoginWindow() const;
    QML::ContactCard* getContactCard() const;
    Corlen::Data::CommsSessionParticipant* getParticipant() const;

    // Texts.
    void setText(Utils::Menu::MenuItem* menuItem);
    QString getText(Corlen::Actions::Action::Id id, Utils::MenuBar::Context::Value context) const;
    QString getText(Utils::MenuBar::ActionId::Value id) const;
    QString getText(Utils::MenuBar::MenuId::Value id) const;

    // The name of any menu-bar or core id, for logs; empty when none fits.
    static QString idName(int id);

public slots:
    void connectSessionStateWatcher(Utils::SessionStateWatcherEnabler::Type type,
                                    Utils::Menu::MenuItem* menuItem);

protected:
    bool event(QEvent* event) override;

    Utils::MenuHandler* m_MenuHandler = nullptr;
    const Providers::MenuActionProvider* m_MenuActionProvider = nullptr;
    const Corlen::Sessions::SessionManagerBase* m_SessionMgr = nullptr;
    const Utils::TextFieldActionsHandler* m_TextFieldActionsHandler = nullptr;
    const Utils::Actions::CommunicationsWindowMenuActions* m_CommsWindowMenuActions = nullptr;
    Utils::Actions::ParticipantMenuActions* m_ParticipantMenuActions;
    Corlen::Actions::Provider* m_ActionsProvider;
    const Providers::Factory* m_ProvidersFactory = nullptr;
    Corlen::Controllers::CommunicationSession* m_Session;
    QObject* m_Window;
    QList<Utils::MenuBar::Context::Value> m_LayoutContexts;
    // Items live in their menus' models: one that went is null here.
    QHash<int, QPointer<Utils::Menu::MenuItem>> m_MenuItems;
    QHash<Providers::MenuActionId, QPointer<Utils::Menu::MenuItem>> m_ProvidersMenuItems;
    QHash<Utils::SessionStateWatcherEnabler::Type, Utils::SessionStateWatcherEnabler*>
        m_SessionStateWatchers;

private slots:
    void onTextFieldActionsHandlerDestroyed(QObject* handler);

private:
    void populateMenuById(Utils::Menu::MenuModel* menu, const Utils::MenuBarLayout::Item& item);
    void populateAvailability(Utils::Menu::MenuModel* menu);
    void populateDefaultCallType(Utils::Menu::MenuModel* menu,
                                 const Utils::MenuBarLayout::Item& item);
    void voteCallSecurityByCall(Utils::Menu::MenuItem* entry);
    void populateActionGroup(Utils::Menu::MenuModel* menu, const Utils::MenuBarLayout::Item& item);
    void populateCallSettings(Utils::Menu::MenuModel* menu);
    void populateCallPullAndPark(Utils::Menu::MenuModel* menu);
    void populateCallAsExecutive(Utils::Menu::MenuModel* menu);
    void populateVoiceMailActions(Utils::Menu::MenuModel* menu,
                                  const Utils::MenuBarLayout::Item& item);
    void populateCallSecurityLevels(Utils::Menu::MenuModel* menu);
    void populateContactListStyle(Utils::Menu::MenuModel* menu);
    void populateCurrentCommunications(Utils::Menu::MenuModel* menu);
    void populateTransferToExecutive(Utils::Menu::MenuModel* menu);
    void populateTransferConference(Utils::Menu::MenuModel* menu, bool transfer);
    void populateCommsParticipants(Utils::Menu::MenuModel* menu);
    void populateLayout(Utils::Menu::MenuModel* menu, const Utils::MenuBarLayout::Item& item);
    void createLayoutHandler(Utils::Menu::MenuModel* menu, Utils::MenuBar::Context::Value context,
                             const Utils::MenuBarLayout& layout);
    void createCommsContactActionsHandler(Utils::Menu::MenuModel* menu,
                                          const Utils::MenuBarLayout& layout);
    // A parentless QMenu that goes when the model it serves goes.
    static QMenu* createAuxiliaryMenu(Utils::Menu::MenuModel* menu);
    // The store's enabled vote on an entry.
    void vote(Utils::Menu::MenuItem* menuItem, bool enabled) const;
};

// The menu bar of one window: a store over its own copy of a layout that
// builds one model with one entry per top-level menu. The main and login
// windows' handlers also mirror it into a parentless native menu bar and
// become the application handler, which follows the active window and its
// focused text field.
class MenuBarHandler : public MenuActionStore {
    Q_OBJECT
    Q_PROPERTY(Utils::Menu::MenuModel* menuModel READ getMenuModel CONSTANT)
    Q_PROPERTY(uint windowContext READ getWindowContext CONSTANT)
public:
    // The main window's handler, which takes its collaborators from the
    // window's menu handler.
    MenuBarHandler(const Utils::MenuBarLayout& layout, Utils::MenuHandler* menuHandler,
                   QObject* parent);
    // The login window's handler, and the voice-mail section's.
    MenuBarHandler(const Utils::MenuBarLayout& layout, const Providers::MenuActionProvider* provider,
                   const Utils::TextFieldActionsHandler* handler, QObject* parent);
    // A communication window's handler; the communication and its core
    // actions come from the window.
    MenuBarHandler(const Utils::MenuBarLayout& layout,
                   const Corlen::Sessions::SessionManagerBase* sessionMgr,
                   const Providers::MenuActionProvider* provider, const Providers::Factory* factory,
                   const Utils::Actions::CommunicationsWindowMenuActions* commsWindowActions,
                   Utils::Actions::ParticipantMenuActions* participantActions,
                   const Utils::TextFieldActionsHandler* handler, QObject* parent);
    ~MenuBarHandler() override;

    // The application-wide handler, or null while none exists.
    static MenuBarHandler* getApplicationHandler();
    // The handler made last wins.
    static void setApplicationHandler(MenuBarHandler* handler);

    // Builds the menus of the layout into the model given, or into a model
    // of its own (without one); once.
    void createActions(Utils::Menu::MenuModel* model = nullptr);
    // Builds the model, mirrors it into a native menu bar and makes this
    // handler the application's.
    void createMenuBar();
    Utils::Menu::MenuModel* getMenuModel() const { return m_MenuModel; }
    uint getWindowContext() const { return static_cast<uint>(m_Layout.getWindowContext()); }
    // The native menu bar, or null for a handler that is not the
    // application's.
    QMenuBar* getMenuBar() const { return m_MenuBar; }

    const Providers::MenuActionProvider* menuActionProvider() const { return m_MenuActionProvider; }
    const Utils::TextFieldActionsHandler* textFieldActionsHandler() const {
        return m_TextFieldActionsHandler;
    }
    // The window the window commands act on.
    QObject* getWindow() const { return m_Window; }
    // A communication window's menu actions; null for other windows.
    const Utils::Actions::CommunicationsWindowMenuActions* getCommsWindowMenuActions() const {
        return m_CommsWindowMenuActions;
    }

    // An active window becomes the current one with its text-field handler;
    // an inactive one is let go only when it is the current one.
    void setWindowAndTextFieldHandler(QObject* window, const Utils::TextFieldActionsHandler* handler,
                                      bool active);
    // Rebinds the edit commands, even to the same handler.
    void setTextFieldActionsHandler(const Utils::TextFieldActionsHandler* handler) override;

    // The text cut to the limit, with "..." in its last place: the maximum
    // length, or with a reserve the larger of the rest and half the maximum.
    static QString limitTextLength(const QString& text, int maxLength, int reserved);

public slots:
    // The window commands act on the window from now on.
    void setWindow(QObject* window = nullptr);

signals:
    void windowChanged(const QObject* window);

private:
    QMenuBar* m_MenuBar = nullptr;
    Utils::Menu::MenuModel* m_MenuModel = nullptr;
    Utils::MenuBarLayout m_Layout;
    Utils::Menu::MenuAdapter* m_MenuAdapter = nullptr;
};

}  // namespace Utils
