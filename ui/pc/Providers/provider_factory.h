#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/utils/shared_pointer.h"

class QWindow;

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Controllers {
class FtController;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {
class AggregationEnabler;
class CommunicationSessionUiHelper;
class CommunicationsWindowManager;
class PresenceHelper;
}  // namespace Utils

namespace Providers {

class AvatarImageProvider;
class ConfigXML;
class MediaVolumeHelper;
class ProfilePictureHelper;
class ScrapePreviewProvider;

// The signed-in session's hub: makes the core's action providers and
// handles what they trigger or want confirmed, owns the session's helpers,
// keeps one contact card per contact and asks the session's one-time
// questions.
class Factory : public Corlen::Actions::ActionsProviderFactory {
    Q_OBJECT
public:
    // A factory without a session: its helpers exist, nothing else does.
    explicit Factory(QObject* parent = nullptr);
    Factory(Corlen::Sessions::SessionManagerBase* session,
            Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
            Utils::CommunicationsWindowManager* windowManager,
            Corlen::Controllers::FtController* ftController);
    ~Factory() override;

    Corlen::Sessions::SessionManagerBase* getSessionManager() const { return m_Session; }
    Providers::ConfigXML* getConfigXML() const { return m_ConfigXML; }
    Providers::ProfilePictureHelper* getProfilePictureHelper() const {
        return m_ProfilePictureHelper;
    }
    Providers::MediaVolumeHelper* getMediaVolumeHelper() const { return m_MediaVolumeHelper; }
    Utils::AggregationEnabler* getCallSettingsEnabler() const { return m_CallSettingsEnabler; }
    Utils::PresenceHelper* getPresenceHelper() const { return m_PresenceHelper; }
    Utils::CommunicationsWindowManager* getCommsWindowManager() const { return m_CommsWindowMgr; }
    Utils::CommunicationSessionUiHelper* getCommsSessionUiHelper() const {
        return m_CommsSessionUiHelper;
    }

    // The caller owns what these return.
    Corlen::Actions::Provider* createActionsProvider(QObject* parent, bool flag) const override;
    Providers::AvatarImageProvider* createAvatarImageProvider() const;
    Providers::ScrapePreviewProvider* createShareScrapePreviewProvider() const;

    bool isWindowAlwaysOnTop() const;
    void setAlwaysOnTop(bool onTop);

    void showOutlookFirstRunDialog();
    bool checkOutlookFeaturesExistence() const;
    void deleteContact(Corlen::Contacts::IContact* contact);
    void syncContact(Corlen::Contacts::IContact* contact) const;

    // A QAction's data, else a menu item's, else an invalid variant.
    static QVariant getDataFromSender(const QObject* sender);
    // The ids in the object's "CONTACT_ID": one int or a QList<int>.
    QList<int> getContactIdsFrom(const QObject* object) const;

public slots:
    void showContactCard(Corlen::Contacts::IContact* c = nullptr, bool edit = false);
    void contactCardClosed(QObject* card);
    void cbGroupCommunicationError(int max, bool existingSession);
    void addToGroupTriggered();
    void removeFromGroupTriggered();
    void editGroupTriggered();
    void removeGroupTriggered();
    void removeGroupAccepted();
    void showProfilePhotosTriggered(bool show);

signals:
    void outlookFirstRunQueryAccepted();

protected slots:
    void onCallSettingsServicesReady();
    void onActionTriggered(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source);
    void onActionConfirmationRequired(Corlen::Actions::Action& a,
                                      Corlen::Actions::ActionData& data);
    void updateAvailabilityMenuEnabled();
    void onContactSynchronized();

private:
    void construct();
    // Joins or leaves the sender's group for the sender's contacts.
    void applyGroupCommand(bool join);

    Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    Providers::ConfigXML* m_ConfigXML = nullptr;
    Providers::ProfilePictureHelper* m_ProfilePictureHelper = nullptr;
    Providers::MediaVolumeHelper* m_MediaVolumeHelper = nullptr;
    Utils::AggregationEnabler* m_CallSettingsEnabler = nullptr;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Controllers::FtController* m_FtController = nullptr;
    Utils::PresenceHelper* m_PresenceHelper = nullptr;
    Utils::CommunicationsWindowManager* m_CommsWindowMgr = nullptr;
    QHash<int, QWindow*> m_ContactCards;
    Utils::CommunicationSessionUiHelper* m_CommsSessionUiHelper = nullptr;
};

}  // namespace Providers
