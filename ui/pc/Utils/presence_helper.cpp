#include "ui/pc/Utils/presence_helper.h"

#include <QEvent>
#include <QMenu>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/location_publish.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_adapter.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/aggregation_voter.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"

OVRA_LOG_SOURCE("ui/pc/Utils/presence_helper")

namespace Utils {

using Corlen::Utils::Location::Info;

namespace {

const MenuBar::WindowContext::Value kAllContexts = MenuBar::WindowContext::EAllContexts;

// The manual states the menu offers, in menu order.
const struct {
    int state;
    const char* icon;
    KeyboardShortcuts::Shortcut shortcut;
} kAvailabilityEntries[] = {
    {12, "/presence/presence_present.png", KeyboardShortcuts::sPresenceAvailable},
    {7, "/presence/presence_away.png", KeyboardShortcuts::sPresenceAway},
    {19, "/presence/presence_busy.png", KeyboardShortcuts::sPresenceBusy},
    {2, "/presence/presence_inactive.png", KeyboardShortcuts::sPresenceOffline},
};

// The entries vote on enabling only; their visibility is the menu bar's.
const VoteInstructions kEnableOnly{true, false};

// The settings of the own location's publishing, user scope.
namespace Key {
const QString lastReceivedIp = QStringLiteral("presence/location_publish/last_received_ip_address");
const QString dontAskAgain = QStringLiteral("presence/location_publish/dontAskAgain");
const QString accepted = QStringLiteral("presence/location_publish/accepted");
const QString manuallyPublished = QStringLiteral("presence/location_publish/manually_published");
const QString lastManualLocation =
    QStringLiteral("presence/location_publish/last_published_manual_location");
const QString lastTimeZone = QStringLiteral("presence/location_publish/last_published_timezone");
}  // namespace Key

// Stands for "no time zone" in a location.
const QString kNoTimeZone = QStringLiteral("-");

bool hasNoPlace(const Info& info) {
    return info.timeZone.isEmpty() && info.description.isEmpty() && info.city.isEmpty() &&
           info.country.isEmpty() && info.region.isEmpty();
}

bool samePlace(const Info& a, const Info& b) {
    return a.timeZone == b.timeZone && a.description == b.description && a.city == b.city &&
           a.country == b.country && a.region == b.region;
}

}  // namespace

PresenceHelper::PresenceHelper(Corlen::Presence::PresenceData* ownPresence, QObject* parent)
    : QObject(parent), m_Presence(ownPresence), m_Voter(new AggregationVoter(this)) {
    OVRA_DEBUG << "Construct";
    createAvailabilityMenuModel();
    createLocationPublish();
    QObjectLanguageChange::Subscribe(this);
}

PresenceHelper::~PresenceHelper() {
    OVRA_DEBUG << "Destruct.";
    if (m_AvailabilityMenu) m_AvailabilityMenu->deleteLater();
}

QString PresenceHelper::availabilityText(int state, bool indicateIfManual, bool isManual) const {
    const bool manual = indicateIfManual && isManual;
    switch (state) {
        case 1: return tr("Pending");
        case 2:
        case 3: return manual ? tr("Manual Offline") : tr("Offline");
        case 4:
        case 7:
        case 8: return manual ? tr("Manual Away") : tr("Away");
        case 5:
        case 11: return tr("Mobile");
        case 6:
        case 16:
        case 17: return tr("Call");
        case 9:
        case 12: return manual ? tr("Manual Available") : tr("Available");
        case 10: return tr("Deskphone");
        case 13:
        case 18:
        case 19:
        case 20:
        case 21: return manual ? tr("Manual Busy") : tr("Busy");
        case 14:
        case 15: return tr("Meeting");
        default: return QString();
    }
}

void PresenceHelper::createAvailabilityMenuModel() {
    OVRA_ASSERT_RETURN(!m_Menu);
    m_Menu = new Menu::MenuItem(this, kAllContexts);
    Menu::MenuModel* model = m_Menu->getCreateMenuModel(false);
    for (const auto& entry : kAvailabilityEntries) {
        Menu::MenuItem* item = model->addMenuItem(model->createItem(QString()), -1);
        item->setData(entry.state);
        item->setIconSource(QString::fromLatin1(entry.icon));
        item->setShortcut(KeyboardShortcuts::getShortcut(entry.shortcut));
        m_Voter->addAggregator(item->getAggregator(), kEnableOnly);
    }
    m_AvailabilityMenu = mirrorMenu();
    PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(triggered(Utils::Menu::MenuItem*)), this,
                                     SLOT(menuItemTriggered(Utils::Menu::MenuItem*))));
    retranslate();
}

