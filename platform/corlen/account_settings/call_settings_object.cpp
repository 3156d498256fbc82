#include "platform/corlen/account_settings/call_settings_object.h"

namespace Corlen {
namespace Services {

namespace {
bool hasRingCount(CallSettingsObject::Type type) {
    return type == CallSettingsObject::CallForwardingNoAnswer;
}
}  // namespace

CallSettingsObject::CallSettingsObject(Type type, QObject* parent)
    : QObject(parent), m_Type(type), m_Rings(hasRingCount(type) ? 0 : -1) {}

int CallSettingsObject::getError(int& code, QString& text) const {
    code = m_ErrorCode;
    text = m_ErrorText;
    return m_ErrorKind;
}

void CallSettingsObject::request(const QString& entry, std::function<void()> apply) {
    sendRequest(entry);
    m_Pending = std::move(apply);
    setDone(false);
    if (m_AppliedAtOnce) completeRequest();
}

void CallSettingsObject::setActive(bool active) {
    if (active == m_Active) return;
    request(QStringLiteral("active %1").arg(QLatin1String(active ? "true" : "false")),
            [this, active] { reportActive(active); });
}

void CallSettingsObject::setForwardToPhoneNumber(const QString& number) {
    if (number == m_ForwardTo) return;
    request(QStringLiteral("forward ") + number, [this, number] { reportForwardToPhoneNumber(number); });
}

void CallSettingsObject::setNumberOfRings(int rings) {
    if (rings == m_Rings) return;
    request(QStringLiteral("rings %1").arg(rings), [this, rings] { reportNumberOfRings(rings); });
}

void CallSettingsObject::setRemoteOfficeNumber(const QString& number) {
    if (number == m_RemoteOffice) return;
    request(QStringLiteral("remote ") + number, [this, number] { reportRemoteOfficeNumber(number); });
}

void CallSettingsObject::sendRequest(const QString&) {}

void CallSettingsObject::fetch() {}

void CallSettingsObject::completeRequest() {
    const std::function<void()> apply = std::move(m_Pending);
    m_Pending = nullptr;
    if (apply) apply();
    reportError(0, 0, QString());
    setDone(true);
}

void CallSettingsObject::failRequest(int kind, int code, const QString& text) {
    m_Pending = nullptr;
    reportError(kind, code, text);
    setDone(true);
}

void CallSettingsObject::reportActive(bool active) {
    m_Active = active;
    emit activeChanged(active);
}

void CallSettingsObject::reportForwardToPhoneNumber(const QString& number) {
    m_ForwardTo = number;
    emit forwardToPhoneNumberChanged(number);
}

void CallSettingsObject::reportNumberOfRings(int rings) {
    m_Rings = rings;
    emit numberOfRingsChanged(rings);
}

void CallSettingsObject::reportRemoteOfficeNumber(const QString& number) {
    m_RemoteOffice = number;
    emit remoteOfficeNumberChanged(number);
}

void CallSettingsObject::reportError(int kind, int code, const QString& text) {
    m_ErrorKind = kind;
    m_ErrorCode = code;
    m_ErrorText = text;
    emit errorChanged(kind, code, text);
}

void CallSettingsObject::setDone(bool done) {
    if (done == m_Done) return;
    m_Done = done;
    emit doneChanged(done);
}

}  // namespace Services
}  // namespace Corlen
