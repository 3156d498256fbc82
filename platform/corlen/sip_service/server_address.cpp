#include "platform/corlen/sip_service/server_address.h"

#include "ovra/sip/params.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/utils/string_conversion.h"

namespace Corlen {
namespace SipService {

namespace {

ServerAddress invalid(const QString& why) {
    ServerAddress address;
    address.error = why;
    return address;
}

QString text(const Ovra::Bytes& bytes) {
    return bytes.isEmpty() ? QString()
                           : QString::fromUtf8(bytes.Ptr(), static_cast<int>(bytes.Length()));
}

}  // namespace

bool ServerAddress::isSipAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive);
}

unsigned short ServerAddress::defaultPort(Transport transport) {
    return transport == Transport::Tls ? 5061 : 5060;
}

ServerAddress ServerAddress::parse(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (!isSipAddress(trimmed)) return invalid(QStringLiteral("not a SIP address"));
    const auto uri = Ovra::Sip::parseUri(QSTB(trimmed));
    if (uri.isNull()) return invalid(QStringLiteral("not a valid SIP address"));
    if (!uri->Username().isEmpty()) return invalid(QStringLiteral("a server address has no user part"));
    if (uri->Domain().isEmpty()) return invalid(QStringLiteral("no host"));

    ServerAddress address;
    address.host = text(uri->Domain());
    // An IPv6 literal comes in brackets; the socket wants it bare.
    if (address.host.startsWith('[') && address.host.endsWith(']'))
        address.host = address.host.mid(1, address.host.size() - 2);
    const bool secure = text(uri->Prefix()).compare(QLatin1String("sips"), Qt::CaseInsensitive) == 0;
    address.transport = secure ? Transport::Tls : Transport::Udp;
    const Ovra::Bytes key("transport");
    if (uri->Params().containsKey(key)) {
        const QString name = text(uri->Params().Get(key).Value()).toLower();
        if (name == QLatin1String("udp") && !secure)
            address.transport = Transport::Udp;
        else if (name == QLatin1String("tcp") && !secure)
            address.transport = Transport::Tcp;
        else if (name == QLatin1String("tls"))
            address.transport = Transport::Tls;
        else
            return invalid(QStringLiteral("unknown transport \"%1\"").arg(name));
    }
    if (uri->Port() > 65535) return invalid(QStringLiteral("no such port"));
    // No port (the URI gives a negative one) takes the transport's own.
    address.port = uri->Port() > 0 ? static_cast<unsigned short>(uri->Port())
                                   : defaultPort(address.transport);
    address.valid = true;
    return address;
}

SipUser SipUser::parse(const QString& typed, const QString& defaultDomain) {
    SipUser result;
    QString name = typed.trimmed();
    if (name.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive)) name = name.mid(4);
    const int at = name.indexOf('@');
    result.user = at < 0 ? name : name.left(at);
    result.domain = at < 0 ? defaultDomain : name.mid(at + 1);
    // A user part or domain with room for header or URI syntax would change
    // the requests built from it.
    static const QString forbidden = QStringLiteral(" \t\r\n<>\"@;?:,/");
    auto clean = [](const QString& part) {
        for (QChar c : part)
            if (forbidden.contains(c) || c.unicode() < 0x20) return false;
        return !part.isEmpty();
    };
    result.valid = clean(result.user) && clean(result.domain);
    return result;
}

}  // namespace SipService
}  // namespace Corlen
