#include "ovra/sip/identity.h"

#include "ovra/sip/uriheader.h"

namespace Ovra {
namespace Sip {

namespace {

bool isSet(const Core::Refcounting::SmartPtr<UriPtr>& uri) {
    return uri.Raw() && !uri.Raw()->Prefix().isEmpty();
}

}  // namespace

Identity::Identity()
    : m_Uri(new UriPtr), m_AssocTelUri(new UriPtr), m_AssocSipUri(new UriPtr) {}

Identity::Identity(const Identity& other) = default;
Identity& Identity::operator=(const Identity& other) = default;
Identity::~Identity() = default;

const Core::Refcounting::SmartPtr<UriPtr>& Identity::getAssocSip() const {
    return isSet(m_AssocSipUri) ? m_AssocSipUri : m_Uri;
}

const Core::Refcounting::SmartPtr<UriPtr>& Identity::getUsefulUri() const {
    return isSet(m_AssocTelUri) ? m_AssocTelUri : m_Uri;
}

unsigned int calculatePercentage(unsigned char percent, unsigned int value, int minimum) {
    const unsigned int x = static_cast<unsigned int>(percent) * value / 100u;
    if (minimum < 0) return x;
    const auto floor = static_cast<unsigned int>(minimum);
    return x > floor ? x : floor;
}

}  // namespace Sip
}  // namespace Ovra
