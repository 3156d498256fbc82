#include "ovra/imdn/imdn.h"

#include "ovra/date/date.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "ovra/xml/writer.h"

namespace Ovra {
namespace IMDN {
namespace {

const char kNamespace[] = "urn:ietf:params:xml:ns:imdn";

Bytes statusOf(const Xml::Element& notification) {
    const Xml::Element status = notification.getChild("status", Bytes());
    if (status.isNull()) return Bytes("", -1);
    const Xml::Element value = status.getChild(Bytes(), Bytes());
    return value.isNull() ? Bytes("", -1) : value.Name();
}

}  // namespace

ImdnPtr::ImdnPtr(ImdnType type, const Bytes& messageId, const Bytes& status)
    : m_Type(type), m_MessageId(messageId), m_Status(status) {}

ImdnPtr::~ImdnPtr() = default;

Bytes GenerateXML(const Bytes& messageId, Core::Refcounting::SmartPtr<Sip::UriPtr> recipient,
                  const Date& date, ImdnType type) {
    Xml::Element root = Xml::Element::createNew("imdn", kNamespace);
    root.appendChild("message-id", kNamespace).setText(messageId);
    root.appendChild("datetime", kNamespace).setText(date.asISO8601(true));
    root.appendChild("recipient-uri", kNamespace)
        .setText(recipient.isNull() ? Bytes() : recipient->toString(true));
    const char* notification = nullptr;
    const char* status = nullptr;
    if (type == ImdnDelivery) {
        notification = "delivery-notification";
        status = "delivered";
    } else if (type == ImdnDisplay) {
        notification = "display-notification";
        status = "displayed";
    }
    if (notification)
        root.appendChild(notification, kNamespace)
            .appendChild("status", kNamespace)
            .appendChild(status, kNamespace);
    Xml::Writer writer;
    return writer.write(root);
}

Parser::Parser() = default;
Parser::~Parser() = default;

bool Parser::parseDocument(const Bytes& text) {
    Xml::Parser parser;
    const Xml::Element root = parser.parse(text, Strings::Encodings::Utf8);
    if (root.isNull()) return false;
    const Xml::Element id = root.getChild("message-id", Bytes());
    Bytes status("", -1);
    const ImdnType type = getStatus(root, status);
    Result = new ImdnPtr(type, id.isNull() ? Bytes("", -1) : id.Text(), status);
    return true;
}

ImdnType Parser::getStatus(const Xml::Element& root, Bytes& status) const {
    static const struct {
        const char* name;
        ImdnType type;
    } kKinds[] = {{"delivery-notification", ImdnDelivery},
                  {"display-notification", ImdnDisplay},
                  {"processing-notification", ImdnProcessing}};
    for (const auto& kind : kKinds) {
        const Xml::Element notification = root.getChild(kind.name, Bytes());
        if (notification.isNull()) continue;
        status = statusOf(notification);
        return kind.type;
    }
    return ImdnNone;
}

}  // namespace IMDN
}  // namespace Ovra
