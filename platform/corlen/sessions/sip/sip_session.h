#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "ovra/core/refcount.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/sip/incoming_call_rules.h"
#include "platform/corlen/sessions/sip/sip_call.h"
#include "platform/corlen/service_support/presence_document.h"
#include "platform/corlen/sip_service/server_address.h"
#include "platform/corlen/sip_service/timings.h"

namespace Ovra {
namespace Sip {
class StackPtr;
}
}  // namespace Ovra

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
namespace Contacts {
class IContact;
}
namespace Presence {
class PresenceData;
}
namespace SipService {
class ChatSessions;
class FileTransfers;
class FurtherContacts;
class MessageWaitingWatch;
class PresencePublisher;
class PresenceWatch;
class RegistrationKeeper;
}  // namespace SipService
namespace Sessions {
namespace Sip {

class CallServiceContacts;
class MonitoredLines;
class SharedLine;
class ConferenceSessions;
class SipCalls;
class SipChats;
class SipMessageChats;

// The session's connection to a SIP server: it registers the user, keeps the
// registration, publishes the user's presence and follows the presence of
// every listed contact with a SIP address. libovra runs on the thread's Qt
// event loop.
class SipSession : public QObject {
    Q_OBJECT
public:
    struct Account {
        Corlen::SipService::ServerAddress server;
        Corlen::SipService::SipUser user;
        QString password;
        unsigned short localFirstPort = 5070;  // where the search for our port starts
        SipCall::MediaSettings media;
        // Where received files go; empty: the system's download folder.
        QString downloadFolder;
        // Where the chats with SIP addresses are kept; empty: not kept.
        QString historyFolder;
        // The voice mail box whose message summary is followed; none: no
        // voice mail to follow.
        QString messageSummaryAccount;
        QStringList monitoredUsers;  // the team-telephony lines the user watches
        bool sharedLine = false;     // the user's line is shared with other devices
    };
    // Answers the host's IP text, empty when the name is unknown.
    using Resolver = std::function<void(const QString& host, std::function<void(QString ip)> done)>;

    SipSession(Account account, Corlen::SipService::Timings timings, QObject* parent = nullptr);
    ~SipSession() override;

    // Resolves the server, starts the stack and registers: opened() or
    // failed() follows.
    void start();
    // Publishes the user's presence and watches the contacts of the session.
    void attach(Corlen::Sessions::SessionManagerBase& session);
    // Withdraws the presence, ends the subscriptions and the registration;
    // closed() follows, after at most the sign-out wait.
    void signOut();
    // Takes the registration down (a REGISTER with Expires 0), and registers
    // again: the session debug window's Stop and Start of the SIP row. The
    // rest of the session (calls, presence, chats) stays as it is.
    void stopRegistration();
    void restartRegistration();
    bool isReconnecting() const { return m_Reconnecting; }
    // The user's calls; null before the stack started.
    SipCalls* calls() const { return m_Calls; }
    // The user's own line, followed where the account shares it; null
    // otherwise.
    SharedLine* sharedLine() const { return m_SharedLine.get(); }
    // Files to and from SIP addresses; null before the stack started.
    Corlen::SipService::FileTransfers* fileTransfers() const { return m_Files; }

    // Seam: the name lookup (the system's resolver by default).
    static void setResolver(Resolver resolver);

