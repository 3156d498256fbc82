#include "platform/corlen/account_settings/voicemail_settings_handler.h"

namespace Corlen {
namespace Services {

namespace {
QString textOf(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
QString textOf(const QString& text) { return text; }
QString textOf(int number) { return QString::number(number); }
}  // namespace

template <typename T, typename Signal>
void VoicemailSettingsHandler::change(const char* setter, T& field, const T& value, Signal changed) {
    if (field == value) return;
    field = value;
    if (!m_Reporting) requestSent(setter, textOf(value));
    emit(this->*changed)(value);
}

void VoicemailSettingsHandler::requestSent(const char* setter, const QString& value) {
    sendRequest(setter, value);
    if (!m_Done) return;
    m_Done = false;
    emit doneChanged(false);
}

void VoicemailSettingsHandler::sendRequest(const char*, const QString&) {}

void VoicemailSettingsHandler::fetchSettings() {}

int VoicemailSettingsHandler::getError(int& code, QString& text) const {
    code = m_ErrorCode;
    text = m_ErrorText;
    return m_ErrorKind;
}

void VoicemailSettingsHandler::setActive(bool on) {
    change("setActive", m_Active, on, &VoicemailSettingsHandler::activeChanged);
}
void VoicemailSettingsHandler::setAlwaysRedirectToVoiceMail(bool on) {
    change("setAlwaysRedirectToVoiceMail", m_AlwaysRedirect, on,
           &VoicemailSettingsHandler::alwaysRedirectToVoiceMailChanged);
}
void VoicemailSettingsHandler::setBusyRedirectToVoiceMail(bool on) {
    change("setBusyRedirectToVoiceMail", m_BusyRedirect, on, &VoicemailSettingsHandler::busyRedirectToVoiceMailChanged);
}
void VoicemailSettingsHandler::setNoAnswerRedirectToVoiceMail(bool on) {
    change("setNoAnswerRedirectToVoiceMail", m_NoAnswerRedirect, on,
           &VoicemailSettingsHandler::noAnswerRedirectToVoiceMailChanged);
}
void VoicemailSettingsHandler::setUseUnifiedVoiceAndEmailMessaging(bool on) {
    change("setUseUnifiedVoiceAndEmailMessaging", m_UnifiedMessaging, on,
           &VoicemailSettingsHandler::useUnifiedVoiceAndEmailMessagingChanged);
}
void VoicemailSettingsHandler::setUsePhoneMessageWaitingIndicator(bool on) {
    change("setUsePhoneMessageWaitingIndicator", m_WaitingIndicator, on,
           &VoicemailSettingsHandler::usePhoneMessageWaitingIndicatorChanged);
}
void VoicemailSettingsHandler::setSendNotifyEmail(bool on) {
    change("setSendNotifyEmail", m_SendNotifyEmail, on, &VoicemailSettingsHandler::sendNotifyEmailChanged);
}
void VoicemailSettingsHandler::setSendCarbonCopy(bool on) {
    change("setSendCarbonCopy", m_SendCarbonCopy, on, &VoicemailSettingsHandler::sendCarbonCopyChanged);
}
void VoicemailSettingsHandler::setUseTransferOnZero(bool on) {
    change("setUseTransferOnZero", m_TransferOnZero, on, &VoicemailSettingsHandler::useTransferOnZeroChanged);
}
void VoicemailSettingsHandler::setDisableMessageDeposit(bool on) {
    change("setDisableMessageDeposit", m_DisableMessageDeposit, on,
           &VoicemailSettingsHandler::disableMessageDepositChanged);
}
void VoicemailSettingsHandler::setDisconnectAfterGreeting(bool on) {
    change("setDisconnectAfterGreeting", m_DisconnectAfterGreeting, on,
           &VoicemailSettingsHandler::disconnectAfterGreetingChanged);
}
void VoicemailSettingsHandler::setDeliveryEmailAddress(const QString& address) {
    change("setDeliveryEmailAddress", m_DeliveryEmailAddress, address,
           &VoicemailSettingsHandler::deliveryEmailAddressChanged);
}
void VoicemailSettingsHandler::setNotifyEmailAddress(const QString& address) {
    change("setNotifyEmailAddress", m_NotifyEmailAddress, address, &VoicemailSettingsHandler::notifyEmailAddressChanged);
}
void VoicemailSettingsHandler::setCarbonCopyEmailAddress(const QString& address) {
    change("setCarbonCopyEmailAddress", m_CarbonCopyEmailAddress, address,
           &VoicemailSettingsHandler::carbonCopyEmailAddressChanged);
}
void VoicemailSettingsHandler::setTransferPhoneNumber(const QString& number) {
    change("setTransferPhoneNumber", m_TransferPhoneNumber, number, &VoicemailSettingsHandler::transferPhoneNumberChanged);
}
void VoicemailSettingsHandler::setGreetingOnlyForwardNumber(const QString& number) {
    change("setGreetingOnlyForwardNumber", m_GreetingOnlyForwardNumber, number,
           &VoicemailSettingsHandler::greetingOnlyForwardNumberChanged);
}
void VoicemailSettingsHandler::setNoAnswerNumberOfRings(int rings) {
    change("setNoAnswerNumberOfRings", m_NoAnswerNumberOfRings, rings,
           &VoicemailSettingsHandler::noAnswerNumberOfRingsChanged);
}

void VoicemailSettingsHandler::reportDone() { reportError(0, 0, QString()); }

void VoicemailSettingsHandler::reportError(int kind, int code, const QString& text) {
    m_ErrorKind = kind;
    m_ErrorCode = code;
    m_ErrorText = text;
    emit errorChanged(kind, code, text);
    m_Done = true;
    emit doneChanged(true);
}

}  // namespace Services
}  // namespace Corlen
