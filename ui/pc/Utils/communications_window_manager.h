#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include "ovra/core/refcount.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/Settings/settings_model.h"

namespace QML {
class CommunicationsWindow;
}

class NotificationManager;

namespace Corlen {
namespace Actions {
class Provider;
}
namespace Controllers {
class ChatInterface;
class CommunicationSession;
}  // namespace Controllers
namespace Models {
class SmileysPtr;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Preferences {
class Watcher;
}

namespace Providers {
class Factory;
}

namespace Utils {
class WindowManagerCallHelper;
class WindowManagerChatHelper;
namespace Actions {
class CommunicationsWindowMenuActions;
}

// Routes every communication session of the core to its notification and
// its one communication window: creates the window, follows the session's
// state to feed and raise it, and deletes it when the session goes. Keeps
// the voice-mail contact and answers the look-ups of menus and windows.
class CommunicationsWindowManager : public QObject {
    Q_OBJECT
public:
    CommunicationsWindowManager(NotificationManager* notificationManager,
                                Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                                const Preferences::Watcher* watcher);
    // Deletes the remaining windows, newest first, then the voice-mail
    // contact.
    ~CommunicationsWindowManager() override;

    // False only without a session manager; then no session is routed.
    bool Initialize(Corlen::Sessions::SessionManagerBase* session, const Providers::Factory* factory,
                    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys);

    WindowManagerCallHelper* getCallHelper() const { return m_CallHelper; }
    WindowManagerChatHelper* getChatHelper() const { return m_ChatHelper; }
    QML::CommunicationsWindow* getCommunicationWindow(
        const Corlen::Controllers::CommunicationSession* session) const;
    QML::CommunicationsWindow* getCommunicationWindow(int callId) const;
    // The manager's windows, then those the test seam added.
    QList<QML::CommunicationsWindow*> getCommunicationWindows() const;
    // The menu actions of the session's window, or null without a window.
    Utils::Actions::CommunicationsWindowMenuActions* getCommunicationWindowActions(
        const Corlen::Controllers::CommunicationSession* session) const;
    bool IsCommsWindowOnTop() const;
    // The voice-mail box as a contact whose actions call it, or null.
    Corlen::Actions::Source* getMWIContact() const;
    // Shows the call's hidden window only when asked and the audio-call
    // window flag allows; true when the window is shown.
    bool ensureCommunicationControlsAreVisible(int callId, bool showHidden);
    // Whether the call has a visible window.
    bool ensureCommunicationControlsAreVisible(int callId) const;

    const Corlen::Sessions::SessionManagerBase* session() const { return m_Session; }
    const Providers::Factory* factory() const { return m_Factory; }

    // Test seams: helpers that take the place of the manager's own (which
    // are deleted), before Initialize; the manager does not own them.
    void setHelpers(WindowManagerCallHelper* callHelper, WindowManagerChatHelper* chatHelper);
    // A window made elsewhere that the manager's look-ups find; the window
    // actions of a session without a window of the manager.
    void addCommunicationWindow(QML::CommunicationsWindow* window);
    void setCommunicationWindowActions(const Corlen::Controllers::CommunicationSession* session,
                                       Utils::Actions::CommunicationsWindowMenuActions* actions);
    // A voice-mail contact made elsewhere, while none is configured.
    void setMWIContact(Corlen::Actions::Source* contact) { m_OtherMWIContact = contact; }
signals:
    void primarySortFieldChanged();
    void startFileTransfer(Corlen::Controllers::ChatInterface* chat, QString path);
    void openPreferences(Utils::Settings::SettingsPageType::Value page,
                         Utils::Settings::SettingsSectionType::Value section =
                             Utils::Settings::SettingsSectionType::Invalid,
                         Utils::Settings::SettingsItemTextId::Value item =
                             Utils::Settings::SettingsItemTextId::Invalid);

public slots:
    void closeLastSessionWithChatOnly();
    void sessionCreated(Corlen::Controllers::CommunicationSession* session, bool incoming);
    void sessionStateChanged(Corlen::Controllers::CommunicationSession* session, uint oldState,
                             uint newState, bool incoming, bool transferred);
    void createCommsWindow(Corlen::Controllers::CommunicationSession* session);
    void showCommsWindow(Corlen::Controllers::CommunicationSession* session);
    void onAssociatedFirstCallChanged();
    void comWindowDestroyed();
    void sessionDestroyed();
    void addParticipant(Corlen::Controllers::CommunicationSession* session, QString uri, int contactId);
    void checkShareAutoAccept(Corlen::Controllers::CommunicationSession* session, bool& allowAutoAccept);
    void displayGuestNotification(Corlen::Controllers::CommunicationSession* session,
                                  Corlen::Contacts::ContactPtr contact);
    void destroyGuestNotification(Corlen::Controllers::CommunicationSession* session,
                                  Corlen::Contacts::ContactPtr contact);

private slots:
    void onStyleChanged();

public slots:
    void checkVoiceMails();
    // Shows and activates the windows whose alert is pending.
    virtual void showCommsWindowsWithPendingAlert();

private:
    void setUpVoiceMail();
    void showNotification(Corlen::Controllers::CommunicationSession* session);
    void connectWindow(QML::CommunicationsWindow* window, Corlen::Controllers::CommunicationSession* session);
    // The audio-call window and outgoing-window flags of the configuration.
    bool configFlag(int attribute) const;
    // Whether an outgoing session's window comes forward by itself.
    bool outgoingComesForward(const Corlen::Controllers::CommunicationSession* session) const;

    QList<QML::CommunicationsWindow*> m_Windows;
    const Providers::Factory* m_Factory = nullptr;
    NotificationManager* m_NotificationManager;
    Corlen::Actions::Source* m_MWIContact = nullptr;  // owned
    Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    WindowManagerChatHelper* m_ChatHelper;
    WindowManagerCallHelper* m_CallHelper;
    Corlen::Actions::Provider* m_VoiceMailProvider = nullptr;
    // What the test seams put in.
    QList<QPointer<QML::CommunicationsWindow>> m_OtherWindows;
    QHash<const QObject*, QPointer<Utils::Actions::CommunicationsWindowMenuActions>> m_OtherWindowActions;
    QPointer<Corlen::Actions::Source> m_OtherMWIContact;
};

}  // namespace Utils
