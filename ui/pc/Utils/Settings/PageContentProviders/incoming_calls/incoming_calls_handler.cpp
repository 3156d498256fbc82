#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/incoming_calls_handler.h"

#include "ovra/core/assert.h"
#include "platform/corlen/controllers/call_services_controllers.h"
#include "platform/corlen/controllers/simultaneous_ring_detail.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "ui/pc/Utils/Settings/PageContentProviders/call_service_switch.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/call_forwarding_item.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/simultaneous_ring_detail_item.h"
#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/vantrel_anywhere_location_item.h"
#include "ui/pc/Utils/Settings/configuration_attributes.h"
#include "ui/pc/Utils/Settings/clear_child_items.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/session_state_watcher_enabler.h"
#include "ui/pc/Utils/string_helper.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/incoming_calls")

namespace Utils {
namespace Settings {

namespace {

using Id = SettingsItemTextId;
using Service = Corlen::Services::CallSettingsObject;
using Config = Corlen::Configuration::Config;

const int kMaximumSimultaneousRingNumbers = 10;

// The core location an anywhere location item shows; the entry has none.
const char kVantrelAnywhereLocationProperty[] = "vantrelAnywhereLocation";

Corlen::Controllers::TamsuLocation* locationOf(const QObject* item) {
    return qobject_cast<Corlen::Controllers::TamsuLocation*>(
        item->property(kVantrelAnywhereLocationProperty).value<QObject*>());
}

// An anywhere location's fields but its active flag, which the page writes
// one of two ways.
struct LocationFields {
    bool active;
    QString phoneNumber;
    QString description;
    bool dontDivertCalls;
    bool answerConfirmation;
    bool callControl;
};

LocationFields fieldsOf(const VantrelAnywhereLocationItem& item) {
    return {item.getActive(),           item.getPhoneNumber(),         item.getDescription(),
            item.getDontDivertCalls(), item.getAnswerConfirmation(), item.getCallControl()};
}

LocationFields fieldsOf(const Corlen::Controllers::TamsuLocation& location) {
    return {location.getActive(),
            location.getPhoneNumber(),
            location.getDescription(),
            location.getUseDiversionInhibitor(),
            location.getAnswerConfirmationRequired(),
            location.getVantrelCallControl()};
}

void writeFields(const LocationFields& fields, Corlen::Controllers::TamsuLocation* location) {
    location->setPhoneNumber(fields.phoneNumber);
    location->setDescription(fields.description);
    location->setUseDiversionInhibitor(fields.dontDivertCalls);
    location->setAnswerConfirmationRequired(fields.answerConfirmation);
    location->setVantrelCallControl(fields.callControl);
}

// The forwarding kinds in the order the page shows them.
const struct {
    Service::Type type;
    Id::Value id;
    Id::Value errorId;
} kForwardingKinds[] = {
    {Service::CallForwardingAlways, Id::CallForwardingAlways, Id::CallForwardingAlwaysError},
    {Service::CallForwardingBusy, Id::CallForwardingWhenBusy, Id::CallForwardingWhenBusyError},
    {Service::CallForwardingNoAnswer, Id::CallForwardingWhenUnaswered, Id::CallForwardingWhenUnasweredError},
    {Service::CallForwardingNotReachable, Id::CallForwardingWhenUnreachable,
     Id::CallForwardingWhenUnreachableError},
};

// The service behind a text id; 0 for none.
int serviceTypeOf(Id::Value id) {
    switch (id) {
        case Id::DoNotDisturb:
        case Id::DoNotDisturbError: return Service::DoNotDisturb;
        case Id::AnonymousCallRejectionError: return Service::AnonymousCallRejection;
        case Id::CallForwardingAlways:
        case Id::CallForwardingAlwaysError: return Service::CallForwardingAlways;
        case Id::CallForwardingWhenBusy:
        case Id::CallForwardingWhenBusyError: return Service::CallForwardingBusy;
        case Id::CallForwardingWhenUnaswered:
        case Id::CallForwardingWhenUnasweredError: return Service::CallForwardingNoAnswer;
        case Id::CallForwardingWhenUnreachable:
        case Id::CallForwardingWhenUnreachableError: return Service::CallForwardingNotReachable;
        case Id::RemoteOffice:
        case Id::RemoteOfficeNumber:
        case Id::RemoteOfficeError: return Service::RemoteOffice;
        case Id::CallWaitingError: return Service::CallWaiting;
        default: return 0;
    }
}

}  // namespace

IncomingCallsHandler::IncomingCallsHandler(QObject* parent) : PageContentProvider(parent) {}

IncomingCallsHandler::~IncomingCallsHandler() { delete m_PendingVantrelAnywhereLocation.data(); }

Service* IncomingCallsHandler::object(Service::Type type) const {
    return m_CallSettingsHandler ? m_CallSettingsHandler->getCallSettingsObject(type) : nullptr;
}

QList<SettingsItem*> IncomingCallsHandler::getSectionContent(
    SettingsSectionType::Value section, const Corlen::Sessions::SessionManagerBase* session,
    QObject* parent) {
    OVRA_ASSERT_RETURN_STATIC(session, QList<SettingsItem*>);
    OVRA_ASSERT_RETURN_STATIC(session->getCallSettingsHandler(), QList<SettingsItem*>);
    m_Session = session;
    m_SessionStateWatcher =
        new Utils::SessionStateWatcherEnabler(session, Utils::SessionStateWatcherEnabler::NoSubSession, this);
    if (section != SettingsSectionType::IncomingCalls) OVRA_ASSERT_RETURN_STATIC(false, QList<SettingsItem*>);

    m_CallSettingsHandler = session->getCallSettingsHandler();
    PONDREL_CONNECT_CHECK(3, connect(m_CallSettingsHandler, SIGNAL(servicesReady()), this,
                                     SLOT(callSettingsServicesReady())));

    QList<SettingsItem*> items;
    if (Service* dnd = object(Service::DoNotDisturb))
        items << serviceSwitch(dnd, Id::DoNotDisturb, Id::DoNotDisturbError, parent);
    if (Service* anonymous = object(Service::AnonymousCallRejection))
        items << serviceSwitch(anonymous, Id::AnonymousCallRejection, Id::AnonymousCallRejectionError, parent);
    if (anyConfigured(session, {Config::CallForwardingAlwaysServiceEnabled, Config::CallForwardingBusyServiceEnabled,
                                Config::CallForwardingNoAnswerServiceEnabled,
                                Config::CallForwardingNotReachableServiceEnabled}))
        items << callForwarding(parent);
    if (Service* ring = object(Service::SimultaneousRing)) {
        m_SimultaneousRingColumn = new SettingsItem(SettingsItemType::Column, this, Id::None, parent);
        connect(ring, &QObject::destroyed, m_SimultaneousRingColumn.data(), &QObject::deleteLater);
        items << m_SimultaneousRingColumn;
    }
    if (Service* remote = object(Service::RemoteOffice)) items << remoteOffice(remote, parent);
    if (Service* waiting = object(Service::CallWaiting))
        items << serviceSwitch(waiting, Id::CallWaiting, Id::CallWaitingError, parent);
    if (Service* anywhere = object(Service::Anywhere)) {
        m_VantrelAnywhereColumn = new SettingsItem(SettingsItemType::Column, this, Id::None, parent);
        connect(anywhere, &QObject::destroyed, m_VantrelAnywhereColumn.data(), &QObject::deleteLater);
        items << m_VantrelAnywhereColumn;
    }
    for (SettingsItem* item : qAsConst(items)) m_SessionStateWatcher->connect(item);
    // Services the core made known before the page was built fill their
    // groups once the section holds the items.
    if (m_CallSettingsHandler->isReady())
        QMetaObject::invokeMethod(this, "callSettingsServicesReady", Qt::QueuedConnection);
    return items;
}

SettingsItem* IncomingCallsHandler::serviceSwitch(Service* object, Id::Value id, Id::Value errorId,
                                                  QObject* parent) {
    auto* item = new SettingsItem(SettingsItemType::SwitchWithColumn, this, id, parent);
    bindCallServiceSwitch(item, object, errorId);
    return item;
}

SettingsItem* IncomingCallsHandler::remoteOffice(Service* object, QObject* parent) {
    SettingsItem* item = serviceSwitch(object, Id::RemoteOffice, Id::RemoteOfficeError, parent);
    item->addChildItem(new SettingsItem(SettingsItemType::Label, this, Id::RemoteOfficeHelpText, item));
    auto* number = new SettingsItem(SettingsItemType::InputField, this, Id::RemoteOfficeNumber, item);
    connect(number, &SettingsItem::valueChanged, object, &Service::setRemoteOfficeNumber);
    connect(object, &Service::remoteOfficeNumberChanged, number, &SettingsItem::setValue);
    item->addChildItem(number);
    return item;
}

SettingsItem* IncomingCallsHandler::callForwarding(QObject* parent) {
    auto* forwarding = new SettingsItem(SettingsItemType::SwitchWithColumn, this, Id::CallForwarding, parent);
    m_CallForwardingSwitch = forwarding;
    for (const auto& kind : kForwardingKinds) {
        Service* service = object(kind.type);
        if (!service) continue;
        PONDREL_CONNECT_CHECK(4, connect(service, SIGNAL(activeChanged(bool)), this,
                                         SLOT(callForwardingActiveChanged()), Qt::QueuedConnection));
        auto* item = new CallForwardingItem(service, this, kind.id, forwarding);
        item->setUseErrorResetLink(true);
        PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(errorResetLinkClicked()), this,
                                         SLOT(callForwardingErrorResetClicked())));
        followCallServiceRequests(service, item, kind.errorId);
        connect(service, &QObject::destroyed, item, &QObject::deleteLater);
        forwarding->addChildItem(item);
    }
    if (forwarding->childItems().isEmpty()) forwarding->deleteLater();
    PONDREL_CONNECT_CHECK(3, connect(forwarding, SIGNAL(childItemsChanged()), this,
                                     SLOT(callForwardingSwitchChildItemsChanged())));
    PONDREL_CONNECT_CHECK(3, connect(forwarding, SIGNAL(onChanged(bool)), this,
                                     SLOT(callForwardingSwitchChanged(bool))));
    return forwarding;
}

