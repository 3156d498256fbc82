/*
 * Sends a REFER and follows it to its end. Start builds the request from the fields set
 * beforehand, hands it to a client transaction and registers the usage as a dialog; the answer
 * arrives in cbNictFinal, or in cbNictFailed when the transaction fails. A 401 or 407 can be
 * answered by a resend with credentials, which reports to the same two callbacks. Where the peer
 * keeps an implicit subscription, matchesRequest recognises its NOTIFYs and handleRequest answers
 * them until one ends it.
 */
#include "ovra/sip/utils/sip_refer.h"

#include "ovra/core/log.h"
#include "ovra/sip/resource_list.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/utils/usage_transaction.h"

OVRA_LOG_SOURCE("ovra/sip/utils/sip_refer")

namespace Ovra {
namespace Sip {
namespace Utils {

using Core::Refcounting::SmartPtr;
using Transactions::NictPtr;
using Transactions::NistPtr;

namespace {

void setParameter(ParamList& list, const Bytes& name, const Bytes& value, bool quoted) {
    if (!quoted) {
        list.Set(name, value, false);
        return;
    }
    // The quotes become part of the stored value itself, as the list is told false in both cases.
    Bytes text;
    text << "\"" << value << "\"";
    list.Set(name, text, false);
}

}  // namespace

ReferPtr::ReferPtr() : m_ReferSub(false), m_Started(false) {}

ReferPtr::~ReferPtr() = default;

bool ReferPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    m_Auth.Initialize(stack);
    return BasePtr::Initialize(stack);
}

void ReferPtr::addAcceptContactParameter(const Bytes& name) { m_AcceptContactParams.Set(name); }

void ReferPtr::addAcceptContactParameter(const Bytes& name, const Bytes& value, bool quoted) {
    setParameter(m_AcceptContactParams, name, value, quoted);
}

void ReferPtr::addContactParameter(const Bytes& name) { m_ContactParams.Set(name); }

void ReferPtr::addContactParameter(const Bytes& name, const Bytes& value, bool quoted) {
    setParameter(m_ContactParams, name, value, quoted);
}

Bytes ReferPtr::referToValue(const SmartPtr<UriPtr>& target) const {
    // Prefix, domain, headers and parameters may change below, so the work is done on a clone and
    // the target in m_ReferTo keeps its form.
    SmartPtr<UriPtr> uri(target->Clone());
    if (!m_Replaces.isEmpty()) {
        // A tel URI has no header part, so it becomes a sip URI in the configured domain before
        // Replaces is attached.
        if (uri->Prefix() == "tel") {
            const Bytes before = uri->toString(true);
            uri->setPrefix(Bytes("sip"));
            uri->setDomain(m_Stack->m_ServerSettings.getSipDomain());
            OVRA_INFO << "Converted Refer-To Tel-URI from: " << before << " to: " << uri->toString(true);
        }
        uri->Headers().Set(Bytes("Replaces"), m_Replaces, true);
    }
    if (!m_Method.isEmpty() &&
        !(uri->Prefix() == "tel" && m_Method.caseInsensitiveAsciiCompare(Bytes("INVITE"))))
        uri->Params().Set(Bytes("method"), m_Method, false);
    Bytes text = uri->toString(true);
    const Bytes room = uri->RoomId();
    if (room.isEmpty()) return text;
    // The room goes into the user part, before the '@'. With the text sip:bob@host and room 42, at
    // is 7 and the result is sip:bob;roomid=42@host. Without an '@' the marker goes at the end.
    Bytes marked;
    marked << ";roomid=" << room;
    const int at = text.Find('@');
    if (at < 0) return text << marked;
    Bytes spliced = text.subString(0, at);
    spliced << marked << text.subString(at, text.Length() - at);
    return spliced;
}

void ReferPtr::addTargets(const SmartPtr<RequestPtr>& request) const {
    if (m_ReferTo.Count() == 1) {
        request->addCustomHeader(Bytes("Refer-To"), referToValue(*m_ReferTo.begin()));
        return;
    }
    // Start refuses an empty list, so from here on there are several targets. They travel in an
    // XML body, and Refer-To points to that body instead of to a person.
    request->getRequire().Append(Bytes("multiple-refer"));
    request->getRequire().Append(Bytes("norefersub"));
    request->addCustomHeader(Bytes("Content-Disposition"), Bytes("recipient-list"));
    ParamHeader type;
    type.setValue(Bytes("application/resource-lists+xml"));
    request->setContentType(type);
    request->setBody(generateConferenceResourceListXml(m_ReferTo, m_Method));
    SmartPtr<UriPtr> cid(new UriPtr);
    cid->setUsername(Bytes("1234"));
    const SmartPtr<UriPtr>& own = m_Stack->getIdentity().m_Uri;
    if (!own.isNull()) cid->setDomain(own->Domain());
    // Content-ID and Refer-To are written from the same URI object, so that the cid reference
    // names this body. Content-ID has to be written before the prefix changes to cid.
    Bytes contentId;
    contentId << "<" << cid->toString(false) << ">";
    request->addCustomHeader(Bytes("Content-ID"), contentId);
    cid->setPrefix(Bytes("cid"));
    request->addCustomHeader(Bytes("Refer-To"), cid->toString(true));
}

bool ReferPtr::Start(const SmartPtr<UriPtr>& target) {
    if (m_Started) {
        OVRA_ERROR << "REFER starter already";
        return false;
    }
    if (m_ReferTo.isEmpty()) {
        OVRA_ERROR << "No one to refer to";
        return false;
    }
    if (m_Stack.isNull()) return false;
    // Headers already set, as for a REFER inside a dialog, are kept with their tags. The base
    // setters are named in full because this class's setTo and setFrom hide them and take header
    // objects.
    if (m_To.isNull() && !BasePtr::setTo(target)) return false;
    if (m_From.isNull() && !BasePtr::setFrom(m_Stack->getIdentity().m_Uri)) return false;
    if (m_RequestUri.isNull() && !BasePtr::setRequestUri(target)) return false;
    SmartPtr<RequestPtr> request = createRequest(Bytes("REFER"));
    if (request.isNull()) return false;

    // The parameters are added to a clone, so this REFER's extras do not end up in the stack's own
    // Contact.
    m_Contact = SmartPtr<UriHeaderPtr>(m_Stack->getOurContactHeader()->Clone());
    for (const Param& param : m_ContactParams) m_Contact->Params().Set(param);
    request->getContacts().Append(m_Contact);
    if (m_AcceptContactParams.Count()) {
        ParamHeader accept;
        accept.setValue(Bytes("*"));
        accept.Params() = m_AcceptContactParams;
        request->getAcceptContact().Append(accept);
    }
    addTargets(request);
    // Asks the peer not to create the implicit subscription.
    if (!m_ReferSub) request->addCustomHeader(Bytes("Refer-Sub"), Bytes("false"));
    if (!m_Routes.isEmpty()) request->setRoutes(m_Routes);
    if (!m_SessionExtraInfo.isEmpty()) {
        Bytes joined;
        const char* separator = "";
        for (const Bytes& info : m_SessionExtraInfo) {
            joined << separator << info;
            separator = ", ";
        }
        if (!joined.isEmpty()) {
            request->addCustomHeader(Bytes("VORQ-Session-Info"), joined);
            request->addCustomHeader(Bytes("X-Vantrel-Client-Session-Info"), joined);
        }
    }
    // The first REFER goes without credentials.
    m_Nict = sendInTransaction(this, m_Stack, request, nullptr, &ReferPtr::cbNictFailed,
                               &ReferPtr::cbNictFinal);
    if (m_Nict.isNull()) return false;
    // Registered only once the request is on its way, so a failed Start leaves no dialog behind.
    m_Stack->registerDialog(SmartPtr<BasePtr>(this));
    m_Started = true;
    return true;
}

void ReferPtr::finish() { terminated(SmartPtr<BasePtr>(this), Events::CallQueued); }

void ReferPtr::cbNictFinal(SmartPtr<NictPtr> transaction, SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return;
    noteResponse(response);
    m_Started = false;
    const unsigned short code = response->StatusCode();
    SmartPtr<ReferPtr> self(this);
    if (code >= 200 && code < 300) {
        // Outside a dialog the NOTIFYs carry the tag the 2xx gave us.
        if (!m_To.isNull() && m_To->Tag().isEmpty() && !response->getTo().isNull() &&
            !response->getTo()->Tag().isEmpty())
            m_To->setTag(response->getTo()->Tag());
        succeeded(self, code, Events::CallQueued);
        // If a subscription was asked for, the usage lives on for its NOTIFYs. Otherwise only a
        // refer-sub of "false" in the 2xx ends it at once; with the header absent or different,
        // the peer may still send NOTIFYs, so m_ReferSub turns true and handleRequest ends the
        // usage later.
        if (m_ReferSub) return;
        const BytesList referSub = response->getCustomHeaderValue(Bytes("refer-sub"));
        if (!referSub.isEmpty() && *referSub.begin() == "false")
            finish();
        else
            m_ReferSub = true;
        return;
    }
    if (m_Auth.consumeResponse(response) && (code == 401 || code == 407) && !transaction.isNull() &&
        !transaction->m_Request.isNull()) {
        // The clone keeps the body, Call-ID and tags of the challenged request. The CSeq must
        // rise, say from 7 to 8, and the old Vias are dropped because the retry is a new
        // transaction.
        SmartPtr<RequestPtr> retry(transaction->m_Request->Clone());
        retry->setCSeq(retry->getCSeq() + 1);
        retry->ResetVias();
        m_Nict = sendInTransaction(this, m_Stack, retry, &m_Auth, &ReferPtr::cbNictFailed,
                                   &ReferPtr::cbNictFinal);
        return;
    }
    failed(self, code, Events::CallQueued);
    finish();
}

void ReferPtr::cbNictFailed(SmartPtr<NictPtr>) {
    // Code 0 tells listeners that there was no final response to take a status from.
    failed(SmartPtr<ReferPtr>(this), 0, Events::CallQueued);
    finish();
}

bool ReferPtr::matchesRequest(const SmartPtr<RequestPtr>& request) const {
    if (request.isNull() || m_To.isNull() || m_From.isNull() || request->getTo().isNull() ||
        request->getFrom().isNull())
        return false;
    // The tags are compared crosswise, since in a request from the peer our From appears as its
    // To. The Event check keeps out other requests of the same dialog.
    return request->getTo()->Tag() == m_From->Tag() && request->getFrom()->Tag() == m_To->Tag() &&
           request->getCallId() == m_CallId && request->getEvent().Value() == "refer";
}

void ReferPtr::handleRequest(const SmartPtr<RequestPtr>& request) {
    if (request.isNull() || request->getMethod() != "NOTIFY") return;
    SmartPtr<ReferPtr> self(this);
    SmartPtr<NistPtr> nist(new NistPtr);
    if (nist->Initialize(m_Stack, request)) answerRequest(nist, 200, "OK");
    // The NOTIFY is answered before this test, so the last one gets its 200 too. Without a
    // subscription, NOTIFYs are answered but do not end the usage.
    if (m_ReferSub && request->getSubscriptionState().Value() == "terminated") {
        finish();
        m_Started = false;
    }
}

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
