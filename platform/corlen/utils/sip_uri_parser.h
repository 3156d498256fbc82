#pragma once

#include <QString>

#include "ovra/core/refcount.h"

namespace Ovra {
namespace Sip {
class UriPtr;
}
}  // namespace Ovra

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Utils {

// Reads SIP addresses as the core compares and shows them.
class SipUriParser {
public:
    explicit SipUriParser(const Corlen::Configuration::Config* config);

    // The form addresses are compared in: "sip:user@domain", the domain in
    // lower case, without display name or parameters. Text that is no SIP
    // address comes back trimmed.
    QString matchableUri(const QString& address) const;
    // The display name the address text carries, or else the text itself.
    QString displayNameFromUri(const QString& address) const;
    // The address's display name, or else its user name, or else its text.
    QString displayNameFromUri(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& uri) const;

    // The address as a SIP URI: an address with a scheme as it stands, a
    // bare number or user name at the configured SIP domain; null for text
    // that makes no SIP address.
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> parseUriTp(const QString& address) const;

private:
    const Corlen::Configuration::Config* m_Config;
};

// Tells phone numbers from other dial strings.
class PhoneNumberParser {
public:
    // Digits, optionally after a "+", with the usual separators (spaces,
    // "-", ".", "(" and ")"); at least three digits.
    static bool isValidPhoneNumber(const QString& text);
    // The number without its separators, a leading "+" kept.
    static QString normalizePhoneNumber(const QString& text);
    // What a typed text dials: a valid phone number normalised, an address
    // with a scheme or a domain as it stands; empty for other text.
    static QString getCallableAddress(const QString& text);
};

}  // namespace Utils
}  // namespace Corlen
