#include "platform/corlen/utils/sip_uri_parser.h"

#include "ovra/sip/uriparser.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/utils/string_conversion.h"

namespace Corlen {
namespace Utils {

namespace {

using UriRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>;

constexpr int kLeastPhoneDigits = 3;

UriRef parse(const QString& address) { return Ovra::Sip::parseUri(QSTB(address.trimmed())); }

}  // namespace

SipUriParser::SipUriParser(const Corlen::Configuration::Config* config) : m_Config(config) {}

QString SipUriParser::matchableUri(const QString& address) const {
    const UriRef uri = parse(address);
    if (!uri.Raw()) return address.trimmed();
    QString text = QStringLiteral("sip:");
    if (!uri->Username().isEmpty()) text += BTQS(uri->Username()) + QLatin1Char('@');
    return text + BTQS(uri->Domain()).toLower();
}

QString SipUriParser::displayNameFromUri(const QString& address) const {
    const UriRef uri = parse(address);
    if (uri.Raw() && !uri->DisplayName().isEmpty()) return BTQS(uri->DisplayName());
    return address.trimmed();
}

QString SipUriParser::displayNameFromUri(const UriRef& uri) const {
    if (!uri.Raw()) return QString();
    if (!uri->DisplayName().isEmpty()) return BTQS(uri->DisplayName());
    if (!uri->Username().isEmpty()) return BTQS(uri->Username());
    return UTQS(uri, false);
}

UriRef SipUriParser::parseUriTp(const QString& address) const {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return UriRef();
    if (trimmed.contains(QLatin1Char(':'))) return parse(trimmed);
    const QString domain =
        m_Config ? m_Config->getValue(Corlen::Configuration::Config::SipDomain).toString() : QString();
    if (domain.isEmpty()) return UriRef();
    return parse(QStringLiteral("sip:") + trimmed + QLatin1Char('@') + domain);
}

QString PhoneNumberParser::normalizePhoneNumber(const QString& text) {
    QString number;
    for (const QChar c : text.trimmed())
        if (!QStringLiteral(" -.()").contains(c)) number += c;
    return number;
}

QString PhoneNumberParser::getCallableAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    if (isValidPhoneNumber(trimmed)) return normalizePhoneNumber(trimmed);
    const bool address = trimmed.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ||
                         trimmed.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive) ||
                         (trimmed.contains(QLatin1Char('@')) && !trimmed.contains(QLatin1Char(' ')));
    return address ? trimmed : QString();
}

bool PhoneNumberParser::isValidPhoneNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    int digits = 0;
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('+') && i == 0)
            continue;
        else if (!QStringLiteral(" -.()").contains(c))
            return false;
    }
    return digits >= kLeastPhoneDigits;
}

}  // namespace Utils
}  // namespace Corlen