void IncomingCallsHandler::callForwardingSwitchChanged(bool on) {
    for (const auto& kind : kForwardingKinds) {
        if (on) {
            if (m_CallSettingsHandler) m_CallSettingsHandler->fetchServiceContent(kind.type);
        } else if (Service* service = object(kind.type)) {
            service->setActive(false);
        }
    }
}

void IncomingCallsHandler::callForwardingActiveChanged() {
    if (!m_CallForwardingSwitch) return;
    bool on = m_CallForwardingSwitch->isOn();
    for (const auto& kind : kForwardingKinds)
        if (Service* service = object(kind.type)) on = on || service->getActive();
    applyCallForwardingSwitch(on);
}

// Shows the state without a fetch or a deactivation following it.
void IncomingCallsHandler::applyCallForwardingSwitch(bool on) {
    disconnect(m_CallForwardingSwitch, SIGNAL(onChanged(bool)), this, SLOT(callForwardingSwitchChanged(bool)));
    m_CallForwardingSwitch->setOn(on);
    PONDREL_CONNECT_CHECK(3, connect(m_CallForwardingSwitch, SIGNAL(onChanged(bool)), this,
                                     SLOT(callForwardingSwitchChanged(bool))));
}

void IncomingCallsHandler::callForwardingErrorResetClicked() {
    auto* item = qobject_cast<CallForwardingItem*>(sender());
    if (!item || !item->getCallForwardObject() || !m_CallSettingsHandler) return;
    m_CallSettingsHandler->fetchServiceContent(item->getCallForwardObject()->getType());
}

