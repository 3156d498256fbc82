#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "ovra/core/refcount.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "ui/pc/Utils/Settings/settings_model.h"

namespace QML {
class CommunicationsWindow;
}

class NotificationManager;

namespace Corlen {
namespace Contacts {
class Contacts;
}
namespace Controllers {
class ChatInterface;
class CommunicationSession;
}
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
namespace Actions {
class CommunicationsWindowMenuActions;
}

// Owner of the session's communication windows. Least form: it exists for
// the session and records its set-up; completed with the communication
// windows.
class CommunicationsWindowManager : public QObject {
    Q_OBJECT
public:
    CommunicationsWindowManager(NotificationManager* notifications,
                                Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                                const Preferences::Watcher& watcher);
    ~CommunicationsWindowManager() override;

    void Initialize(Corlen::Sessions::SessionManagerBase* session, const Providers::Factory* factory,
                    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys);

    bool IsCommsWindowOnTop() const { return false; }
    // No window exists for any call yet.
    bool ensureCommunicationControlsAreVisible(int callId, bool accepted) const;
    bool ensureCommunicationControlsAreVisible(int callId) const;

    // The actions of the session's window, or null without a window.
    Utils::Actions::CommunicationsWindowMenuActions* getCommunicationWindowActions(
        const Corlen::Controllers::CommunicationSession* session) const;
    // The open window of the session, or null.
    QML::CommunicationsWindow* getCommunicationWindow(
        const Corlen::Controllers::CommunicationSession* session) const;
    // Control face of the least form: a window the manager holds open.
    void addCommunicationWindow(QML::CommunicationsWindow* window);
    // Control face of the least form: the window actions of a session.
    void setCommunicationWindowActions(const Corlen::Controllers::CommunicationSession* session,
                                       Utils::Actions::CommunicationsWindowMenuActions* actions);

    WindowManagerCallHelper* getCallHelper() const { return m_CallHelper; }
    // The voice-mail box as a contact whose actions call it, or null.
    // Least form: set through the control face; completed with the voice
    // mail of the communication windows.
    Corlen::Actions::Source* getMWIContact() const { return m_MWIContact; }
    void setMWIContact(Corlen::Actions::Source* contact) { m_MWIContact = contact; }

    const Corlen::Sessions::SessionManagerBase* session() const { return m_Session; }
    const Providers::Factory* factory() const { return m_Factory; }

public slots:
    void closeLastSessionWithChatOnly() {}
    void checkVoiceMails() {}

signals:
    void openPreferences(Utils::Settings::SettingsPageType::Value page,
                         Utils::Settings::SettingsSectionType::Value section =
                             Utils::Settings::SettingsSectionType::Invalid,
                         Utils::Settings::SettingsItemTextId::Value item =
                             Utils::Settings::SettingsItemTextId::Invalid);
    // A window asks for a file to be sent in a chat.
    void startFileTransfer(Corlen::Controllers::ChatInterface* chat, const QString& path);

private:
    NotificationManager* m_Notifications;
    WindowManagerCallHelper* m_CallHelper;
    Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    const Providers::Factory* m_Factory = nullptr;
    QHash<const QObject*, QPointer<Utils::Actions::CommunicationsWindowMenuActions>> m_WindowActions;
    QList<QPointer<QML::CommunicationsWindow>> m_Windows;
    QPointer<Corlen::Actions::Source> m_MWIContact;
};

}  // namespace Utils