QMenu* PresenceHelper::mirrorMenu() {
    auto* menu = new QMenu;
    new Menu::MenuAdapter(m_Menu, menu, kAllContexts);
    return menu;
}

QMenu* PresenceHelper::createAvailabilityMenu() {
    OVRA_ASSERT_RETURN_VALUE(m_Menu, nullptr);
    QMenu* menu = mirrorMenu();
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(destroyed()), menu, SLOT(deleteLater())));
    return menu;
}

QMenu* PresenceHelper::getAvailabilityMenu() const { return m_AvailabilityMenu; }

void PresenceHelper::retranslate() {
    OVRA_ASSERT_RETURN(m_Menu);
    m_Menu->setText(tr("&Availability"));
    for (Menu::MenuItem* item : m_Menu->getCreateMenuModel(false)->getItems()) {
        if (item->getData().isValid()) item->setText(availabilityText(item->getData().toInt()));
    }
    if (m_ConfigureItem) m_ConfigureItem->setText(tr("Availability Rules"));
}

bool PresenceHelper::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    return QObject::event(event);
}

void PresenceHelper::createConfigureAction() {
    OVRA_ASSERT_RETURN(m_Menu);
    if (m_ConfigureItem) return;
    Menu::MenuModel* model = m_Menu->getCreateMenuModel(false);
    model->addSeparator(-1);
    m_ConfigureItem = model->addMenuItem(model->createItem(tr("Availability Rules")), -1);
    emit connectItem(SessionStateWatcherEnabler::XmppSubSession, m_ConfigureItem);
    m_Voter->addAggregator(m_ConfigureItem->getAggregator(), kEnableOnly);
}

void PresenceHelper::menuItemTriggered(Menu::MenuItem* item) {
    if (!item) return;
    if (item == m_ConfigureItem) {
        emit configureActionTriggered();
        return;
    }
    if (m_Presence) m_Presence->publishInternalPresence(item->getData().toInt(), true);
}

void PresenceHelper::setAvailabilityMenuEnabled(bool enabled) {
    OVRA_ASSERT_RETURN(m_Voter);
    m_Voter->setEnabled(enabled);
}

bool PresenceHelper::isAvailabilityMenuEnabled() const { return m_Voter && m_Voter->getEnabled(); }

void PresenceHelper::setAlwaysOnTop(bool onTop) {
    m_AlwaysOnTop = onTop;
    if (m_LocationPublish) m_LocationPublish->setAlwaysOnTop(onTop);
}

void PresenceHelper::sessionReconnectionStateChanged(Corlen::Sessions::SessionManagerBase*,
                                                     bool reconnecting) {
    OVRA_INFO << "Reconnecting: " << reconnecting;
    m_Reconnecting = reconnecting;
    if (reconnecting) m_LocationHandled = false;
}

void PresenceHelper::createLocationPublish() {
    m_LocationPublish = std::make_unique<Dialogs::LocationPublish>();
    PONDREL_CONNECT_CHECK(3, connect(m_LocationPublish.get(),
        SIGNAL(locationChanged( const Corlen::Utils::Location::Info &, bool, bool)), this,
        SLOT(cbSetLocation( const Corlen::Utils::Location::Info &, bool, bool))));
    PONDREL_CONNECT_CHECK(3, connect(this,
        SIGNAL(locationsReceived(const Corlen::Utils::Location::Info&, const Corlen::Utils::Location::Info&)),
        m_LocationPublish.get(),
        SLOT(locationsReceived(const Corlen::Utils::Location::Info&, const Corlen::Utils::Location::Info&))));
}

void PresenceHelper::showLocationPublish() {
    if (!m_LocationPublish) return;
    m_LocationPublish->InitWidget();
    m_LocationPublish->show();
    m_LocationPublish->raise();
    m_LocationPublish->activateWindow();
}