void IncomingCallsHandler::callForwardingSwitchChildItemsChanged() {
    if (m_CallForwardingSwitch && m_CallForwardingSwitch->childItems().isEmpty())
        m_CallForwardingSwitch->deleteLater();
}

void IncomingCallsHandler::callSettingsServicesReady() {
    OVRA_ASSERT_RETURN(m_Session);
    m_SimultaneousRingController = m_Session->getSimultaneousRingController();
    m_VantrelAnywhereController = m_Session->getVantrelAnywhereController();
    // Each group is built once per handler; a repeated arrival only takes
    // the controllers again.
    if (m_GroupsBuilt) return;
    m_GroupsBuilt = true;
    if (m_SimultaneousRingController && m_SimultaneousRingColumn) {
        SettingsItem* column = m_SimultaneousRingColumn;
        connect(m_SimultaneousRingController, &Corlen::Controllers::SimultaneousRingController::doneChanged,
                column, [column](bool done) { column->setWaiting(!done); });
        PONDREL_CONNECT_CHECK(3, connect(m_SimultaneousRingController, SIGNAL(serviceStatusReady()), this,
                                         SLOT(simultaneousRingOperationSucceeded())));
        PONDREL_CONNECT_CHECK(3, connect(m_SimultaneousRingController,
            SIGNAL(operationFailed(Corlen::Teqa::TeqaCallback::Error, const Corlen::Teqa::TeqaErrorInfo&)),
            this, SLOT(simultaneousRingOperationFailed(Corlen::Teqa::TeqaCallback::Error, Corlen::Teqa::TeqaErrorInfo))));
        addSimultaneuosRingItems();
    }
    if (m_VantrelAnywhereController && m_VantrelAnywhereColumn) {
        SettingsItem* column = m_VantrelAnywhereColumn;
        auto* controller = m_VantrelAnywhereController.data();
        connect(controller, &Corlen::Controllers::VantrelAnywhereController::doneChanged, column,
                [column](bool done) { column->setWaiting(!done); });
        PONDREL_CONNECT_CHECK(3, connect(controller, SIGNAL(serviceStatusReady()), this,
                                         SLOT(addVantrelAnywhereLocations())));
        PONDREL_CONNECT_CHECK(3, connect(controller, SIGNAL(newLocationAdded(Corlen::Controllers::TamsuLocation*)),
                                         this, SLOT(newVantrelAnywhereLocationAdded(Corlen::Controllers::TamsuLocation*))));
        PONDREL_CONNECT_CHECK(3, connect(controller, SIGNAL(locationDeleted(Corlen::Controllers::TamsuLocation*)),
                                         this, SLOT(vantrelAnywhereLocationRemoved(Corlen::Controllers::TamsuLocation*))));
        PONDREL_CONNECT_CHECK(3, connect(controller, SIGNAL(detailsReady(Corlen::Controllers::TamsuLocation*)), this,
                                         SLOT(vantrelAnywhereLocationDetailsChanged(Corlen::Controllers::TamsuLocation*))));
        PONDREL_CONNECT_CHECK(3, connect(controller, SIGNAL(operationSucceeded(Corlen::Controllers::TamsuLocation*)),
                                         this, SLOT(vantrelAnywhereOperationSucceeded(Corlen::Controllers::TamsuLocation*))));
        PONDREL_CONNECT_CHECK(3, connect(controller,
            SIGNAL(operationFailed(Corlen::Controllers::TamsuLocation*, Corlen::Teqa::TeqaCallback::Error, const Corlen::Teqa::TeqaErrorInfo&)),
            this, SLOT(vantrelAnywhereOperationFailed(Corlen::Controllers::TamsuLocation*, Corlen::Teqa::TeqaCallback::Error, Corlen::Teqa::TeqaErrorInfo))));
        addVantrelAnywhereItems();
    }
}

