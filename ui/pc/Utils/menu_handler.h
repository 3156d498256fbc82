/*
 * Serves QML and C++ alike: the interface asks for a menu through the invokable methods and reads
 * four visibility flags through properties that notify. Finished menus leave as a signal, and so
 * do requests such as adding a contact or clearing the history, so their receivers are chosen by
 * whoever connects to them. The provider pointer, the two action sources and the flags are state
 * that outlives a single menu. When a flagged menu hides, control comes back through the protected
 * slot that belongs to its flag.
 */
#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QVariant>

#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/actions_helper.h"

// The types declared here are used below only through pointers, references and template arguments,
// so their names are enough. Code that calls into them must include their full headers.
class QAction;
class QMenu;
class QWidget;

namespace Corlen {
namespace Actions {
class ActionData;
class Provider;
class Source;
class SourceComposite;
}  // namespace Actions
namespace Configuration {
class Config;
}
namespace Contacts {
class Contacts;
class IContact;
class IGroup;
}  // namespace Contacts
namespace Controllers {
class CommsSessionController;
class CommunicationSession;
}  // namespace Controllers
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Providers {
class Factory;
class MenuActionProvider;
}  // namespace Providers

namespace Utils {

class ChatRoomActions;
class CommunicationsWindowManager;
class TextFieldActionsHandler;

// Builds the main window's pop-up menus from one core action provider and
// the program's own entries. Every menu leaves through openMenu() as a new
// parentless QMenu that the window shows and deletes after it hides.
class MenuHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool addMenuVisible READ getAddMenuVisible NOTIFY addMenuVisibleChanged)
    Q_PROPERTY(bool optionsMenuVisible READ getOptionsMenuVisible NOTIFY optionsMenuVisibleChanged)
    Q_PROPERTY(bool activeCommsMenuVisible READ getActiveCommsMenuVisible NOTIFY
                   activeCommsMenuVisibleChanged)
    Q_PROPERTY(bool popUpMenuVisible READ getPopUpMenuVisible NOTIFY popUpMenuVisibleChanged)
public:
    using GroupList = QList<Corlen::Utils::SharedPointer<Corlen::Contacts::IGroup>>;

    MenuHandler(const Corlen::Sessions::SessionManagerBase* session, Providers::Factory* factory,
                Providers::MenuActionProvider* menuActionProvider,
                const Corlen::Configuration::Config* config,
                Corlen::Actions::SourceComposite* activeCommsSource,
                Corlen::Actions::SourceComposite* contactsSource,
                Utils::ChatRoomActions* chatRoomActions,
                Utils::CommunicationsWindowManager* windowManager, QObject* parent);
    // Not defined inline: Contacts is only a declared name at this point, and m_Contacts is
    // released during destruction.
    ~MenuHandler() override;

    bool getAddMenuVisible() const { return m_AddMenuVisible; }
    bool getOptionsMenuVisible() const { return m_OptionsMenuVisible; }
    bool getActiveCommsMenuVisible() const { return m_ActiveCommsMenuVisible; }
    bool getPopUpMenuVisible() const { return m_PopUpMenuVisible; }
    // The setters are neither WRITE functions of the properties nor invokable, so QML can read the
    // flags but cannot change them. Bindings refresh only on the matching Changed signal, so a
    // change that does not emit it leaves the interface with the old value.
    void setAddMenuVisible(bool visible);
    void setOptionsMenuVisible(bool visible);
    void setActiveCommsMenuVisible(bool visible);
    void setPopUpMenuVisible(bool visible);

    void setActionCheckedInMenu(int id, bool checked);

    const Corlen::Sessions::SessionManagerBase* getSession() const { return m_Session; }
    Corlen::Actions::SourceComposite* getContactsSource() const { return m_ContactsSource; }
    Corlen::Actions::SourceComposite* getActiveCommsSource() const { return m_ActiveCommsSource; }
    // Null until a handler has been assigned, since the constructor takes none as a parameter.
    Utils::TextFieldActionsHandler* getTextFieldActionHandler() const { return m_TextFieldHandler; }
    Providers::MenuActionProvider* getMenuActionProvider() const { return m_MenuActionProvider; }
    Providers::Factory* getProvidersFactory() const { return m_Factory; }
    // Returns a shared pointer by value, unlike the raw pointers above, so a caller that keeps the
    // result also keeps a share in the contacts.
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> getContactsManager() const;

    // The program's entries of contact and history menus.
    void addCustomTimeLineActionsToMenu(const Corlen::Actions::Provider& provider, QMenu* menu,
                                        bool newComms, QAction* before);
    void addCustomContactActionsToMenu(const Corlen::Actions::Provider& provider, QMenu* menu,
                                       QAction* before, QFlags<Utils::MenuContext> context);
    void addSingleContactCustomActionsToMenu(const Corlen::Contacts::IContact* contact,
                                             const GroupList& groups, QMenu* menu,
                                             QAction* before);
    void addMultipleContactCustomActionsToMenu(const QList<Corlen::Actions::Source*>& sources,
                                               const GroupList& groups, QMenu* menu,
                                               QAction* before,
                                               QFlags<Utils::MenuContext> context);
    void populateAddRemoveGroupMenus(QList<const Corlen::Contacts::IContact*> contacts,
                                     QMenu* addMenu, QMenu* removeMenu) const;
    // Being static, this overload has no access to the members; the contacts store and the factory
    // come in as arguments, so it can be used without a MenuHandler. Both menus are filled by the
    // one call.
    static void populateAddRemoveGroupMenus(
        Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contactsStore,
        const Providers::Factory* factory, QList<const Corlen::Contacts::IContact*> contacts,
        QMenu* addMenu, QMenu* removeMenu);

