#pragma once

#include <QList>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/utils/shared_pointer.h"

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}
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

// The signed-in session's providers and helpers. Least form; completed with
// the provider framework.
class Factory : public Corlen::Actions::ActionsProviderFactory {
    Q_OBJECT
public:
    explicit Factory(QObject* parent = nullptr);
    Factory(Corlen::Sessions::SessionManagerBase* session,
            Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
            Utils::CommunicationsWindowManager* windowManager,
            Corlen::Controllers::FtController* ftController);
    ~Factory() override;

    Utils::CommunicationSessionUiHelper* getCommsSessionUiHelper() const {
        return m_CommsSessionUiHelper;
    }
    // Windows are not kept on top until the preferences say so.
    bool isWindowAlwaysOnTop() const { return m_AlwaysOnTop; }
    void setAlwaysOnTop(bool onTop) { m_AlwaysOnTop = onTop; }
    // Opens the contact card; a null contact gives a card for a new one.
    void showContactCard(Corlen::Contacts::IContact* contact, bool edit);
    int contactCardCount() const { return m_ContactCards; }
    Utils::AggregationEnabler* getCallSettingsEnabler() const { return nullptr; }
    Utils::PresenceHelper* getPresenceHelper() const { return nullptr; }
    void showOutlookFirstRunDialog() {}
    Corlen::Sessions::SessionManagerBase* session() const { return m_Session; }
    // Control face of the group commands' least form: the group ids asked for.
    QList<int> editedGroups() const { return m_EditedGroups; }
    QList<int> removedGroups() const { return m_RemovedGroups; }

public slots:
    // The group commands of the contact list; the group id is the sender's
    // data. Least form: they record the id; completed with the factory's
    // action handling.
    void editGroupTriggered();
    void removeGroupTriggered();

private:
    Utils::CommunicationSessionUiHelper* m_CommsSessionUiHelper;
    Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    bool m_AlwaysOnTop = false;
    int m_ContactCards = 0;
    QList<int> m_EditedGroups;
    QList<int> m_RemovedGroups;
};

}  // namespace Providers