void IncomingCallsHandler::activate(bool active) {
    if (!active) return;
    if (m_CallSettingsHandler) m_CallSettingsHandler->fetchAllServicesContents();
    if (m_SimultaneousRingController) m_SimultaneousRingController->fetchServiceStatus();
    if (m_VantrelAnywhereController) m_VantrelAnywhereController->fetchServiceStatus();
}

QString IncomingCallsHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
        case Id::None:
        case Id::SimultaneousRingDetail: return QString();
        case Id::DoNotDisturb: return tr("Do Not Disturb");
        case Id::AnonymousCallRejection: return tr("Anonymous Call Rejection");
        case Id::CallForwarding: return tr("Call Forwarding");
        case Id::CallForwardingAlways: return tr("Always");
        case Id::CallForwardingWhenBusy: return tr("When busy");
        case Id::CallForwardingWhenUnaswered: return tr("When no answer");
        case Id::CallForwardingWhenUnreachable: return tr("When not reachable");
        case Id::SimultaneousRing: return tr("Simultaneous Ring");
        case Id::SimultaneousRingHelpText: return tr("Ring multiple devices at the same time for incoming calls.");
        case Id::SimultaneousRingDontRingWhenOnACall: return tr("Do not ring when I'm on a call");
        case Id::RemoteOffice: return tr("Remote Office");
        case Id::RemoteOfficeHelpText:
            return tr("Make calls from a remote phone and have it appear from your business line. In addition any "
                      "incoming calls to your business line will ring on this remote phone.");
        case Id::RemoteOfficeNumber: return tr("Set number");
        case Id::CallWaiting: return tr("Call Waiting");
        case Id::VantrelAnywhere: return tr("Vantrel Anywhere");
        case Id::VantrelAnywhereHelpText:
            return tr("Use your selected phones (\u201cLocations\u201d) as an extension of your business phone number "
                      "and dial plan.");
        case Id::VantrelAnywhereAlertAllLocationsClickToDial:
            return tr("Alert all enabled locations for Click-to-Dial");
        default:
            return PageContentProvider::getDescriptionText(item, refresh);
    }
}

QString IncomingCallsHandler::errorTextOf(int kind, int code, const QString& text) const {
    //: ERROR DESCRIPTION GENERIC NETWORK ERROR with Error Code: %1
    return serviceErrorText(kind, text, tr("Error Code: %1").arg(code));
}

QString IncomingCallsHandler::getErrorText(const SettingsItem& item, bool refresh) const {
    switch (item.getErrorTextId()) {
        case Id::NoError: return QString();
        case Id::DoNotDisturbError:
        case Id::AnonymousCallRejectionError:
        case Id::CallForwardingAlwaysError:
        case Id::CallForwardingWhenBusyError:
        case Id::CallForwardingWhenUnasweredError:
        case Id::CallForwardingWhenUnreachableError:
        case Id::RemoteOfficeError:
        case Id::CallWaitingError: {
            const Service* service = getCallSettingsObjectForTextId(item.getErrorTextId());
            if (!service) return QString();
            int code = 0;
            QString text;
            const int kind = service->getError(code, text);
            return errorTextOf(kind, code, text);
        }
        case Id::SimultaneousRingError:
            return errorTextOf(m_SimultaneousRingErrorKind, m_SimultaneousRingErrorCode, m_SimultaneousRingErrorText);
        case Id::VantrelAnywhereError:
            return errorTextOf(m_VantrelAnywhereErrorKind, m_VantrelAnywhereErrorCode, m_VantrelAnywhereErrorText);
        default:
            return PageContentProvider::getErrorText(item, refresh);
    }
}

