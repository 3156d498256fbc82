#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"

#include "ovra/core/log.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/server_settings.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"
#include "ovra/xml/parser.h"

OVRA_LOG_SOURCE("ovra/sip/services/conferenceinfo/conferenceinfo")

namespace Ovra {
namespace Sip {
namespace Service {

using Call::ParticipantPtr;
using Call::ParticipantsPtr;
using Core::Refcounting::SmartPtr;

const char* const ConferenceInfoPtr::kExtensionNamespace =
    "http://schema.vantrel.example/conference-info-extensions";

namespace {

const char kConferenceInfo[] = "urn:ietf:params:xml:ns:conference-info";
// Six parties' document is a few KiB; a peer's larger one is refused.
const unsigned long kMaxDocument = 64 * 1024;
const Bytes kAnyNamespace;

Xml::Element child(const Xml::Element& parent, const char* name, const char* ns) {
    return parent.getChild(Bytes(name), Bytes(ns));
}

Bytes childText(const Xml::Element& parent, const char* name) {
    return child(parent, name, kConferenceInfo).Text();
}

Bytes attribute(const Xml::Element& element, const char* name) {
    return element.getAttribute(Bytes(name), kAnyNamespace).Value();
}

bool sameUri(const SmartPtr<UriPtr>& a, const SmartPtr<UriPtr>& b) { return !(a < b) && !(b < a); }

Bytes trimmed(Bytes text) {
    text.trimWhiteSpace();
    return text;
}

// "userDn" pieces overwrite; "address" pieces only fill what is empty.
void readDirectoryText(const Bytes& text, bool overwrite, Call::PartyInformation& info) {
    for (const Bytes& piece : text.split(Bytes(";"))) {
        if (piece.Find("tel:") >= 0 && (overwrite || info.phoneNumber.isEmpty()))
            info.phoneNumber = trimmed(piece.subString(4));
        else if (piece.Find("ext=") >= 0 && (overwrite || info.extension.isEmpty()))
            info.extension = trimmed(piece.subString(4));
        else if (piece.Find("sip:") >= 0 && (overwrite || info.sipAddress.isEmpty()))
            info.sipAddress = trimmed(piece);
    }
}

Call::PartyInformation readPartyInformation(const Xml::Element& user) {
    Call::PartyInformation info;
    const Xml::Element party =
        child(user, "partyInformation", ConferenceInfoPtr::kExtensionNamespace);
    for (const Xml::Element& item : party.Children()) {
        const Bytes name = item.Name();
        if (name == "userId")
            info.userId = item.Text();
        else if (name == "userDn" || name == "address")
            readDirectoryText(item.Text(), name == "userDn", info);
    }
    return info;
}

// The endpoint status and its line; anything unknown is Disconnected, quietly.
Call::participant_state_t readStatus(const Bytes& status, const Bytes& entity) {
    static const struct {
        const char* text;
        Call::participant_state_t state;
        const char* suffix;
    } kStates[] = {
        {"connected", Call::ParticipantConnected, " is in the conference"},
        {"disconnected", Call::ParticipantDisconnected, " is disconnected"},
        {"on-hold", Call::ParticipantOnHold, " is on hold"},
        {"muted-via-focus", Call::ParticipantMutedViaFocus, " is muted"},
        {"pending", Call::ParticipantPending, " is pending"},
        {"alerting", Call::ParticipantAlerting, " is alerting"},
        {"disconnecting", Call::ParticipantDisconnecting, " is leaving conference"},
    };
    for (const auto& known : kStates) {
        if (status == known.text) {
            OVRA_INFO << entity << known.suffix;
            return known.state;
        }
    }
    return Call::ParticipantDisconnected;
}

}  // namespace

ConferenceInfoPtr::ConferenceInfoPtr() : m_State(Idle), m_LastVersion(0) {}

ConferenceInfoPtr::~ConferenceInfoPtr() = default;

bool ConferenceInfoPtr::Initialize(const SmartPtr<StackPtr>& stack,
                                   const SmartPtr<Utils::SubscriptionPtr>& subscription) {
    m_Stack = stack;
    m_Subscription = subscription;
    if (m_Subscription.isNull()) {
        m_Subscription = new Utils::SubscriptionPtr;
        if (!m_Subscription->Initialize(stack)) {
            OVRA_ERROR << "Unable to initialize the conference subscription";
            return false;
        }
    }
    m_Subscription->setEvent(Bytes("conference"), ParamList());
    m_Subscription->setAccept(Bytes("application/conference-info+xml"));
    const Bytes tag = m_Stack.isNull() ? Bytes() : m_Stack->m_ServerSettings.getFeatureTag(FeatureTagChat);
    if (!tag.isEmpty()) {
        Bytes acceptContact("*;");
        acceptContact << tag;
        m_Subscription->addAcceptContact(acceptContact);
        m_Subscription->addContactParameter(tag);
    }
    Events::Connect(m_Subscription->stateChanged, this, &ConferenceInfoPtr::cbStateChange);
    Events::Connect(m_Subscription->eventReceived, this, &ConferenceInfoPtr::cbEventReceived);
    return true;
}

bool ConferenceInfoPtr::Start(const SmartPtr<UriPtr>& target, bool reset) {
    if (m_State == Active) {
        OVRA_WARN << "Conference subscription already active";
        return false;
    }
    if (target.isNull()) {
        OVRA_WARN << "No conference URI to subscribe to";
        return false;
    }
    if (m_Subscription.isNull()) {
        OVRA_WARN << "Not initialized";
        return false;
    }
    if (reset) m_Subscription->Reset();
    m_Subscription->setDestination(target);
    if (!m_Subscription->Subscribe()) {
        OVRA_WARN << "Unable to subscribe to the conference";
        return false;
    }
    // Versions count within one subscription, and a new one starts again.
    m_LastVersion = 0;
    m_State = Pending;
    sigPending(SmartPtr<ConferenceInfoPtr>(this), Events::CallQueued);
    return true;
}

bool ConferenceInfoPtr::Stop() {
    if (m_State == Idle) {
        OVRA_WARN << "Conference subscription not running";
        return false;
    }
    SmartPtr<ConferenceInfoPtr> self(this);
    if (!m_Subscription.isNull() && m_Subscription->Unsubscribe()) {
        m_State = Pending;
        sigPending(self, Events::CallQueued);
        return true;
    }
    OVRA_WARN << "Unable to unsubscribe from the conference";
    sigInactive(self, m_State == Pending, Events::CallQueued);
    m_State = Idle;
    return false;
}

void ConferenceInfoPtr::setCSeq(unsigned int cseq) {
    if (!m_Subscription.isNull()) m_Subscription->setCSeq(cseq);
}

void ConferenceInfoPtr::cbStateChange(SmartPtr<Utils::SubscriptionPtr>,
                                      Utils::SubscriptionPtr::NotifyState state) {
    OVRA_INFO << "notf_state_t: " << static_cast<int>(state);
    SmartPtr<ConferenceInfoPtr> self(this);
    switch (state) {
    case Utils::SubscriptionPtr::NotifyTerminated:
    case Utils::SubscriptionPtr::NotifyFailed:
        sigInactive(self, m_State == Pending, Events::CallQueued);
        m_State = Idle;
        break;
    case Utils::SubscriptionPtr::NotifyActive:
        if (m_State == Pending) {
            m_State = Active;
            sigActive(self, Events::CallQueued);
        }
        break;
    default:
        break;
    }
}

void ConferenceInfoPtr::cbEventReceived(SmartPtr<Utils::SubscriptionPtr>,
                                        SmartPtr<RequestPtr> request) {
    if (request.isNull()) return;
    processDocument(request->getBody());
}

void ConferenceInfoPtr::processDocument(const Bytes& body) {
    if (body.Length() > kMaxDocument) {
        OVRA_WARN << "Conference document of " << body.Length() << " bytes refused";
        return;
    }
    OVRA_INFO << body;
    SmartPtr<ConferenceInfoPtr> self(this);
    Xml::Parser parser;
    const Xml::Element root = parser.parse(body, 0);

    const int32_t version = static_cast<int32_t>(attribute(root, "version").toNumber(-1, 10));
    if (version == -1) {
        OVRA_ERROR << "Invalid or no version";
        return;
    }
    if (version < m_LastVersion) {
        OVRA_INFO << "Discarding older revision";
        return;
    }
    const Bytes state = attribute(root, "state");
    if (state == "full") {
        OVRA_INFO << "full state";
    } else if (state == "deleted") {
        OVRA_INFO << "deleted state";
        m_LastVersion = version;
        Stop();
        return;
    } else if (state == "partial" && static_cast<int64_t>(version) - m_LastVersion > 1) {
        OVRA_INFO << "partial state, version jumping from " << m_LastVersion << " to " << version;
        return;
    }
    m_LastVersion = version;

    const Xml::Element description = child(root, "conference-description", kConferenceInfo);
    Call::ConferenceDescriptions texts;
    texts.displayText = childText(description, "display-text");
    texts.subject = childText(description, "subject");
    texts.freeText = childText(description, "free-text");
    sigDescriptionsReceived(self, texts, Events::CallQueued);

    SmartPtr<ParticipantsPtr> list(new ParticipantsPtr);
    for (const Xml::Element& user : child(root, "users", kConferenceInfo).Children()) {
        const Bytes yourOwn = attribute(user, "yourown");
        const Bytes userEntity = attribute(user, "entity");
        const SmartPtr<UriPtr> userUri = parseUri(userEntity);
        if (userUri.isNull()) {
            OVRA_ERROR << "Not valid URI (" << userEntity << "), skipping!";
            continue;
        }
        if (yourOwn == "true") {
            OVRA_INFO << "No need to inform about your self";
            continue;
        }
        if (!m_Stack.isNull()) {
            const Identity& identity = m_Stack->getIdentity();
            if (sameUri(userUri, identity.getAssocSip()) ||
                (!identity.m_AssocTelUri.isNull() && sameUri(userUri, identity.m_AssocTelUri))) {
                OVRA_INFO << "No need to inform about your self";
                continue;
            }
        }
        const Call::PartyInformation info = readPartyInformation(user);
        const Bytes role = child(child(user, "roles", kConferenceInfo), "entry", kConferenceInfo).Text();
        for (const Xml::Element& endpoint : user.Children()) {
            if (endpoint.Name() != "endpoint") continue;
            Bytes entity = attribute(endpoint, "entity");
            if (entity.isEmpty()) entity = userEntity;
            SmartPtr<ParticipantPtr> participant(new ParticipantPtr);
            participant->status = readStatus(childText(endpoint, "status"), entity);
            participant->partyInformation = info;
            participant->uri = parseUri(entity);
            participant->displayText = childText(endpoint, "display-text");
            participant->role = role;
            list->addParticipant(participant);
        }
    }
    if (list->participants.Count() > 0) sigParticipantsChanged(self, list, Events::CallQueued);
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
