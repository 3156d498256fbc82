#include "platform/corlen/sessions/sip/conference_sessions.h"

#include <QStringList>

#include "ovra/core/log.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/party_contact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/sip/conference_leg_controls.h"
#include "platform/corlen/sessions/sip/sip_call.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_conference.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sessions/sip/conference")

namespace Corlen {
namespace Sessions {
namespace Sip {

using Controllers::CommunicationSession;
using Data::CommsSessionParticipant;

namespace {

const QChar kSeparator = QLatin1Char(',');

SipCall* sipCallOf(const CommunicationSession& session) { return qobject_cast<SipCall*>(session.getCall()); }

bool sameParty(const CommunicationSession& session, int id, const QString& address) {
    const Contacts::IContact* contact = session.getContact();
    return (id >= 0 && contact && contact->getId() == id) ||
           (!address.isEmpty() && session.uri().compare(address, Qt::CaseInsensitive) == 0);
}

}  // namespace

ConferenceSessions::ConferenceSessions(SipCalls& calls, Controllers::CommsSessionController& comms,
                                       Contacts::Contacts* contacts, AddressOf addressOf, QObject* parent)
    : QObject(parent), m_Calls(calls), m_Comms(&comms), m_Contacts(contacts), m_AddressOf(std::move(addressOf)) {
    connect(&m_Calls, &SipCalls::conferenceMade, this, &ConferenceSessions::follow);
}

void ConferenceSessions::offer(CommunicationSession& session) {
    // Calls of the user's can be brought together, and others brought in.
    session.setAllowedToInvite(true);
    for (CommunicationSession* other : m_Comms ? m_Comms->commsList() : QList<CommunicationSession*>()) {
        if (other == &session || !other->getCall()) continue;
        session.setConferencingOptions(other, 1);
        other->setConferencingOptions(&session, 1);
    }
    QPointer<CommunicationSession> guarded(&session);
    connect(&session, &CommunicationSession::participantsAdded, this,
            [this, guarded](const QString& ids, const QString& addresses) {
                if (guarded) add(*guarded, ids, addresses);
            });
    // A conference the other party hosts is shown as it tells of it.
    if (SipCall* call = sipCallOf(session))
        connect(call, &SipCall::conferencePartiesChanged, this, [this, guarded, call] {
            if (guarded && guarded->getCall() == call) showJoined(*guarded, *call);
        });
}

void ConferenceSessions::add(CommunicationSession& session, const QString& ids, const QString& addresses) {
    SipCall* call = sipCallOf(session);
    auto* conference = qobject_cast<SipConference*>(session.getCall());
    if (conference && !conference->legs().isEmpty()) call = conference->legs().first();
    if (!call) return;
    const QStringList idList = ids.split(kSeparator, Qt::SkipEmptyParts);
    const QStringList addressList = addresses.split(kSeparator, Qt::SkipEmptyParts);
    for (int i = 0; i < std::max(idList.size(), addressList.size()); ++i)
        addOne(session, *call, idList.value(i), addressList.value(i));
}

void ConferenceSessions::addOne(CommunicationSession& session, SipCall& call, const QString& id,
                                const QString& address) {
    bool numbered = false;
    const int contactId = id.toInt(&numbered);
    // The session's own party (a drop names both calls' parties) is in.
    if (sameParty(session, numbered ? contactId : -1, address)) return;
    // Another call of the user's with that party is merged.
    for (CommunicationSession* other : m_Comms ? m_Comms->commsList() : QList<CommunicationSession*>()) {
        SipCall* otherCall = other != &session ? sipCallOf(*other) : nullptr;
        if (otherCall && otherCall->getCallState() != SipCall::Ended &&
            sameParty(*other, numbered ? contactId : -1, address)) {
            if (!m_Calls.merge(&call, otherCall)) OVRA_INFO << "The calls cannot be joined";
            return;
        }
    }
    const Contacts::IContact* contact = numbered && m_Contacts ? m_Contacts->getContactById(contactId) : nullptr;
    const QString target = contact ? m_AddressOf(*contact) : address;
    if (target.isEmpty() || !m_Calls.addToConference(&call, target))
        OVRA_INFO << "Nobody to bring into the conference";
}

void ConferenceSessions::follow(SipConference* conference, SipCall* first) {
    QPointer<CommunicationSession> host(sessionShowing(first));
    if (!host) return;
    const auto show = [this, conference, host] {
        if (host) showParties(*host, *conference);
    };
    connect(conference, &SipConference::legJoined, this, [this, conference, host, show](SipCall* joined) {
        if (!host) return;
        if (conference->legs().size() >= 2 && host->getCall() != conference) host->setCall(conference);
        // The joined call's own window closes: the conference's shows it.
        if (CommunicationSession* own = conference->legs().contains(joined) ? sessionShowing(joined) : nullptr;
            own && own != host) {
            if (m_Comms) m_Comms->endSession(own);
            own->deleteLater();
        }
        show();
    });
    connect(conference, &SipConference::legLeft, this, show);
    connect(conference, &SipConference::dissolved, this, [this, conference, host](SipCall* remaining) {
        if (!host || host->getCall() != conference) return;
        if (remaining) {
            host->setCall(remaining);
            if (Contacts::IContact* party =
                    m_Contacts ? Contacts::partyContact(*m_Contacts, UTQS(remaining->getRemoteUri(), false),
                                                        remaining->getCallerName())
                               : nullptr)
                host->setContact(party);
            host->setUri(UTQS(remaining->getRemoteUri(), false));
            showPlainCall(*host);
        } else if (m_Comms) {
            m_Comms->endSession(host);
            host->deleteLater();
        }
    });
}

void ConferenceSessions::showParties(CommunicationSession& session, const SipConference& conference) {
    const QList<SipCall*> legs = conference.legs();
    QList<ConferenceParty> parties;
    for (SipCall* leg : legs) parties << ConferenceParty{UTQS(leg->getRemoteUri(), false), leg->getCallerName()};
    const QList<CommsSessionParticipant*> listed = listParties(session, parties, true, QString());
    // The host acts on each party's own leg.
    Models::CommsSessionParticipants* model = session.getParticipants();
    auto* controls = qobject_cast<ConferenceLegControls*>(model->getMeetMeTeqaActionsHandler());
    if (!controls) controls = new ConferenceLegControls(model);
    QHash<const CommsSessionParticipant*, QPointer<SipCall>> legOf;
    for (int i = 0; i < listed.size() && i < legs.size(); ++i) legOf.insert(listed.at(i), legs.at(i));
    controls->setLegs(legOf);
    model->setMeetMeTeqaActionsHandler(controls);
    // A full conference offers no more entries to bring others in.
    session.setAllowedToInvite(!conference.isFull());
    emit session.participantUpdated();
}

void ConferenceSessions::showJoined(CommunicationSession& session, const SipCall& call) {
    const QList<ConferenceParty> parties = call.conferenceParties();
    // The host alone left with us: a plain call again.
    if (parties.size() < 2) {
        if (session.isGroup()) showPlainCall(session);
        return;
    }
    listParties(session, parties, false, UTQS(call.getRemoteUri(), false));
    emit session.participantUpdated();
}

QList<CommsSessionParticipant*> ConferenceSessions::listParties(CommunicationSession& session,
                                                                const QList<ConferenceParty>& others, bool hosting,
                                                                const QString& host) {
    QList<CommsSessionParticipant*> parties;
    QList<CommsSessionParticipant*> listedOthers;
    Models::CommsSessionParticipants* model = session.getParticipants();
    for (CommsSessionParticipant* old : model->getParticipants()) old->deleteLater();
    const auto role = [](bool moderator) {
        return moderator ? CommsSessionParticipant::RoleModerator : CommsSessionParticipant::RoleParticipant;
    };
    if (m_Contacts) {
        auto* self = new CommsSessionParticipant(model);
        self->setContact(m_Contacts->getOwnContact(0));
        self->setOwnParticipant(true);
        self->setState(CommsSessionParticipant::Call);
        self->setCallParticipantRole(role(hosting));
        parties << self;
    }
    for (const ConferenceParty& other : others) {
        auto* party = new CommsSessionParticipant(model);
        party->setContact(m_Contacts ? Contacts::partyContact(*m_Contacts, other.address, other.name) : nullptr);
        party->setState(CommsSessionParticipant::Call);
        party->setCallParticipantRole(role(!hosting && other.address.compare(host, Qt::CaseInsensitive) == 0));
        parties << party;
        listedOthers << party;
    }
    model->resetParticipants(parties);
    session.setSessionOwner(hosting);
    session.setGroup(true);
    if (!(session.getState() & CommunicationSession::Group))
        session.changeState(session.getState() | CommunicationSession::Group);
    return listedOthers;
}

void ConferenceSessions::showPlainCall(CommunicationSession& session) {
    session.getParticipants()->resetParticipants({});
    session.getParticipants()->setMeetMeTeqaActionsHandler(nullptr);
    session.setSessionOwner(false);
    session.setAllowedToInvite(true);
    session.setGroup(false);
    session.changeState(session.getState() & ~unsigned(CommunicationSession::Group));
    emit session.participantUpdated();
}

CommunicationSession* ConferenceSessions::sessionShowing(const QObject* call) const {
    for (CommunicationSession* session : m_Comms ? m_Comms->commsList() : QList<CommunicationSession*>())
        if (session->getCall() == call) return session;
    return nullptr;
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