QString IncomingCallsHandler::getText(const SettingsItem& item, bool refresh) const {
    if (item.getTextId() == Id::RemoteOfficeNumber) {
        const Service* remote = object(Service::RemoteOffice);
        return remote ? remote->getRemoteOfficeNumber() : QString();
    }
    return PageContentProvider::getText(item, refresh);
}

bool IncomingCallsHandler::setText(const SettingsItem& item, const QString& text) {
    if (item.getTextId() == Id::RemoteOfficeNumber) {
        if (Service* remote = object(Service::RemoteOffice)) remote->setRemoteOfficeNumber(text);
        return true;
    }
    return PageContentProvider::setText(item, text);
}

Service* IncomingCallsHandler::getCallSettingsObjectForTextId(Id::Value id) const {
    OVRA_ASSERT_RETURN_VALUE(m_CallSettingsHandler, nullptr);
    const int type = serviceTypeOf(id);
    return type ? m_CallSettingsHandler->getCallSettingsObject(static_cast<Service::Type>(type)) : nullptr;
}

// The group's switch and check box take their states before their
// connections, so building it sends nothing.
void IncomingCallsHandler::addSimultaneuosRingItems() {
    OVRA_ASSERT_RETURN(m_SimultaneousRingColumn && m_SimultaneousRingController);
    auto* controller = m_SimultaneousRingController.data();
    auto* ring = new SettingsItem(SettingsItemType::SwitchWithColumn, this, Id::SimultaneousRing,
                                  m_SimultaneousRingColumn);
    m_SimultaneousRingSwitch = ring;
    ring->setOn(controller->getActive());
    PONDREL_CONNECT_CHECK(3, connect(ring, SIGNAL(onChanged(bool)), this, SLOT(simultaneousRingSwitchChanged(bool))));
    connect(controller, &Corlen::Controllers::SimultaneousRingController::activeChanged, ring, &SettingsItem::setOn);

    ring->addChildItem(new SettingsItem(SettingsItemType::Label, this, Id::SimultaneousRingHelpText, ring));
    auto* doNotRing =
        new SettingsItem(SettingsItemType::Checkbox, this, Id::SimultaneousRingDontRingWhenOnACall, ring);
    doNotRing->setOn(controller->getDoNotRing());
    connect(doNotRing, &SettingsItem::onChanged, controller,
            &Corlen::Controllers::SimultaneousRingController::setDoNotRing);
    connect(controller, &Corlen::Controllers::SimultaneousRingController::doNotRingChanged, doNotRing,
            &SettingsItem::setOn);
    ring->addChildItem(doNotRing);
    m_SimultaneousRingNumbersColumn = new SettingsItem(SettingsItemType::Column, this, Id::None, ring);
    ring->addChildItem(m_SimultaneousRingNumbersColumn);

    addSimultaneousRingDetails();
    m_SimultaneousRingColumn->addChildItem(ring);
}

// With only the entry listed there is nothing to ring, so switching on waits
// for a number.
void IncomingCallsHandler::simultaneousRingSwitchChanged(bool on) {
    if (!m_SimultaneousRingController) return;
    if (!on) {
        m_SimultaneousRingController->setActive(false);
        return;
    }
    if (m_SimultaneousRingNumbersColumn && m_SimultaneousRingNumbersColumn->childItems().size() >= 2)
        m_SimultaneousRingController->setActive(true);
}

void IncomingCallsHandler::addSimultaneousRingDetails() {
    OVRA_ASSERT_RETURN(m_SimultaneousRingController && m_SimultaneousRingNumbersColumn);
    SettingsItem* column = m_SimultaneousRingNumbersColumn;
    clearChildItems(column);
    const bool answerConfirmation =
        anyConfigured(m_Session, {Config::SimultaneousRingAnswerConfirmationEnabled});
    if (auto* list = qobject_cast<Corlen::Controllers::SimultaneousRingDetailList*>(
            m_SimultaneousRingController->getLocations())) {
        for (Corlen::Controllers::SimultaneousRingDetail* detail : list->getList()) {
            if (detail->getPhoneNumber().isEmpty()) continue;
            column->addChildItem(
                new SimultaneousRingDetailItem(detail, answerConfirmation, this, Id::SimultaneousRingDetail, column));
        }
    }
    // At most ten numbers: the entry makes the tenth.
    if (!m_SimultaneousRingAddPending && column->childItems().size() <= kMaximumSimultaneousRingNumbers - 1) {
        auto* entry = new SimultaneousRingDetailItem(nullptr, false, this, Id::SimultaneousRingDetail, column);
        PONDREL_CONNECT_CHECK(3, connect(entry, SIGNAL(phoneNumberChanged(QString)), this,
                                         SLOT(addNewSimultaneousRingDetail(QString))));
        column->addChildItem(entry);
    }
}

