#pragma once

#include <QList>
#include <QMap>
#include <QPointer>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"

class QAction;
class QMenu;

namespace Corlen {
namespace Actions {
class Enabler;
class Provider;
}  // namespace Actions
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Providers {

class Factory;

// The program's own application-level actions.
enum MenuActionId {
    MenuAbout = 0,
    MenuPreferences = 1,
    MenuCallCenter = 2,
    MenuIncomingCalls = 3,
    MenuOutgoingCalls = 4,
    MenuOpenApplication = 5,
    MenuAddContact = 6,
    MenuRetrieveParkedCall = 7,
    MenuRetrieveParkedCallWithPhone = 8,
    MenuPullCall = 9,
    MenuSortByFirstName = 10,
    MenuSortByLastName = 11,
    MenuShowOfflineContacts = 12,
    MenuShowProfilePhotos = 13,
    MenuShowStatus = 14,
    MenuSignOut = 15,
    MenuExit = 16,
    MenuHelp = 17,
    MenuUpdateEmergencyAddress = 18,
    MenuAlwaysOnTop = 19,
    MenuCopyGuestJoinLink = 20,
    MenuResetGuestJoinLink = 21,
    MenuTestCall = 22,
};

// Owns one QAction per MenuActionId, so one action stands behind every place
// an application entry shows (menu bar, dock, pop-ups). Decides their
// visibility from the configuration and the session's services, gives them
// their texts, links some to the core's actions (it is their source) and
// builds the Sort Contacts menu and the call-park entries. The platform
// subclass arranges the actions into menus.
class MenuActionProvider : public Corlen::Actions::Source {
    Q_OBJECT
public:
    explicit MenuActionProvider(QObject* parent = nullptr);
    ~MenuActionProvider() override;

    // The platform provider, the only one the program makes.
    static MenuActionProvider* createMenuActionProvider(QObject* parent);

    // Replaces (and deletes) what was stored under the id.
    QAction* addAction(MenuActionId id, QAction* action);
    QAction* addAction(MenuActionId id);
    bool removeAction(MenuActionId id);
    QAction* getAction(MenuActionId id) const;
    void showAction(MenuActionId id, bool visible);

    // The session's refresh, in this order; null when signed out.
    void updateSessionActions(Corlen::Sessions::SessionManagerBase* manager);
    void updateContactActions(Corlen::Sessions::SessionManagerBase* manager);
    void setProvidersFactory(Providers::Factory* factory);

    void updateLanguageSpecificMenuItems();
    void setActionTexts();
    QString getActionText(int id) const;

    // Fills (or makes, titled "Sort Contacts") the Sort Contacts menu; one
    // made without menu and parent deletes itself once it hides.
    QMenu* getSortContactsMenuItems(QMenu* menu, QMenu* parent) const;
    QMenu* addContactActions(QMenu* menu, QMenu* parent) const;
    void addCallParkAndPullActions(QMenu* menu, QMenu* subMenu) const;
    const Corlen::Actions::Enabler* getDefaultEmailAppEnabler() const {
        return m_DefaultEmailAppEnabler;
    }

    // How long a guest join request waits for the server's reply.
    static int guestReplyTimeoutMs();
    static void setGuestReplyTimeoutMs(int ms);

public slots:
    QList<Corlen::Actions::ActionData> getActions() const override;
    int getSourceType() const override;
    virtual void resetApplicationMenubar(bool sessionActive);
    virtual void languageChanged();
    virtual QMenu* getActionsMenu(bool flag) const = 0;
    virtual QMenu* getOptionsMenu() const = 0;
    virtual QMenu* getDockMenu() const;

    void waitForInvitation(const QString& room);
    void invitationReady(const QString& room, const QString& invitation);
    void releaseCopyInvitation();
    void enableGuestActions(bool enabled);
    void showCallCenterAction(bool assigned);

private:
    bool bothRetrieveEntriesShown() const;

    QMap<MenuActionId, QAction*> m_Actions;
    const QList<Corlen::Actions::Action::Id> m_Accepted;
    QPointer<Corlen::Actions::Provider> m_CoreProvider;
    QPointer<const Corlen::Actions::Enabler> m_DefaultEmailAppEnabler;
};

}  // namespace Providers
