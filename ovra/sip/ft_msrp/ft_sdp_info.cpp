#include "ovra/sip/ft_msrp/ft_sdp_info.h"

#include "ovra/core/log.h"
#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/sdp/sdp_types.h"

OVRA_LOG_SOURCE("ovra/sip/ft_msrp/ft_sdp_info")

namespace Ovra {
namespace Sip {
namespace Msrp {
namespace {

// The selector grammar takes every name byte as it stands except these,
// which go percent-encoded.
Bytes encodeName(const Bytes& name) {
    static const char hex[] = "0123456789ABCDEF";
    Bytes out("");
    for (unsigned long i = 0; i < name.Length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == 0 || c == '\n' || c == '\r' || c == '"' || c == '%')
            out << '%' << hex[c >> 4] << hex[c & 0x0f];
        else
            out << static_cast<char>(c);
    }
    return out;
}

Bytes fileSelector(const Filetransfers::DescriptorPtr& d) {
    Bytes out;
    out << "name:\"" << encodeName(d.name) << "\" size:" << static_cast<long long>(d.size)
        << " type:" << d.type << " hash:sha-1:";
    const unsigned long pairs = d.hash.Length() / 2;
    for (unsigned long i = 0; i < pairs; ++i) {
        if (i) out << ':';
        out << d.hash[2 * i] << d.hash[2 * i + 1];
    }
    return out;
}

}  // namespace

void setInfo(const Core::Refcounting::SmartPtr<Filetransfers::DescriptorPtr>& descriptor,
             Sdp::Types::Media& media) {
    if (descriptor.isNull()) return;
    const Filetransfers::DescriptorPtr& d = *descriptor.Raw();
    Container::List<Sdp::Types::Attribute>& attributes = media.Attributes();
    attributes.Append(Sdp::Types::Attribute("file-selector", fileSelector(d)));
    attributes.Append(Sdp::Types::Attribute("file-transfer-id", d.id));
    if (d.render) attributes.Append(Sdp::Types::Attribute("file-disposition", "render"));
}

Core::Refcounting::SmartPtr<Filetransfers::DescriptorPtr> getInfo(const Sdp::Types::Media& media) {
    using DescriptorRef = Core::Refcounting::SmartPtr<Filetransfers::DescriptorPtr>;
    if (media.Type() != "message") return DescriptorRef();
    DescriptorRef descriptor(new Filetransfers::DescriptorPtr);
    for (const Sdp::Types::Attribute& attribute : media.Attributes()) {
        const Bytes& field = attribute.Field();
        if (field == "file-disposition") {
            descriptor->disposition = attribute.Value();
        } else if (field == "file-transfer-id") {
            descriptor->id = attribute.Value();
        } else if (field == "sendonly") {
            descriptor->direction = 1;
        } else if (field == "recvonly") {
            descriptor->direction = 2;
        } else if (field == "file-selector") {
            if (!parse_file_selector(attribute.Value(), descriptor)) {
                OVRA_INFO << "Did not parse file selector";
                return DescriptorRef();
            }
        }
    }
    return descriptor;
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
