#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Corlen {
namespace Services {

// One call-centre queue of the agent; available means the agent takes its
// calls.
class CallCenterAgentQueue : public QObject {
    Q_OBJECT
public:
    CallCenterAgentQueue(const QString& serviceUserId, const QString& phoneNumber, bool available,
                         bool logOffAllowed, QObject* parent = nullptr)
        : QObject(parent),
          m_ServiceUserId(serviceUserId),
          m_PhoneNumber(phoneNumber),
          m_Available(available),
          m_LogOffAllowed(logOffAllowed) {}

    QString getServiceUserId() const { return m_ServiceUserId; }
    QString getQueueName() const { return m_Name; }
    void setQueueName(const QString& name) { m_Name = name; }
    QString getPhoneNumber() const { return m_PhoneNumber; }
    bool getAvailable() const { return m_Available; }
    void setAvailable(bool available) { m_Available = available; }
    bool getIsLogOffAllowed() const { return m_LogOffAllowed; }

private:
    QString m_ServiceUserId;
    QString m_Name;
    QString m_PhoneNumber;
    bool m_Available;
    bool m_LogOffAllowed;
};

// The user's call-center agent service, present where the account has one.
class CallCenterAgentHandler : public QObject {
    Q_OBJECT
public:
    static inline const QLatin1String sACDStateSignIn{"Sign-In"};
    static inline const QLatin1String sACDStateAvailable{"Available"};
    static inline const QLatin1String sACDStateUnavailable{"Unavailable"};
    static inline const QLatin1String sACDStateWrapUp{"Wrap-Up"};
    static inline const QLatin1String sACDStateSignOut{"Sign-Out"};

    using QObject::QObject;

    bool isServiceAssigned() const { return m_Assigned; }
    // Asks the platform for the agent's queues; answered by
    // callCenterQueuesParsed, the names and allQueueNamesReceived. This core
    // reaches no call-center platform, so by default no answer comes.
    virtual void fetchCallCenterAgentDetails() {}
    bool getIsOnlyBasicAgent() const { return m_BasicAgent; }
    QString getCurrentACDStatus() const { return m_Status; }
    QString getCurrentACDUnavailableCode() const { return m_UnavailableCode; }
    QMap<QString, QString> getACDUnavailableCodes() const { return m_Codes; }
    bool getAgentUnavailableCodesRequired() const { return m_CodesRequired; }
    QString getDefaultUnavailableReason() const { return m_DefaultReason; }
    // Sends the agent's state and queues to the platform; answered by
    // callCenterAgentDataPublished.
    virtual void putCallCenterAgentDetails(const QString& state, const QString& code,
                                           const QList<CallCenterAgentQueue*>& queues) {
        Q_UNUSED(state) Q_UNUSED(code) Q_UNUSED(queues)
    }

    // The platform's seam: it assigns or withdraws the service, gives the
    // agent's data and answers an upload.
    void setServiceAssigned(bool assigned) {
        m_Assigned = assigned;
        emit callCenterServiceAssigned(assigned);
    }
    void setBasicAgent(bool basic) { m_BasicAgent = basic; }
    void setStatus(const QString& status, const QString& unavailableCode = QString()) {
        m_Status = status;
        m_UnavailableCode = unavailableCode;
    }
    void setUnavailableCodes(const QMap<QString, QString>& codes, bool required, const QString& defaultReason) {
        m_Codes = codes;
        m_CodesRequired = required;
        m_DefaultReason = defaultReason;
    }
    void reportPublished(bool ok) { emit callCenterAgentDataPublished(ok); }

signals:
    void callCenterServiceAssigned(bool assigned);
    void callCenterQueuesParsed(QList<Corlen::Services::CallCenterAgentQueue*> queues);
    void callCenterAgentQueueNameReceived(QString serviceUserId, QString name);
    void allQueueNamesReceived();
    void callCenterAgentDataPublished(bool published);

private:
    bool m_Assigned = false;
    bool m_BasicAgent = false;
    QString m_Status;
    QString m_UnavailableCode;
    QMap<QString, QString> m_Codes;
    bool m_CodesRequired = false;
    QString m_DefaultReason;
};

}  // namespace Services
}  // namespace Corlen
