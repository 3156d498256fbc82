#pragma once

#include <QMap>

#include "platform/corlen/actions/source.h"

class QAction;
class QMenu;

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Providers {

class Factory;

// The application-wide menu actions.
enum MenuActionId {
    MenuActionAbout = 0,
    MenuActionPreferences = 1,
    MenuActionCallCenter = 2,
    MenuActionIncomingCalls = 3,
    MenuActionOutgoingCalls = 4,
    MenuActionOpenApplication = 5,
    MenuActionAddContact = 6,
    MenuActionRetrieveParkedCallHere = 7,
    MenuActionRetrieveParkedCallOnPhone = 8,
    MenuActionPullCall = 9,
    MenuActionSortByFirstName = 10,
    MenuActionSortByLastName = 11,
    MenuActionShowOfflineContacts = 12,
    MenuActionShowProfilePhotos = 13,
    MenuActionShowStatus = 14,
    MenuActionSignOut = 15,
    MenuActionExit = 16,
    MenuActionHelp = 17,
    MenuActionUpdateEmergencyAddress = 18,
    MenuActionAlwaysOnTop = 19,
    MenuActionCopyGuestJoinLink = 20,
    MenuActionResetGuestJoinLink = 21,
    MenuActionTestCall = 22,
};

// Owns one QAction per menu action id. Least form: the actions and their
// texts; menus, visibility and session updates come with the menus.
class MenuActionProvider : public Corlen::Actions::Source {
    Q_OBJECT
public:
    explicit MenuActionProvider(QObject* parent = nullptr);
    ~MenuActionProvider() override;

    // The macOS provider, the only one the program makes.
    static MenuActionProvider* createMenuActionProvider(QObject* parent);

    QAction* getAction(MenuActionId id) const;
    void showAction(MenuActionId id, bool visible);

    // Refresh the session's actions; null when signed out. Least form: the
    // session is only kept; completed with the menus.
    void updateSessionActions(Corlen::Sessions::SessionManagerBase* session);
    void updateContactActions(Corlen::Sessions::SessionManagerBase* session);
    void setProvidersFactory(Providers::Factory* factory) { m_Factory = factory; }
    Providers::Factory* providersFactory() const { return m_Factory; }
    Corlen::Sessions::SessionManagerBase* session() const { return m_Session; }
    // Control face: the signed-in state of the last menu-bar reset.
    int menubarResets() const { return m_Resets; }
    bool lastMenubarSignedIn() const { return m_LastSignedIn; }

public slots:
    virtual void resetApplicationMenubar(bool signedIn);
    virtual void languageChanged();
    virtual QMenu* getActionsMenu(bool flag) const = 0;
    virtual QMenu* getOptionsMenu() const = 0;
    virtual QMenu* getDockMenu() const;

private:
    QMap<MenuActionId, QAction*> m_Actions;
    Providers::Factory* m_Factory = nullptr;
    Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    int m_Resets = 0;
    bool m_LastSignedIn = false;
};

}  // namespace Providers