void IncomingCallsHandler::addNewSimultaneousRingDetail(QString phoneNumber) {
    if (phoneNumber.isEmpty() || !m_SimultaneousRingController) return;
    const bool on = m_SimultaneousRingSwitch && m_SimultaneousRingSwitch->isOn();
    m_SimultaneousRingAddPending = true;
    m_SimultaneousRingController->addNewLocation(phoneNumber, true);
    m_SimultaneousRingController->setActive(on);
}

void IncomingCallsHandler::simultaneousRingOperationSucceeded() {
    m_SimultaneousRingAddPending = false;
    addSimultaneousRingDetails();
    if (m_SimultaneousRingColumn) m_SimultaneousRingColumn->setErrorTextId(Id::NoError);
}

// The pending add stays: the entry returns only with a later success.
void IncomingCallsHandler::simultaneousRingOperationFailed(Corlen::Teqa::TeqaCallback::Error error,
                                                           Corlen::Teqa::TeqaErrorInfo info) {
    m_SimultaneousRingErrorKind = error;
    m_SimultaneousRingErrorCode = info.code;
    m_SimultaneousRingErrorText = info.text;
    addSimultaneousRingDetails();
    if (m_SimultaneousRingColumn) m_SimultaneousRingColumn->setErrorTextId(Id::SimultaneousRingError);
}

// The anywhere group. Locations are edited in place and every finished edit
// is saved at once; the server's refreshes refill the items unconnected, so
// they save nothing.
void IncomingCallsHandler::addVantrelAnywhereItems() {
    OVRA_ASSERT_RETURN(m_VantrelAnywhereColumn && m_VantrelAnywhereController);
    auto* controller = m_VantrelAnywhereController.data();
    // The listing sets the switch's state.
    auto* anywhere = new SettingsItem(SettingsItemType::SwitchWithColumn, this, Id::VantrelAnywhere,
                                      m_VantrelAnywhereColumn);
    m_VantrelAnywhereSwitch = anywhere;
    PONDREL_CONNECT_CHECK(3, connect(anywhere, SIGNAL(onChanged(bool)), this, SLOT(vantrelAnywhereSwitchChanged(bool))));

    anywhere->addChildItem(new SettingsItem(SettingsItemType::Label, this, Id::VantrelAnywhereHelpText, anywhere));
    auto* alertAll =
        new SettingsItem(SettingsItemType::Checkbox, this, Id::VantrelAnywhereAlertAllLocationsClickToDial, anywhere);
    alertAll->setOn(controller->getAlertAll());
    connect(alertAll, &SettingsItem::onChanged, controller, &Corlen::Controllers::VantrelAnywhereController::setAlertAll);
    connect(controller, &Corlen::Controllers::VantrelAnywhereController::alertAllChanged, alertAll,
            &SettingsItem::setOn);
    anywhere->addChildItem(alertAll);
    m_VantrelAnywhereLocationsColumn =
        new SettingsItem(SettingsItemType::Column, this, Id::VantrelAnywhereLocation, anywhere);
    anywhere->addChildItem(m_VantrelAnywhereLocationsColumn);

    addVantrelAnywhereLocations();

    auto* entry = new VantrelAnywhereLocationItem(this, Id::VantrelAnywhereLocation, anywhere);
    m_NewVantrelAnywhereLocationItem = entry;
    PONDREL_CONNECT_CHECK(3, connect(entry, SIGNAL(phoneNumberChanged(QString)), this,
                                     SLOT(addNewVantrelAnywhereLocation())));
    entry->setAllowExpansion(false);
    anywhere->addChildItem(entry);
    m_VantrelAnywhereColumn->addChildItem(anywhere);
}

void IncomingCallsHandler::vantrelAnywhereSwitchChanged(bool on) {
    if (on || !m_VantrelAnywhereLocationsColumn) return;
    // Each deactivation is saved by the item's own change.
    const QList<SettingsItem*> items = m_VantrelAnywhereLocationsColumn->childItems();
    for (int i = items.size() - 1; i >= 0; --i) {
        auto* item = qobject_cast<VantrelAnywhereLocationItem*>(items.at(i));
        if (item && item->getActive()) item->setActive(false);
    }
}

void IncomingCallsHandler::addVantrelAnywhereLocations() {
    OVRA_ASSERT_RETURN(m_VantrelAnywhereController && m_VantrelAnywhereLocationsColumn);
    SettingsItem* column = m_VantrelAnywhereLocationsColumn;
    clearChildItems(column);
    // A pending number change stays pending: its location has not arrived.
    if (auto* list = qobject_cast<Corlen::Controllers::TamsuLocationList*>(m_VantrelAnywhereController->getLocations())) {
        for (Corlen::Controllers::TamsuLocation* location : list->getList()) {
            addVantrelAnywhereLocationItem(location);
            m_VantrelAnywhereController->fetchLocationDetails(location);
        }
    }
    vantrelAnywhereLocationActiveChanged();
}

