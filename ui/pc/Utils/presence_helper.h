#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "platform/corlen/utils/location.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"

class QEvent;
class QMenu;

namespace Corlen {
namespace Presence {
class PresenceData;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Dialogs {
class LocationPublish;
}

namespace Utils {

class AggregationVoter;
namespace Menu {
class MenuItem;
}

// The own presence's two faces for one session: the availability menu (the
// manual states and the availability rules) and the publishing of the own
// location with the presence. Also the texts of the presence states.
class PresenceHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QMenu* availabilityMenu READ getAvailabilityMenu CONSTANT)
public:
    PresenceHelper(Corlen::Presence::PresenceData* ownPresence, QObject* parent);
    ~PresenceHelper() override;

    // A further mirror of the availability menu, deleted later with the helper.
    QMenu* createAvailabilityMenu();
    QMenu* getAvailabilityMenu() const;
    Utils::Menu::MenuItem* getMenu() const { return m_Menu; }
    // Adds the "Availability Rules" entry once.
    void createConfigureAction();
    void setAvailabilityMenuEnabled(bool enabled);
    // The entries' enable vote.
    bool isAvailabilityMenuEnabled() const;
    void setAlwaysOnTop(bool onTop);
    bool isAlwaysOnTop() const { return m_AlwaysOnTop; }
    bool isSessionReconnecting() const { return m_Reconnecting; }
    Corlen::Presence::PresenceData* ownPresence() const { return m_Presence; }
    bool event(QEvent* event) override;
    void retranslate();

public slots:
    // The text of a presence state; the manual variant ("Manual Away") only
    // when both flags are set and the state has one. Empty for an unknown
    // state.
    QString availabilityText(int state, bool indicateIfManual = false, bool isManual = false) const;
    void showLocationPublish();
    void menuItemTriggered(Utils::Menu::MenuItem* item);
    void sessionReconnectionStateChanged(Corlen::Sessions::SessionManagerBase* session,
                                         bool reconnecting);

signals:
    void ownLocationChanged();
    void locationsReceived(const Corlen::Utils::Location::Info& automatic,
                           const Corlen::Utils::Location::Info& manual);
    void configureActionTriggered();
    void connectItem(Utils::SessionStateWatcherEnabler::Type type, Utils::Menu::MenuItem* item);

private slots:
    void cbSoapActionLocationReceived(const Corlen::Utils::Location::Info& info);
    void cbXmppLocationReceived(const Corlen::Utils::Location::Info& info);
    void cbSetLocation(const Corlen::Utils::Location::Info& info, bool dontAskAgain, bool accepted);

private:
    void createAvailabilityMenuModel();
    void createLocationPublish();
    void handleLocations();
    void setLocation(const Corlen::Utils::Location::Info& info, bool force);
    // Fills a new menu from the root item and keeps it in step.
    QMenu* mirrorMenu();

    Corlen::Presence::PresenceData* m_Presence;
    Utils::Menu::MenuItem* m_Menu = nullptr;
    Utils::Menu::MenuItem* m_ConfigureItem = nullptr;
    Utils::AggregationVoter* m_Voter;
    QPointer<QMenu> m_AvailabilityMenu;
    std::unique_ptr<Dialogs::LocationPublish> m_LocationPublish;
    bool m_LocationHandled = false;
    std::unique_ptr<Corlen::Utils::Location::Info> m_SoapActionLocation;
    std::unique_ptr<Corlen::Utils::Location::Info> m_XmppLocation;
    bool m_AlwaysOnTop = false;
    bool m_Reconnecting = false;
};

}  // namespace Utils
