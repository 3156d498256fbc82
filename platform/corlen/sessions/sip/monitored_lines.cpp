#include "platform/corlen/sessions/sip/monitored_lines.h"

#include "ovra/core/log.h"
#include "ovra/sip/stack.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sip_service/line_watch.h"

OVRA_LOG_SOURCE("corlen/sessions/sip/lines")

namespace Corlen {
namespace Sessions {
namespace Sip {

using SipService::LineDialog;
using SipService::LineState;

namespace {

Contacts::IContact::BlfState blfStateOf(LineState state) {
    switch (state) {
    case LineState::Idle: return Contacts::IContact::BlfAvailable;
    case LineState::Ringing: return Contacts::IContact::BlfIncomingCall;
    case LineState::Calling: return Contacts::IContact::BlfOutgoingCall;
    case LineState::InCall: return Contacts::IContact::BlfBusyInCall;
    case LineState::Offline: break;
    }
    return Contacts::IContact::BlfOffline;
}

QString qText(const std::string& text) { return QString::fromStdString(text); }

// The caller as a person reads it: the display name, else the user part.
QString callerNameOf(const LineDialog& dialog) {
    if (!dialog.remoteDisplay.empty()) return qText(dialog.remoteDisplay);
    const QString identity = qText(dialog.remoteIdentity);
    const QString user = identity.section(QLatin1Char(':'), 1).section(QLatin1Char('@'), 0, 0);
    return user.isEmpty() ? identity : user;
}

}  // namespace

MonitoredLines::MonitoredLines(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::StackPtr>& stack,
                               const SipService::Timings& timings, Contacts::Contacts* contacts, BlfHolder* holder,
                               const QStringList& addresses, QObject* parent)
    : QObject(parent), m_Controller(new Contacts::BlfController(contacts, addresses, this)), m_Holder(holder) {
    for (const QString& address : m_Controller->addresses()) {
        QPointer<Contacts::BlfController> controller(m_Controller);
        m_Watches.emplace_back(new SipService::LineWatch(
            stack, address.toStdString(), static_cast<int>(timings.subscribeExpiresSeconds), timings.retryFirstMs,
            timings.retryCapMs, [controller, address](LineState state, const std::optional<LineDialog>& ringing) {
                if (!controller) return;
                OVRA_INFO << "Monitored line " << address.toStdString().c_str() << " is now "
                          << static_cast<int>(state);
                std::optional<Contacts::BlfController::Pickup> pickup;
                if (ringing)
                    pickup = Contacts::BlfController::Pickup{
                        qText(ringing->remoteIdentity),
                        QByteArray::fromStdString(SipService::LineWatch::replacesFor(*ringing))};
                controller->setLineState(address, blfStateOf(state), ringing ? callerNameOf(*ringing) : QString(),
                                         pickup);
            }));
    }
    connect(m_Controller, &Contacts::BlfController::remoteCallerChanged, this, [this](int id, const QString& name) {
        if (m_Holder) m_Holder->setBlfRemoteCallerName(id, name);
    });
    for (const auto& watch : m_Watches)
        if (!watch->start()) OVRA_WARN << "No dialog subscription for " << watch->uri().c_str();
    if (m_Holder) m_Holder->setBlfController(m_Controller, true);
    m_Controller->reportMonitoredList(!addresses.isEmpty());
}

MonitoredLines::~MonitoredLines() {
    if (m_Holder && m_Holder->blfController() == m_Controller) m_Holder->setBlfController(nullptr);
}

void MonitoredLines::restart() {
    for (const auto& watch : m_Watches) {
        watch->stop();
        watch->start();
    }
}

void MonitoredLines::stop() {
    for (const auto& watch : m_Watches) watch->stop();
}

std::optional<Contacts::BlfController::Pickup> MonitoredLines::pickupFor(const QString& dialString,
                                                                          const QString& pickupCode) const {
    return m_Controller->pickupFor(dialString, pickupCode);
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