void IncomingCallsHandler::newVantrelAnywhereLocationAdded(Corlen::Controllers::TamsuLocation* location) {
    OVRA_ASSERT_RETURN(location && m_VantrelAnywhereController);
    if (Corlen::Controllers::TamsuLocation* pending = m_PendingVantrelAnywhereLocation) {
        // The replacement of a changed number: it takes the old location's
        // fields, and only now does the old location go.
        location->setOnlyActive(pending->getActive());
        writeFields(fieldsOf(*pending), location);
        const QPointer<Corlen::Controllers::TamsuLocation> replaced = m_ReplacedVantrelAnywhereLocation;
        deletePendingVantrelAnywhereLocation();
        m_VantrelAnywhereController->saveLocationDetails(location, false, false);
        if (replaced) m_VantrelAnywhereController->removeLocation(replaced);
    } else if (VantrelAnywhereLocationItem* entry = m_NewVantrelAnywhereLocationItem) {
        entry->setActive(false);
        entry->setPhoneNumber(QString());
    }
    addVantrelAnywhereLocationItem(location);
    vantrelAnywhereLocationActiveChanged();
}

void IncomingCallsHandler::addVantrelAnywhereLocationItem(Corlen::Controllers::TamsuLocation* location) {
    OVRA_ASSERT_RETURN(location && m_VantrelAnywhereLocationsColumn);
    // A location is listed again and again: it keeps one link of each kind.
    disconnect(location, nullptr, this, nullptr);
    PONDREL_CONNECT_CHECK(3, connect(location, SIGNAL(activeChanged(bool)), this,
                                     SLOT(vantrelAnywhereLocationActiveChanged())));
    auto* item = new VantrelAnywhereLocationItem(this, Id::VantrelAnywhereLocation, m_VantrelAnywhereColumn);
    item->setProperty(kVantrelAnywhereLocationProperty, QVariant::fromValue<QObject*>(location));
    // The property must never outlive the location.
    connect(location, &QObject::destroyed, item, [item] {
        item->setProperty(kVantrelAnywhereLocationProperty, QVariant());
        item->deleteLater();
    });
    item->useDataFromLocation(location);
    PONDREL_CONNECT_CHECK(3, connect(location, SIGNAL(locationChanged(Corlen::Controllers::TamsuLocation*)), this,
                                     SLOT(vantrelAnywhereLocationDetailsChanged(Corlen::Controllers::TamsuLocation*))));
    connectVantrelAnywhereLocationItemSignals(item);
    m_VantrelAnywhereLocationsColumn->addChildItem(item);
}

QList<VantrelAnywhereLocationItem*> IncomingCallsHandler::vantrelAnywhereLocationItems(
    const Corlen::Controllers::TamsuLocation* location) const {
    QList<VantrelAnywhereLocationItem*> found;
    if (!location || !m_VantrelAnywhereLocationsColumn) return found;
    const QList<SettingsItem*> items = m_VantrelAnywhereLocationsColumn->childItems();
    for (int i = items.size() - 1; i >= 0; --i) {
        auto* item = qobject_cast<VantrelAnywhereLocationItem*>(items.at(i));
        if (item && locationOf(item) == location) found << item;
    }
    return found;
}

void IncomingCallsHandler::vantrelAnywhereLocationRemoved(Corlen::Controllers::TamsuLocation* location) {
    for (VantrelAnywhereLocationItem* item : vantrelAnywhereLocationItems(location)) {
        m_VantrelAnywhereLocationsColumn->removeChildItem(item);
        delete item;
    }
    vantrelAnywhereLocationActiveChanged();
}

void IncomingCallsHandler::vantrelAnywhereLocationDetailsChanged(Corlen::Controllers::TamsuLocation* location) {
    for (VantrelAnywhereLocationItem* item : vantrelAnywhereLocationItems(location)) {
        disconnect(item, nullptr, this, nullptr);
        item->useDataFromLocation(location);
        connectVantrelAnywhereLocationItemSignals(item);
    }
}

void IncomingCallsHandler::addNewVantrelAnywhereLocation() {
    auto* entry = qobject_cast<VantrelAnywhereLocationItem*>(sender());
    if (!entry) return;
    if (entry->getPhoneNumber().isEmpty()) {
        entry->setErrorTextId(Id::NoError);
        return;
    }
    if (m_VantrelAnywhereController)
        m_VantrelAnywhereController->addLocation(entry->getPhoneNumber(), entry->getActive());
}

