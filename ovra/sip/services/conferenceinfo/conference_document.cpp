#include "ovra/sip/services/conferenceinfo/conference_document.h"

#include "ovra/xml/element.h"
#include "ovra/xml/writer.h"

namespace Ovra {
namespace Sip {
namespace Service {

namespace {

const Bytes kConferenceInfo("urn:ietf:params:xml:ns:conference-info");
const Bytes kNoNamespace;

const char* statusText(Call::participant_state_t status) {
    switch (status) {
    case Call::ParticipantPending: return "pending";
    case Call::ParticipantDisconnecting: return "disconnecting";
    case Call::ParticipantConnected: return "connected";
    case Call::ParticipantAlerting: return "alerting";
    case Call::ParticipantOnHold: return "on-hold";
    case Call::ParticipantMutedViaFocus: return "muted-via-focus";
    case Call::ParticipantDisconnected: break;
    }
    return "disconnected";
}

void appendText(Xml::Element& parent, const char* name, const Bytes& text) {
    if (!text.isEmpty()) parent.appendChild(Bytes(name), kConferenceInfo).setText(text);
}

}  // namespace

Bytes writeConferenceDocument(const Bytes& entity, unsigned int version, const std::vector<ConferenceUser>& users) {
    Xml::Element root = Xml::Element::createNew(Bytes("conference-info"), kConferenceInfo);
    root.setAttribute(Bytes("entity"), entity, kNoNamespace);
    root.setAttribute(Bytes("state"), Bytes("full"), kNoNamespace);
    Bytes number;
    number << version;
    root.setAttribute(Bytes("version"), number, kNoNamespace);
    Xml::Element list = root.appendChild(Bytes("users"), kConferenceInfo);
    for (const ConferenceUser& one : users) {
        Xml::Element user = list.appendChild(Bytes("user"), kConferenceInfo);
        user.setAttribute(Bytes("entity"), one.entity, kNoNamespace);
        appendText(user, "display-text", one.displayText);
        Xml::Element endpoint = user.appendChild(Bytes("endpoint"), kConferenceInfo);
        endpoint.setAttribute(Bytes("entity"), one.entity, kNoNamespace);
        appendText(endpoint, "display-text", one.displayText);
        appendText(endpoint, "status", Bytes(statusText(one.status)));
    }
    Xml::Writer writer;
    writer.setPrintDeclaration(true);
    Xml::Writer::Namespaces prefixes;
    prefixes.Set(kConferenceInfo, Bytes());
    return writer.write(root, prefixes);
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
