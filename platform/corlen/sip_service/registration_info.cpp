#include "platform/corlen/sip_service/registration_info.h"

#include <QString>

#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "platform/corlen/sip_service/event_document.h"

namespace Corlen {
namespace SipService {

using Ovra::Bytes;
using EventDocument::attribute;

namespace {

const char kNamespace[] = "urn:ietf:params:xml:ns:reginfo";

// Addresses of record compare without case, as servers write their
// users' in lower case.
bool sameAddress(const std::string& one, const std::string& other) {
    return QString::fromStdString(one).trimmed().compare(QString::fromStdString(other).trimmed(),
                                                          Qt::CaseInsensitive) == 0;
}

}  // namespace

bool RegistrationInfo::read(const Bytes& document, const std::string& aor) {
    m_Full = true;
    m_Version = -1;
    m_Registered.reset();
    if (document.isEmpty()) return false;
    Ovra::Xml::Parser parser;
    const Ovra::Xml::Element root = parser.parseDetectEncoding(document, Ovra::Strings::Encodings::Utf8);
    if (root.isNull() || root.Name() != Bytes("reginfo") || root.Namespace() != Bytes(kNamespace)) return false;
    const std::string state = attribute(root, "state");
    if (state != "full" && state != "partial") return false;
    m_Full = state == "full";
    m_Version = EventDocument::version(root);
    size_t seen = 0;
    bool named = false;
    bool active = false;
    for (const Ovra::Xml::Element& child : root.Children()) {
        if (child.Name() != Bytes("registration") || child.Namespace() != Bytes(kNamespace)) continue;
        if (++seen > kMaxRegistrations) return false;
        if (!sameAddress(attribute(child, "aor"), aor)) continue;
        // RFC 3680: "active" once one of its contacts is; "init" and
        // "terminated" have none.
        named = true;
        active = active || attribute(child, "state") == "active";
    }
    if (named)
        m_Registered = active;
    else if (m_Full)
        m_Registered = false;
    return true;
}

}  // namespace SipService
}  // namespace Corlen
