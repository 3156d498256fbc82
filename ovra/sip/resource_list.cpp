#include "ovra/sip/resource_list.h"

#include "ovra/sip/uriheader.h"
#include "ovra/xml/element.h"
#include "ovra/xml/writer.h"

namespace Ovra {
namespace Sip {

namespace {

const Bytes kResourceListsNs("urn:ietf:params:xml:ns:resource-lists");
const Bytes kCopyControlNs("urn:ietf:params:xml:ns:copycontrol");

}  // namespace

Bytes generateConferenceResourceListXml(
    const Container::List<Core::Refcounting::SmartPtr<UriPtr>>& uris, const Bytes& method) {
    Xml::Element root = Xml::Element::createNew(Bytes("resource-lists"), kResourceListsNs);
    Xml::Element list = root.appendChild(Bytes("list"), kResourceListsNs);
    const bool invite = method.caseInsensitiveAsciiCompare(Bytes("INVITE"));
    for (const Core::Refcounting::SmartPtr<UriPtr>& uri : uris) {
        if (!uri.Raw()) continue;
        const Core::Refcounting::SmartPtr<UriPtr> copy(uri->Clone());
        const bool tel = copy->Prefix().caseInsensitiveAsciiCompare(Bytes("tel"));
        // A telephone number cannot be invited by a method parameter.
        if (!method.isEmpty() && !(tel && invite))
            copy->Params().Set(Bytes("method"), method, false);
        Xml::Element entry = list.appendChild(Bytes("entry"), kResourceListsNs);
        entry.getCreateAttribute(Bytes("uri"), Bytes()).setValue(copy->toString(false));
        entry.getCreateAttribute(Bytes("copyControl"), kCopyControlNs).setValue(Bytes("to"));
    }
    Xml::Writer writer;
    writer.setPrintDeclaration(true);
    return writer.write(root);
}

}  // namespace Sip
}  // namespace Ovra