void IncomingCallsHandler::vantrelAnywhereLocationActiveChanged() {
    if (!m_VantrelAnywhereSwitch || m_VantrelAnywhereSwitch->isOn() || !m_VantrelAnywhereController) return;
    auto* list = qobject_cast<Corlen::Controllers::TamsuLocationList*>(m_VantrelAnywhereController->getLocations());
    if (!list) return;
    for (const Corlen::Controllers::TamsuLocation* location : list->getList()) {
        if (location->getActive()) {
            m_VantrelAnywhereSwitch->setOn(true);
            return;
        }
    }
}

void IncomingCallsHandler::connectVantrelAnywhereLocationItemSignals(const VantrelAnywhereLocationItem* item) {
    PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(activeChanged(bool)), this, SLOT(vantrelAnywhereLocationItemChanged())));
    PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(phoneNumberChanged(QString)), this,
                                     SLOT(vantrelAnywhereLocationItemChanged())));
    PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(descriptionChanged(QString)), this,
                                     SLOT(vantrelAnywhereLocationItemChanged())));
    PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(dontDivertCallsChanged(bool)), this,
                                     SLOT(vantrelAnywhereLocationItemChanged())));
    PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(answerConfirmationChanged(bool)), this,
                                     SLOT(vantrelAnywhereLocationItemChanged())));
    PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(callControlChanged(bool)), this,
                                     SLOT(vantrelAnywhereLocationItemChanged())));
}

void IncomingCallsHandler::vantrelAnywhereLocationItemChanged() {
    auto* item = qobject_cast<VantrelAnywhereLocationItem*>(sender());
    Corlen::Controllers::TamsuLocation* location = item ? locationOf(item) : nullptr;
    if (!location || !m_VantrelAnywhereController) return;
    if (item->getPhoneNumber().isEmpty()) {
        m_VantrelAnywhereController->removeLocation(location);
        return;
    }
    // Taken before writing: each write is announced and refills the item.
    const LocationFields fields = fieldsOf(*item);
    if (fields.phoneNumber == location->getPhoneNumber()) {
        location->setOnlyActive(fields.active);
        writeFields(fields, location);
        m_VantrelAnywhereController->saveLocationDetails(location, false, false);
        return;
    }
    // A new number: the old location goes only once its replacement arrives.
    deletePendingVantrelAnywhereLocation();
    auto* pending = new Corlen::Controllers::TamsuLocation;
    pending->setActive(fields.active);
    writeFields(fields, pending);
    m_PendingVantrelAnywhereLocation = pending;
    m_ReplacedVantrelAnywhereLocation = location;
    m_VantrelAnywhereController->addLocation(fields.phoneNumber, fields.active);
}

void IncomingCallsHandler::deletePendingVantrelAnywhereLocation() {
    delete m_PendingVantrelAnywhereLocation.data();
    m_ReplacedVantrelAnywhereLocation = nullptr;
}

void IncomingCallsHandler::vantrelAnywhereOperationSucceeded(Corlen::Controllers::TamsuLocation* location) {
    setErrorForVantrelAnywhereLocation(location, Id::NoError);
}

void IncomingCallsHandler::vantrelAnywhereOperationFailed(Corlen::Controllers::TamsuLocation* location,
                                                          Corlen::Teqa::TeqaCallback::Error error,
                                                          Corlen::Teqa::TeqaErrorInfo info) {
    m_VantrelAnywhereErrorKind = error;
    m_VantrelAnywhereErrorCode = info.code;
    m_VantrelAnywhereErrorText = info.text;
    const QPointer<Corlen::Controllers::TamsuLocation> replaced = m_ReplacedVantrelAnywhereLocation;
    const bool replacing = m_PendingVantrelAnywhereLocation && replaced;
    deletePendingVantrelAnywhereLocation();
    VantrelAnywhereLocationItem* entry = m_NewVantrelAnywhereLocationItem;
    if (!location && replacing) {
        // The new number was refused: the old location's item shows it again.
        vantrelAnywhereLocationDetailsChanged(replaced);
        setErrorForVantrelAnywhereLocation(replaced, Id::VantrelAnywhereError);
    } else if (!location && entry && !entry->getPhoneNumber().isEmpty()) {
        entry->setErrorTextId(Id::VantrelAnywhereError);
    } else {
        setErrorForVantrelAnywhereLocation(location, Id::VantrelAnywhereError);
    }
}

void IncomingCallsHandler::setErrorForVantrelAnywhereLocation(Corlen::Controllers::TamsuLocation* location,
                                                              Id::Value id) {
    const QList<VantrelAnywhereLocationItem*> items = vantrelAnywhereLocationItems(location);
    for (VantrelAnywhereLocationItem* item : items) item->setErrorTextId(id);
    if ((id == Id::NoError || items.isEmpty()) && m_VantrelAnywhereColumn)
        m_VantrelAnywhereColumn->setErrorTextId(id);
}

}  // namespace Settings
}  // namespace Utils
