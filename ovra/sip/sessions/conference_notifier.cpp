#include "ovra/sip/sessions/conference_notifier.h"

#include "ovra/core/log.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/nist.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/conference_notifier")

namespace Ovra {
namespace Sip {
namespace Dialogs {

namespace {

const char kPackage[] = "conference";
const int kDefaultExpires = 3600;

}  // namespace

void ConferenceNotifierPtr::setUsers(SessionPtr& dialog, const Users& users) {
    m_Users = users;
    if (m_Subscribed) notify(dialog, kDefaultExpires);
}

void ConferenceNotifierPtr::answer(SessionPtr& dialog, const SmartPtr<RequestPtr>& request) {
    SmartPtr<NIST> nist(new NIST);
    if (!nist->Initialize(dialog.m_Stack, request)) return;
    SmartPtr<ResponsePtr> response = request->generateResponse();
    if (request->getEvent().Value() != kPackage) {
        response->setStatusCode(489);
        response->setReasonPhrase(Bytes("Bad Event"));
        response->addCustomHeader(Bytes("Allow-Events"), Bytes(kPackage));
        nist->sendResponse(response);
        return;
    }
    // The subscription ends with the dialog; a shorter wish is kept.
    const int asked = request->getExpires();
    const int expires = asked < 0 || asked > kDefaultExpires ? kDefaultExpires : asked;
    response->setStatusCode(200);
    response->setReasonPhrase(Bytes("OK"));
    response->setExpires(expires);
    SmartPtr<UriHeaderPtr> contact = dialog.m_Stack->getOurContactHeader();
    if (!contact.isNull()) {
        contact->Params().Set(Bytes("isfocus"));
        response->getContacts().Append(contact);
    }
    nist->sendResponse(response);
    m_Subscribed = expires > 0;
    notify(dialog, expires);
}

void ConferenceNotifierPtr::notify(SessionPtr& dialog, int expires) {
    SmartPtr<ManagedNICTPtr> transaction = dialog.createNotify();
    if (transaction.isNull()) return;
    SmartPtr<RequestPtr> request = transaction->m_Request;
    ParamHeader event;
    event.setValue(Bytes(kPackage));
    request->setEvent(event);
    ParamHeader state;
    if (expires > 0) {
        state.setValue(Bytes("active"));
        Bytes seconds;
        seconds << expires;
        state.Params().Set(Bytes("expires"), seconds, false);
    } else {
        state.setValue(Bytes("terminated"));
        state.Params().Set(Bytes("reason"), Bytes("timeout"), false);
    }
    request->setSubscriptionState(state);
    ParamHeader type;
    type.setValue(Bytes("application/conference-info+xml"));
    request->setContentType(type);

    Users users;
    if (!dialog.m_LocalParty.isNull() && !dialog.m_LocalParty->getUri().isNull())
        users.push_back({dialog.m_LocalParty->getUri()->toString(false), dialog.m_LocalParty->getUri()->DisplayName(),
                         Call::ParticipantConnected});
    users.insert(users.end(), m_Users.begin(), m_Users.end());
    Bytes entity;
    const SmartPtr<UriHeaderPtr> contact = dialog.m_Stack->getOurContactHeader();
    if (!contact.isNull() && !contact->getUri().isNull()) entity = contact->getUri()->toString(false);
    request->setBody(Service::writeConferenceDocument(entity, ++m_Version, users));

    Events::Connect(transaction->failed, this, &ConferenceNotifierPtr::cbNotifyFailed);
    Events::Connect(transaction->finalResponse, this, &ConferenceNotifierPtr::cbNotifyAnswered);
    if (!transaction->Start()) {
        OVRA_WARN << "The conference's NOTIFY was not sent";
        return;
    }
    m_InFlight.Append(transaction);
}

void ConferenceNotifierPtr::cbNotifyFailed(SmartPtr<ManagedNICTPtr> transaction) {
    OVRA_WARN << "The conference's NOTIFY got no answer";
    done(transaction);
}

void ConferenceNotifierPtr::cbNotifyAnswered(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response) {
    // RFC 6665 4.2.2: a subscriber that no longer knows it ends it.
    if (!response.isNull() && response->StatusCode() >= 300) {
        OVRA_INFO << "The conference subscription ended with " << static_cast<unsigned int>(response->StatusCode());
        m_Subscribed = false;
    }
    done(transaction);
}

void ConferenceNotifierPtr::done(const SmartPtr<ManagedNICTPtr>& transaction) { m_InFlight.Remove(transaction); }

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
