#pragma once

#include "ovra/container/list.h"
#include "ovra/sip/uriheader.h"

namespace Ovra {
namespace Sip {

// The local user's SIP identity. The URIs are shared with whoever set them;
// one whose scheme is empty counts as not set.
class Identity {
public:
    Identity();
    Identity(const Identity& other);
    Identity& operator=(const Identity& other);
    ~Identity();

    void setFullName(const Bytes& name) { m_FullName = name; }
    void setPassword(const Bytes& password) { m_Password = password; }
    void setUri(const Core::Refcounting::SmartPtr<UriPtr>& uri) { m_Uri = uri; }
    void setAssocTelUri(const Core::Refcounting::SmartPtr<UriPtr>& uri) { m_AssocTelUri = uri; }
    void setAssocSipUri(const Core::Refcounting::SmartPtr<UriPtr>& uri) { m_AssocSipUri = uri; }

    // The associated SIP URI when set, else the own URI.
    const Core::Refcounting::SmartPtr<UriPtr>& getAssocSip() const;
    // The associated tel URI when set, else the own URI: the user as new
    // requests present it.
    const Core::Refcounting::SmartPtr<UriPtr>& getUsefulUri() const;

    Bytes m_FullName;
    Core::Refcounting::SmartPtr<UriPtr> m_Uri;
    Core::Refcounting::SmartPtr<UriPtr> m_AssocTelUri;
    Core::Refcounting::SmartPtr<UriPtr> m_AssocSipUri;
    Bytes m_Password;
    // P-Associated-URI of the last successful registration.
    Container::List<Core::Refcounting::SmartPtr<UriHeaderPtr>> m_AssociatedUris;
};

// percent of value in unsigned 32-bit arithmetic (the product wraps), at
// least minimum unless minimum is negative.
unsigned int calculatePercentage(unsigned char percent, unsigned int value, int minimum);

}  // namespace Sip
}  // namespace Ovra
