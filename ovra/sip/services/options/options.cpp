#include "ovra/sip/services/options/options.h"

#include "ovra/core/log.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/params.h"
#include "ovra/sip/services/options/options_texts.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/services/options/options")

namespace Ovra {
namespace Sip {
namespace Service {

using Core::Refcounting::SmartPtr;

namespace {

const Bytes kOptions("OPTIONS");

}  // namespace

OptionsPtr::OptionsPtr() : m_NewFeatureTags(false), m_AcceptContactOnly(false) {}

OptionsPtr::~OptionsPtr() = default;

bool OptionsPtr::Initialize(const SmartPtr<StackPtr>& stack, bool newFeatureTags,
                            bool acceptContactOnly, Xml::Element newConfiguration,
                            Xml::Element legacyConfiguration) {
    m_Stack = stack;
    if (newFeatureTags) {
        m_NewFeatureTags = true;
        m_AcceptContactOnly = acceptContactOnly;
    }
    const Xml::Element& configuration = newFeatureTags ? newConfiguration : legacyConfiguration;
    const Container::List<Xml::Element> children = configuration.Children();
    const bool read = children.Count() > 0 && UpdateTags(children);
    if (!read || m_Tags.isEmpty()) addDefaultTags();
    if (!m_Stack.isNull()) Events::Connect(m_Stack->newRequest, this, &OptionsPtr::cbNewNIST);
    return true;
}

bool OptionsPtr::requestOptions(const SmartPtr<UriPtr>& target, OptionsCapabilities capabilities) {
    if (capabilities == 0 || m_Stack.isNull()) return false;
    SmartPtr<UriHeaderPtr> from(new UriHeaderPtr(m_Stack->getIdentity().getUsefulUri()));
    SmartPtr<UriHeaderPtr> to(new UriHeaderPtr(target));

    SmartPtr<ManagedNICTPtr> transaction(new ManagedNICTPtr);
    SmartPtr<RequestPtr> request = transaction->Initialize(m_Stack, kOptions);
    // Without a transport there is nothing to fill, and nothing is sent.
    if (request.isNull()) return false;
    m_Requests.Append(transaction);

    request->setMethod(kOptions);
    request->generateCallId();
    request->generateCSeq();
    request->setTo(to);
    request->setFrom(from);
    request->setRequestUri(target);
    SmartPtr<UriHeaderPtr> contact = m_Stack->getOurContactHeader();
    request->getContacts().Append(contact);
    request->addCustomHeader(Bytes("Accept"), Bytes("application/sdp"));

    Bytes acceptContact("*");
    ParamList params;
    ParamList* contactParams = m_AcceptContactOnly ? nullptr : &params;
    for (int bit : {ImageShare, Voice, VideoShare, ChatGChat, FileTransfer, SocialPresence,
                    LargeMessage, SystemMessage, Sms, Volte}) {
        if (!(capabilities & bit) || !hasTag(bit)) continue;
        if (bit == ImageShare && !m_NewFeatureTags) {
            acceptContact << ";" << OptionsTexts::kAppRefKey << "=" << OptionsTexts::kImageShareUrn;
            if (contactParams)
                contactParams->Set(Bytes(OptionsTexts::kAppRefKey),
                                   Bytes(OptionsTexts::kImageShareUrn), false);
            continue;
        }
        if (bit == FileTransfer && !m_NewFeatureTags) continue;
        appendTags(bit, acceptContact, contactParams);
    }
    OVRA_INFO << "AC: " << acceptContact;
    if (contactParams && !contact.isNull())
        for (const Param& p : params) contact->Params().Set(p);
    request->addCustomHeader(Bytes("Accept-Contact"), acceptContact);

    Events::Connect(transaction->timeout, this, &OptionsPtr::cbTimeOut);
    Events::Connect(transaction->failed, this, &OptionsPtr::cbError);
    Events::Connect(transaction->finalResponse, this, &OptionsPtr::cbFinal);
    return transaction->Start();
}

SmartPtr<UriPtr> OptionsPtr::queriedUri(const SmartPtr<ManagedNICTPtr>& transaction) {
    if (transaction.isNull() || transaction->m_Request.isNull() ||
        transaction->m_Request->getTo().isNull())
        return SmartPtr<UriPtr>();
    return transaction->m_Request->getTo()->getUri();
}

void OptionsPtr::forgetRequest(SmartPtr<ManagedNICTPtr> transaction) {
    // The outcome is reported; the service keeps no finished queries.
    m_Requests.Remove(transaction);
}

void OptionsPtr::cbFinal(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response) {
    int found = 0;
    const int code = response.isNull() ? 0 : response->StatusCode();
    if (code >= 200 && code <= 299 && !response->getContacts().isEmpty()) {
        const SmartPtr<UriHeaderPtr> contact = *response->getContacts().begin();
        if (!contact.isNull()) {
            for (const Param& p : contact->Params()) {
                OVRA_INFO << "Comparing key param: " << p.Key();
                OVRA_INFO << "Comparing value param: " << p.Value();
                Bytes v = p.Value();
                if (v.startsWith("\"")) {
                    v.eatFromBeginning(1);
                    OVRA_INFO << " Removed one from beginning: " << v;
                }
                if (v.endsWith(Bytes("\""))) {
                    v = v.subString(0, static_cast<int>(v.Length()) - 1);
                    OVRA_INFO << " Removed one from end: " << v;
                }
                const Container::List<Bytes> values = p.Values();
                if (values.Count() >= 2) {
                    for (const Bytes& value : values) {
                        Bytes text = p.Key();
                        if (validStr(value)) text << "=" << value;
                        CompareHeaderParam(text, found);
                    }
                } else {
                    Bytes text = p.Key();
                    if (validStr(v)) text << "=" << v;
                    CompareHeaderParam(text, found);
                }
            }
        }
    }
    sigCapabilities(queriedUri(transaction), found, code, Events::CallQueued);
    forgetRequest(transaction);
}

void OptionsPtr::cbTimeOut(SmartPtr<ManagedNICTPtr> transaction) {
    sigRequestFailed(queriedUri(transaction), Events::CallQueued);
    forgetRequest(transaction);
}

void OptionsPtr::cbError(SmartPtr<ManagedNICTPtr> transaction) {
    sigRequestFailed(queriedUri(transaction), Events::CallQueued);
    forgetRequest(transaction);
}

void OptionsPtr::cbNewNIST(SmartPtr<Transactions::NistPtr> transaction) {
    if (transaction.isNull() || transaction->m_Handled) return;
    const SmartPtr<RequestPtr>& request = transaction->m_Request;
    if (request.isNull() || request->getMethod() != kOptions) return;
    // Every OPTIONS is answered here, never by the stack.
    transaction->m_Handled = true;

    SmartPtr<UriHeaderPtr> contact = m_Stack->getOurContactHeader();
    SmartPtr<ResponsePtr> response = request->generateResponse();
    if (!response->getTo().isNull()) response->getTo()->generateTag();
    response->setStatusCode(200);
    response->setReasonPhrase(Bytes("OK"));

    if (!request->getAcceptContact().isEmpty()) {
        int requested = 0;
        for (ParamHeader& header : request->getAcceptContact()) {
            ParamList& params = header.Params();
            if (compareParams(params, requested, Voice)) continue;
            if (params.containsKeyStartsWith(Bytes(OptionsTexts::kAppRefKey))) continue;
            for (int bit : {ImageShare, VideoShare, ChatGChat, LargeMessage, SystemMessage, Sms,
                            Volte})
                if (compareParams(params, requested, bit)) break;
        }

        int answer = 0;
        if (requested != 0) {
            sigCapabilityQuery(requested, answer, Events::CallDirect);
            const SmartPtr<UriPtr> from =
                request->getFrom().isNull() ? SmartPtr<UriPtr>() : request->getFrom()->getUri();
            sigCapabilityQueryFrom(from, requested, answer, Events::CallDirect);
        }

        SmartPtr<Sdp::MessagePtr> sdp;
        if (answer & VideoShare) {
            sdp = SmartPtr<Sdp::MessagePtr>(Sdp::MessagePtr::Initialize());
            if (!sdp.isNull()) {
                const SmartPtr<UriPtr>& own = m_Stack->getIdentity().m_Uri;
                const Net::Address address = m_Stack->listeningAddress();
                const Sdp::AddrType::Type type =
                    address.Type() == 1 ? Sdp::AddrType::IP6 : Sdp::AddrType::IP4;
                sdp->setUsername(own.isNull() ? Bytes() : own->Username());
                sdp->setSessionId(0);
                sdp->setSessionVersion(0);
                sdp->setAddressType(type);
                sdp->setSessionAddress(address.IP());
                sdp->setSessionName(Bytes("-"));
                sdp->getConnectionInfo().setAddressType(type);
                sdp->getConnectionInfo().setNetworkAddress(address.IP());
                sigAnswerSdp(sdp, Events::CallDirect);
            }
        }

        for (int bit : {ImageShare, VideoShare, FileTransfer, ChatGChat, Voice, SocialPresence,
                        LargeMessage, SystemMessage, Sms, Volte}) {
            if (!(answer & bit) || !hasTag(bit)) continue;
            if (bit == ImageShare && !m_NewFeatureTags) {
                if (!contact.isNull())
                    contact->Params().Set(Bytes(OptionsTexts::kAppRefKey),
                                          Bytes(OptionsTexts::kImageShareUrn), false);
                continue;
            }
            if (bit == FileTransfer && !m_NewFeatureTags) continue;
            setParams(bit, contact);
        }

        if (!sdp.isNull()) {
            response->getContentType().setValue(Bytes("application/sdp"));
            response->setBody(sdp->toString());
        }
    }
    if (!contact.isNull()) response->getContacts().Append(contact);
    transaction->sendResponse(response);
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