    Q_INVOKABLE void showActiveCommsPopupMenu(bool moreButtonClicked = false);
    // The defaults can only be dropped from the right: showPopupMenu(true) sets forHistoryEntry
    // and leaves newComms false, so setting newComms means passing both.
    Q_INVOKABLE void showPopupMenu(bool forHistoryEntry = false, bool newComms = false);
    Q_INVOKABLE void popupGroupMenu(QVariant v);
    Q_INVOKABLE void openSearchFieldMenu();
    Q_INVOKABLE void showBlfContactMenu(QObject* contact);
    Q_INVOKABLE bool getButtonEnabled(int actionId);
    // QML may take ownership of a QObject returned by an invokable method if it has no parent and
    // no ownership set explicitly. The returned action needs one of the two if it must outlive the
    // script that asked for it.
    Q_INVOKABLE QObject* getCommsWindowAction(Corlen::Controllers::CommunicationSession* sess,
                                              int actionId);
    Q_INVOKABLE void showExecutiveCallTransferMenu(Corlen::Controllers::CommunicationSession* session);

    // The menus of the program's own entries.
    Q_INVOKABLE void showAddMenu();
    Q_INVOKABLE void showMyRoomMenu(bool forLeftPaneIcon = false);
    Q_INVOKABLE void showContactsMenu();
    Q_INVOKABLE void showOwnContactMenu(bool showAvailabilityMenu);
    Q_INVOKABLE void showChatRoomMenu(QString roomJid, QString roomName);
    Q_INVOKABLE void showOptionsMenu();
    Q_INVOKABLE void showHistoryMenu();
    // "Add Room", or null where rooms may not be created from a menu.
    QAction* createAddRoomAction(QObject* parent) const;

signals:
    void openMenu(QMenu* menu);
    void addMenuVisibleChanged();
    void optionsMenuVisibleChanged();
    void activeCommsMenuVisibleChanged();
    void popUpMenuVisibleChanged();
    // The data travels by non-const reference, so a receiver can alter what the emitter still
    // holds. Connect it directly: a queued connection cannot store such an argument. The same
    // holds for menuActionTriggered().
    void commActionTriggered(Corlen::Actions::ActionData& data);
    void startMyRoom();
    void copyMyRoomInvitation();
    void emailMyRoomInvitation();
    void changeAvatarTriggered();
    void clearAvatarTriggered();
    void addContactTriggered();
    void removeContactsTriggered();
    void addGroupTriggered();
    // Carries the group's id but not the contacts, so the receiver has to work out for itself
    // which contacts are meant. The same goes for removeContactsFromGroup().
    void addContactsToGroup(int groupId);
    void removeContactsFromGroup(int groupId);
    void clearMissedHistory();
    void clearMissedChats();
    void clearMissedCalls();
    void clearUnreadVoiceMails();
    void deleteVoiceMails();
    // The history menu's "Clear History".
    void clearHistory();
    void menuActionTriggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source);

protected slots:
    void addMenuAboutToHide();
    void optionsMenuAboutToHide();
    void activeCommsMenuAboutToHide();
    void popUpMenuAboutToHide();
    // This slot and the next take no group id, although the signals of similar name carry one, so
    // the id cannot come from the parameter list.
    void addContactsToGroupTriggered();
    void removeContactsFromGroupTriggered();

private:
    void setAcceptedActions(bool activeComms);
    void showMixedPopupMenu();
    QList<QAction*> createCustomCommsActions(const Corlen::Controllers::CommunicationSession* session,
                                             QWidget* parent, bool moreButtonClicked);
    Utils::ActionsHelper helper() const;
    // Points the provider at the source, with or without the session watcher.
    void prepareProvider(bool activeComms, Corlen::Actions::Source* source, bool watcher);
    // Hands a flagged menu over: its slot on aboutToHide(), the flag set.
    void handOver(QMenu* menu, const char* aboutToHideSlot, void (MenuHandler::*setFlag)(bool));

    // Members are initialised in the order declared here, whatever order the constructor writes.
    // m_Provider comes before m_Factory, for example, so its initialiser must not read m_Factory.
    const Corlen::Sessions::SessionManagerBase* m_Session;
    Corlen::Actions::Provider* m_Provider = nullptr;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Providers::Factory* m_Factory;
    Corlen::Controllers::CommsSessionController* m_Controller = nullptr;
    const Corlen::Configuration::Config* m_Config;
    Corlen::Actions::SourceComposite* m_ContactsSource;
    Corlen::Actions::SourceComposite* m_ActiveCommsSource;
    Utils::TextFieldActionsHandler* m_TextFieldHandler = nullptr;
    Utils::ChatRoomActions* m_ChatRoomActions;
    Providers::MenuActionProvider* m_MenuActionProvider;
    // All four flags start false, so bindings evaluated before the first menu see every menu as
    // closed.
    bool m_AddMenuVisible = false;
    bool m_OptionsMenuVisible = false;
    bool m_ActiveCommsMenuVisible = false;
    bool m_PopUpMenuVisible = false;
    Utils::CommunicationsWindowManager* m_CommsWindowManager;
};

}  // namespace Utils
