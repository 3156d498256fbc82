#include "ovra/is_composing/iscomposing.h"

#include "ovra/core/log.h"
#include "ovra/msrp/msrp_timing.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "ovra/xml/writer.h"

OVRA_LOG_SOURCE("ovra/is_composing/iscomposing")

namespace Ovra {
namespace IsComposing {
namespace {

const char kNamespace[] = "urn:ietf:params:xml:ns:im-iscomposing";

}  // namespace

InfoPtr::InfoPtr(Core::Refcounting::SmartPtr<Sip::UriPtr> sender, const Bytes& contentType,
                 unsigned int refresh)
    : m_Sender(sender), m_ContentType(contentType), m_Refresh(0) {
    OVRA_INFO << "InfoPtr()";
    setTimeout(refresh);
}

InfoPtr::~InfoPtr() { OVRA_INFO << "~InfoPtr()"; }

bool InfoPtr::setTimeout(unsigned int refresh) {
    m_Refresh = refresh;
    m_Timer.Stop(true);
    if (refresh != 0) {
        // Refreshes beyond what 32-bit milliseconds hold run for the longest.
        // The wait is one of the chat's fixed waits, which tests shorten.
        const unsigned long long ms = static_cast<unsigned long long>(refresh) * 1000ULL;
        m_Timer.SetTimeout(Msrp::Timing::wait(ms > 0xFFFFFFFFULL ? 0xFFFFFFFFU
                                                                 : static_cast<unsigned int>(ms)));
        Events::Connect(m_Timer.TimeoutSignal(), this, &InfoPtr::timeoutCb);
        m_Timer.Start();
    }
    return true;
}

bool InfoPtr::isActive() const { return m_Refresh != 0 && m_Timer.IsRunning(); }

bool InfoPtr::operator==(const InfoPtr& other) const { return m_ContentType == other.m_ContentType; }

void InfoPtr::timeoutCb() {
    TimeoutSignal(Core::Refcounting::SmartPtr<InfoPtr>(this), Events::CallQueued);
}

Parser::Parser() = default;
Parser::~Parser() = default;

bool Parser::parseDocument(const Bytes& text, Core::Refcounting::SmartPtr<Sip::UriPtr> sender) {
    Xml::Parser parser;
    const Xml::Element root = parser.parse(text, Strings::Encodings::Utf8);
    if (root.isNull()) {
        OVRA_INFO << "isComposing parse failed.";
        return false;
    }
    Bytes state("", -1);
    Bytes contentType("", -1);
    long long refresh = 0;
    for (const Xml::Element& child : root.Children()) {
        if (child.Namespace() != kNamespace) continue;
        const Bytes name = child.Name();
        if (name == "state") {
            state = child.Text();
        } else if (name == "contenttype") {
            contentType = child.Text();
        } else if (name == "refresh" && !child.Text().isEmpty()) {
            refresh = child.Text().toNumber(0, 10);
        }
    }
    if (state == "idle") refresh = 0;
    OVRA_INFO << "state:" << state << " content:" << contentType << " refresh:" << refresh;
    Result = new InfoPtr(sender, contentType, static_cast<unsigned int>(refresh));
    return true;
}

Bytes GenerateXML(const Bytes& contentType, bool active) {
    Xml::Element root = Xml::Element::createNew("isComposing", kNamespace);
    root.setAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance", Bytes());
    root.setAttribute("xsi:schemaLocation", "urn:ietf:params:xml:ns:im-composing iscomposing.xsd",
                      Bytes());
    root.appendChild("state", kNamespace).setText(active ? "active" : "idle");
    root.appendChild("contenttype", kNamespace).setText(contentType);
    if (active) root.appendChild("refresh", kNamespace).setText("120");
    Xml::Writer writer;
    return writer.write(root);
}

}  // namespace IsComposing
}  // namespace Ovra
