#include "ovra/xdm/rlmi.h"

#include "ovra/core/log.h"
#include "ovra/mime/message.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"

OVRA_LOG_SOURCE("ovra/xdm/rlmi")

namespace Ovra {
namespace Xdm {
namespace Rlmi {
namespace {

using UriRef = Core::Refcounting::SmartPtr<Sip::UriPtr>;

const char kNamespace[] = "urn:ietf:params:xml:ns:rlmi";

Bytes attribute(const Xml::Element& element, const char* name) {
    const Xml::Attribute a = element.getAttribute(name, Bytes());
    return a.isNull() ? Bytes() : a.Value();
}

Xml::Element parseUtf8(const Bytes& text) {
    Xml::Parser parser;
    return parser.parse(text, Strings::Encodings::Utf8);
}

}  // namespace

ResourcePtr::ResourcePtr() : m_State(StateUnset) {}
ResourcePtr::~ResourcePtr() = default;

void ResourcePtr::setUri(const UriRef& uri) { m_Uri = uri; }

Handler::Handler() : m_Version(-1), m_FullState(false) {}
Handler::~Handler() = default;

ResourceRef Handler::find(const UriRef& uri) const {
    for (const ResourceRef& resource : m_Resources)
        if (!(resource->Uri() < uri) && !(uri < resource->Uri())) return resource;
    return ResourceRef();
}

bool Handler::Consume(const Mime::Message& message) {
    bool skipped = false;
    for (const Mime::Body& part : message.getParts()) {
        OVRA_INFO << "Checking body";
        const Mime::Header type = part.getHeader("content-type");
        OVRA_INFO << "Content-Type is " << type.getValue();
        if (type.getName().isEmpty()) {
            OVRA_INFO << "No Content-Type found";
            continue;
        }
        if (type.getValue() == "application/rlmi+xml") {
            if (!ConsumeRlmi(parseUtf8(part.getBody()))) return false;
        } else if (type.getValue() == "application/pidf+xml") {
            // A presence for a resource we do not list is skipped; the rest
            // of the notification still counts.
            const PidfOutcome outcome = applyPidf(parseUtf8(part.getBody()));
            if (outcome == PidfOutcome::Failed) return false;
            if (outcome == PidfOutcome::NotListed) skipped = true;
        }
    }
    OVRA_INFO << "RLMI handler done";
    return !skipped;
}

bool Handler::ConsumeRlmi(const Xml::Element& list) {
    OVRA_INFO << "Consuming RLMI";
    if (list.isNull()) {
        OVRA_INFO << "XML is NULL";
        return false;
    }
    const Bytes versionText = attribute(list, "version");
    const long long version = versionText.isEmpty() ? -1 : versionText.toNumber(-1, 10);
    if (version == -1) {
        OVRA_ERROR << "Invalid version or missing";
        return false;
    }
    if (version <= m_Version) {
        OVRA_INFO << "Discarding older revision";
        return true;
    }
    const Bytes fullState = attribute(list, "fullState");
    if (fullState.isEmpty()) {
        OVRA_ERROR << "fullState attribute missing";
        return false;
    }
    const Bytes lower = fullState.toLower();
    if (lower == "false" || fullState == "0") {
        if (version != static_cast<long long>(m_Version) + 1) {
            OVRA_INFO << "Out of sync";
            OutOfSync(Events::CallDirect);
        }
        m_Version = static_cast<int>(version);
        m_FullState = false;
    } else if (lower == "true" || fullState == "1") {
        m_Version = static_cast<int>(version);
        m_FullState = true;
        m_Resources.Clear();
        OVRA_INFO << "Emitting flush";
        Flush(Events::CallDirect);
    } else {
        OVRA_ERROR << "Unknown state: " << fullState;
        return false;
    }
    for (const Xml::Element& child : list.Children()) handleResource(child);
    return true;
}

bool Handler::handleResource(const Xml::Element& resource) {
    const UriRef uri = Sip::parseUri(attribute(resource, "uri"));
    if (uri.isNull()) {
        OVRA_ERROR << "Unable to extract uri";
        return false;
    }
    ResourceRef existing = find(uri);
    const Xml::Element nameElement = resource.getChild("name", kNamespace);
    const Bytes name = nameElement.isNull() ? Bytes("", -1) : nameElement.Text();
    const Xml::Element instance = resource.getChild("instance", kNamespace);
    const Bytes state = instance.isNull() ? Bytes("", -1) : attribute(instance, "state");

    if (state == "active" || state == "pending") {
        const ResourcePtr::state_t value =
            state == "active" ? ResourcePtr::StateActive : ResourcePtr::StatePending;
        if (!existing.isNull()) {
            if (existing->Name() != name || existing->State() != value) {
                existing->setName(name);
                existing->setState(value);
                OVRA_INFO << "StateUpdated";
                StateUpdated(existing, Events::CallDirect);
            }
            return true;
        }
        ResourceRef added = new ResourcePtr;
        added->setUri(uri);
        added->setName(name);
        added->setState(value);
        m_Resources.Append(added);
        OVRA_INFO << "ResourceAdded";
        ResourceAdded(added, Events::CallDirect);
        return true;
    }
    if (state == "terminated") {
        if (!existing.isNull()) {
            for (auto it = m_Resources.begin(); it != m_Resources.end(); ++it) {
                if (it->Raw() == existing.Raw()) {
                    it.Remove();
                    break;
                }
            }
            OVRA_INFO << "ResourceRemoved";
            ResourceRemoved(existing, Events::CallDirect);
        }
        return true;
    }
    OVRA_ERROR << "Unknown state " << state;
    return false;
}

bool Handler::ConsumePidf(const Xml::Element& presence) {
    return applyPidf(presence) == PidfOutcome::Applied;
}

Handler::PidfOutcome Handler::applyPidf(const Xml::Element& presence) {
    OVRA_INFO << "Consuming PIDF";
    if (presence.isNull()) {
        OVRA_INFO << "XML is NULL";
        return PidfOutcome::Failed;
    }
    const UriRef entity = Sip::parseUri(attribute(presence, "entity"));
    if (entity.isNull()) {
        OVRA_ERROR << "Unable to extract uri";
        return PidfOutcome::Failed;
    }
    ResourceRef resource = find(entity);
    if (resource.isNull()) {
        OVRA_ERROR << "Contact not found!";
        return PidfOutcome::NotListed;
    }
    Presence::Document document;
    document.Initialize(presence);
    resource->setPresence(document);
    PresenceUpdated(resource, Events::CallDirect);
    return PidfOutcome::Applied;
}

}  // namespace Rlmi
}  // namespace Xdm
}  // namespace Ovra