void PresenceHelper::cbSoapActionLocationReceived(const Info& info) {
    OVRA_INFO << "cbSoapActionLocationReceived";
    if (m_SoapActionLocation) OVRA_DEBUG << "We already had SOAP Action location data.";
    const QString storedAddress =
        Corlen::Settings(Corlen::Settings::User).value(Key::lastReceivedIp).toString();
    m_SoapActionLocation = std::make_unique<Info>(info);
    if (m_LocationHandled && storedAddress == info.ipAddress) return;
    OVRA_DEBUG << "Handle " << (m_LocationHandled ? "new ip address" : "initial") << " location data.";
    handleLocations();
}

void PresenceHelper::cbXmppLocationReceived(const Info& info) {
    OVRA_INFO << "cbXmppLocationReceived";
    if (m_XmppLocation) OVRA_DEBUG << "We already had XMPP location data.";
    m_XmppLocation = std::make_unique<Info>(info);
    const bool handGiven = !info.description.isEmpty() || hasNoPlace(info);
    Corlen::Settings settings(Corlen::Settings::User);
    settings.setValue(Key::manuallyPublished, handGiven);
    if (handGiven) {
        settings.setValue(Key::lastManualLocation, info.description);
        settings.setValue(Key::lastTimeZone, info.timeZone == kNoTimeZone ? QString() : info.timeZone);
    }
    if (m_SoapActionLocation && !m_LocationHandled) {
        OVRA_DEBUG << "We have SOAP Action data already. Handle initial location data.";
        handleLocations();
    }
}

void PresenceHelper::handleLocations() {
    OVRA_DEBUG << "About to publish location";
    m_LocationHandled = true;
    const Info automatic = *m_SoapActionLocation;
    Corlen::Settings settings(Corlen::Settings::User);
    const bool newAddress = settings.value(Key::lastReceivedIp).toString() != automatic.ipAddress;
    if (!newAddress && m_XmppLocation) {
        OVRA_DEBUG << "Combine SOAP Action and XMPP location.";
        emit locationsReceived(automatic, *m_XmppLocation);
    } else {
        if (newAddress) OVRA_DEBUG << "Found new ip address.";
        OVRA_DEBUG << "SOAP Action location available";
        emit locationsReceived(automatic, Info());
    }
    const bool dontAskAgain = settings.value(Key::dontAskAgain, false).toBool();
    if (!dontAskAgain && newAddress && settings.value(Key::accepted, false).toBool()) {
        OVRA_DEBUG << "Lets publish.";
        showLocationPublish();
        return;
    }
    if (!settings.value(Key::accepted, true).toBool()) {
        setLocation(Info(), true);
        return;
    }
    Info published = automatic;
    if (settings.value(Key::manuallyPublished, false).toBool()) {
        OVRA_DEBUG << "Has been manually given.";
        published = Info();
        published.description = settings.value(Key::lastManualLocation).toString();
        const QString timeZone = settings.value(Key::lastTimeZone).toString();
        if (!timeZone.isEmpty()) published.timeZone = timeZone;
    }
    if (newAddress) {
        OVRA_DEBUG << "Updating new ip address: " << automatic.ipAddress;
        settings.setValue(Key::lastReceivedIp, automatic.ipAddress);
    }
    OVRA_DEBUG << "Setting location.";
    setLocation(published, false);
}

void PresenceHelper::cbSetLocation(const Info& info, bool dontAskAgain, bool accepted) {
    OVRA_INFO << "cbSetLocation";
    Corlen::Settings settings(Corlen::Settings::User);
    settings.setValue(Key::dontAskAgain, dontAskAgain);
    settings.setValue(Key::accepted, accepted);
    setLocation(info, !accepted);
}

void PresenceHelper::setLocation(const Info& info, bool force) {
    OVRA_INFO << "Time Zone: " << info.timeZone;
    OVRA_INFO << "Country: " << info.country;
    OVRA_INFO << "City: " << info.city;
    OVRA_INFO << "State: " << info.region;
    OVRA_INFO << "Manual Location: " << info.description;
    if (!m_Presence) return;
    if (!force) {
        const Info current = m_Presence->getLocationInfo();
        if (hasNoPlace(current) && samePlace(current, info)) return;
    }
    OVRA_DEBUG << "Can be used for own location.";
    m_Presence->setLocation(info);
    emit ownLocationChanged();
}

}  // namespace Utils
