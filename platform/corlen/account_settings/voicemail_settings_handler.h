#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Services {

// The user's voice-mail settings as the server keeps them. A set that
// changes a value is a request to the server (done false until answered); a
// set that changes nothing sends nothing. Getters give a set value at once.
class VoicemailSettingsHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool getActive() const { return m_Active; }
    bool getAlwaysRedirectToVoiceMail() const { return m_AlwaysRedirect; }
    bool getBusyRedirectToVoiceMail() const { return m_BusyRedirect; }
    bool getNoAnswerRedirectToVoiceMail() const { return m_NoAnswerRedirect; }
    bool getUseUnifiedVoiceAndEmailMessaging() const { return m_UnifiedMessaging; }
    bool getUsePhoneMessageWaitingIndicator() const { return m_WaitingIndicator; }
    bool getSendNotifyEmail() const { return m_SendNotifyEmail; }
    bool getSendCarbonCopy() const { return m_SendCarbonCopy; }
    bool getUseTransferOnZero() const { return m_TransferOnZero; }
    bool getDisableMessageDeposit() const { return m_DisableMessageDeposit; }
    bool getDisconnectAfterGreeting() const { return m_DisconnectAfterGreeting; }
    QString getDeliveryEmailAddress() const { return m_DeliveryEmailAddress; }
    QString getNotifyEmailAddress() const { return m_NotifyEmailAddress; }
    QString getCarbonCopyEmailAddress() const { return m_CarbonCopyEmailAddress; }
    QString getTransferPhoneNumber() const { return m_TransferPhoneNumber; }
    QString getGreetingOnlyForwardNumber() const { return m_GreetingOnlyForwardNumber; }
    int getNoAnswerNumberOfRings() const { return m_NoAnswerNumberOfRings; }
    bool getDone() const { return m_Done; }
    // The kind of the last error (0: none), with its code and text.
    int getError(int& code, QString& text) const;

    void setActive(bool on);
    void setAlwaysRedirectToVoiceMail(bool on);
    void setBusyRedirectToVoiceMail(bool on);
    void setNoAnswerRedirectToVoiceMail(bool on);
    void setUseUnifiedVoiceAndEmailMessaging(bool on);
    void setUsePhoneMessageWaitingIndicator(bool on);
    void setSendNotifyEmail(bool on);
    void setSendCarbonCopy(bool on);
    void setUseTransferOnZero(bool on);
    void setDisableMessageDeposit(bool on);
    void setDisconnectAfterGreeting(bool on);
    void setDeliveryEmailAddress(const QString& address);
    void setNotifyEmailAddress(const QString& address);
    void setCarbonCopyEmailAddress(const QString& address);
    void setTransferPhoneNumber(const QString& number);
    void setGreetingOnlyForwardNumber(const QString& number);
    void setNoAnswerNumberOfRings(int rings);
    // Asks the platform that keeps the settings for them again.
    virtual void fetchSettings();

    // The platform's seam: it answers the running requests.
    void reportDone();
    void reportError(int kind, int code, const QString& text);
    // A value the server holds, announced as the core would, through its
    // setter: report(&VoicemailSettingsHandler::setActive, true). It sends
    // nothing.
    template <typename Setter, typename Value>
    void report(Setter setter, const Value& value) {
        m_Reporting = true;
        (this->*setter)(value);
        m_Reporting = false;
    }

signals:
    void activeChanged(bool on);
    void alwaysRedirectToVoiceMailChanged(bool on);
    void busyRedirectToVoiceMailChanged(bool on);
    void noAnswerRedirectToVoiceMailChanged(bool on);
    void useUnifiedVoiceAndEmailMessagingChanged(bool on);
    void usePhoneMessageWaitingIndicatorChanged(bool on);
    void sendNotifyEmailChanged(bool on);
    void sendCarbonCopyChanged(bool on);
    void useTransferOnZeroChanged(bool on);
    void disableMessageDepositChanged(bool on);
    void disconnectAfterGreetingChanged(bool on);
    void deliveryEmailAddressChanged(const QString& address);
    void notifyEmailAddressChanged(const QString& address);
    void carbonCopyEmailAddressChanged(const QString& address);
    void transferPhoneNumberChanged(const QString& number);
    void greetingOnlyForwardNumberChanged(const QString& number);
    void noAnswerNumberOfRingsChanged(int rings);
    void doneChanged(bool done);
    void errorChanged(int kind, int code, const QString& text);

private:
    // Stores a changed value, sends it unless the server reported it, and
    // announces it.
    template <typename T, typename Signal>
    void change(const char* setter, T& field, const T& value, Signal changed);
    void requestSent(const char* setter, const QString& value);

protected:
    // A changed value for the platform, by its setter's name. This core
    // reaches no platform that keeps voice-mail settings, so by default it
    // stays here.
    virtual void sendRequest(const char* setter, const QString& value);

private:
    bool m_Active = false;
    bool m_AlwaysRedirect = false;
    bool m_BusyRedirect = false;
    bool m_NoAnswerRedirect = false;
    bool m_UnifiedMessaging = false;
    bool m_WaitingIndicator = false;
    bool m_SendNotifyEmail = false;
    bool m_SendCarbonCopy = false;
    bool m_TransferOnZero = false;
    bool m_DisableMessageDeposit = false;
    bool m_DisconnectAfterGreeting = false;
    QString m_DeliveryEmailAddress;
    QString m_NotifyEmailAddress;
    QString m_CarbonCopyEmailAddress;
    QString m_TransferPhoneNumber;
    QString m_GreetingOnlyForwardNumber;
    int m_NoAnswerNumberOfRings = 0;
    bool m_Done = true;
    int m_ErrorKind = 0;
    int m_ErrorCode = 0;
    QString m_ErrorText;
    bool m_Reporting = false;
};

}  // namespace Services
}  // namespace Corlen
