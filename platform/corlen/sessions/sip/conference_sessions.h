#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace Corlen {
namespace Contacts {
class Contacts;
class IContact;
}  // namespace Contacts
namespace Data {
class CommsSessionParticipant;
}
namespace Controllers {
class CommsSessionController;
class CommunicationSession;
}  // namespace Controllers
namespace Sessions {
namespace Sip {

class SipCall;
class SipCalls;
class SipConference;
struct ConferenceParty;

// The windows' side of the conferences the user hosts: a call's session
// takes participants (a contact, a typed address, another call of the
// user's, which is merged), shows the conference as its one call once a
// second party is in, lists the parties, and shows the remaining call
// again when the conference is over. The sessions of calls merged into it
// end: their windows close.
class ConferenceSessions : public QObject {
    Q_OBJECT
public:
    // The address a contact is called at.
    using AddressOf = std::function<QString(const Contacts::IContact&)>;

    ConferenceSessions(SipCalls& calls, Controllers::CommsSessionController& comms, Contacts::Contacts* contacts,
                       AddressOf addressOf, QObject* parent = nullptr);

    // A call's session, as the service presents it.
    void offer(Controllers::CommunicationSession& session);

private:
    void add(Controllers::CommunicationSession& session, const QString& ids, const QString& addresses);
    void addOne(Controllers::CommunicationSession& session, SipCall& call, const QString& id, const QString& address);
    void follow(SipConference* conference, SipCall* first);
    void showParties(Controllers::CommunicationSession& session, const SipConference& conference);
    // The conference the call's far end hosts, as it last told of it.
    void showJoined(Controllers::CommunicationSession& session, const SipCall& call);
    // The user first, then the others; the host is the moderator and owns
    // the session. Gives the others' entries, in order.
    QList<Data::CommsSessionParticipant*> listParties(Controllers::CommunicationSession& session,
                                                      const QList<ConferenceParty>& others, bool hosting,
                                                      const QString& host);
    void showPlainCall(Controllers::CommunicationSession& session);
    // The session whose window shows call; null for none.
    Controllers::CommunicationSession* sessionShowing(const QObject* call) const;

    SipCalls& m_Calls;
    QPointer<Controllers::CommsSessionController> m_Comms;
    QPointer<Contacts::Contacts> m_Contacts;
    AddressOf m_AddressOf;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