    // The core's presence state of an availability, and back.
    static int stateOf(Corlen::ServiceSupport::Availability availability);
    static Corlen::ServiceSupport::Availability availabilityOf(int state);

signals:
    void opened();
    void failed(Corlen::Sessions::SessionManagerBase::Error error);
    void reconnectingChanged(bool reconnecting);
    void closed();

private slots:
    void onContactAdded(Corlen::Contacts::IContact& contact);
    void onContactRemoved(Corlen::Contacts::IContact& contact);
    void onCallRequested(const QList<Corlen::Contacts::ContactPtr>& contacts,
                         Corlen::Contacts::Properties::Key key, Corlen::Actions::Action::Id action);

private:
    void startStack(const QString& ip);
    void fail(Corlen::Sessions::SessionManagerBase::Error error);
    // A keeper of the user's registration, not started.
    std::unique_ptr<Corlen::SipService::RegistrationKeeper> newRegistration();
    void onRegistered();
    void onRefused(int status);
    void onLost();
    void publishOwnPresence();
    void startFileTransfers();
    void dropFileTransfers();
    // Follows the voice mail box's counts into the session's holder.
    void watchMessageWaiting();
    void followSharedLine();
    void bindFurtherContacts();
    // The executive's address the user calls for now ("Call As"); empty:
    // the user's own.
    QString onBehalfOf() const;
    // The rule the user set for the availability the user is in now.
    IncomingCallRules::AvailabilityRule availabilityRule() const;
    // Whether that address is one of the executives the user assists.
    bool assists(const Ovra::Sip::UriPtr& executive) const;
    void watch(Corlen::Contacts::IContact& contact);
    // Watches the listed contact at its address, and again when it changes.
    void follow(Corlen::Contacts::IContact& contact);
    void unwatch(Corlen::Contacts::IContact& contact);
    void maybeFinishSignOut();
    void finishSignOut();
    // Drops every object of the library this session holds, then its use of
    // the library's loop.
    void releaseLibrary();
    // Ends the calls and transfers, and stops the stack unless it closed.
    void endCallsAndStack();
    // Shows the call in a communication session of its own, for as long as
    // it runs.
    void present(SipCall* call, bool incoming);
    // Pairs a call with its consultation call of an attended transfer.
    static void associateForTransfer(Controllers::CommunicationSession& first,
                                     Controllers::CommunicationSession& second);
    Corlen::Contacts::IContact* partyOf(const SipCall& call);
    // The running call to the address typed; null when there is none.
    SipCall* runningCallTo(const QString& typed) const;

    Account m_Account;
    Corlen::SipService::Timings m_Timings;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::StackPtr> m_Stack;
    std::unique_ptr<Corlen::SipService::RegistrationKeeper> m_Registration;
    // The further contacts the user's call services register.
    std::unique_ptr<Corlen::SipService::FurtherContacts> m_FurtherContacts;
    CallServiceContacts* m_ServiceContacts = nullptr;  // a child
    std::unique_ptr<Corlen::SipService::PresencePublisher> m_Publisher;
    QHash<Corlen::Contacts::IContact*, Corlen::SipService::PresenceWatch*> m_Watches;
    std::unique_ptr<Corlen::SipService::MessageWaitingWatch> m_MessageWaiting;
    QPointer<Corlen::Presence::PresenceData> m_OwnPresence;
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    SipCalls* m_Calls = nullptr;  // a child
    ConferenceSessions* m_Conferences = nullptr;  // a child
    Corlen::SipService::FileTransfers* m_Files = nullptr;  // a child
    SipChats* m_Chats = nullptr;                           // a child
    std::unique_ptr<MonitoredLines> m_Lines;
    std::unique_ptr<SharedLine> m_SharedLine;
    Corlen::SipService::ChatSessions* m_Carrier = nullptr;  // a child
    SipMessageChats* m_MessageChats = nullptr;             // a child, on m_Carrier
    // The registration's state as the session's SIP sub-session shows it.
    Corlen::Sessions::SubSession* m_SubSession;  // a child
    QTimer m_SignOutDeadline;
    bool m_Opened = false;
    bool m_Reconnecting = false;
    bool m_SigningOut = false;
    bool m_Unregistered = false;
    bool m_RegistrationStopped = false;  // by the user, until a restart
    bool m_Withdrawn = false;
    bool m_FurtherWithdrawn = false;
    bool m_Closed = false;
    bool m_SignOutFinished = false;
    bool m_HoldsLoop = false;  // counted among the users of the library's loop
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
