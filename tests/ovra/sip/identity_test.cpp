#include "ovra/sip/identity.h"

#include <gtest/gtest.h>

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Identity;
using Ovra::Sip::UriPtr;

namespace {

SmartPtr<UriPtr> uriWithScheme(const char* scheme) {
    SmartPtr<UriPtr> uri(new UriPtr);
    uri->setPrefix(Bytes(scheme, -1));
    return uri;
}

TEST(SipIdentity, PresentedUriFallsBackToTheOwnOne) {
    Identity identity;
    ASSERT_NE(identity.m_Uri.Raw(), nullptr);
    ASSERT_NE(identity.m_AssocTelUri.Raw(), nullptr);
    ASSERT_NE(identity.m_AssocSipUri.Raw(), nullptr);
    EXPECT_TRUE(identity.m_FullName.isNull());
    EXPECT_TRUE(identity.m_Password.isNull());
    EXPECT_TRUE(identity.m_AssociatedUris.isEmpty());
    EXPECT_EQ(identity.getUsefulUri().Raw(), identity.m_Uri.Raw());
    EXPECT_EQ(identity.getAssocSip().Raw(), identity.m_Uri.Raw());

    const SmartPtr<UriPtr> own = uriWithScheme("sip");
    const SmartPtr<UriPtr> tel = uriWithScheme("tel");
    const SmartPtr<UriPtr> sip = uriWithScheme("sip");
    identity.setUri(own);
    identity.setAssocTelUri(tel);
    identity.setAssocSipUri(sip);
    EXPECT_EQ(identity.getUsefulUri().Raw(), tel.Raw());
    EXPECT_EQ(identity.getAssocSip().Raw(), sip.Raw());

    identity.setAssocTelUri(uriWithScheme(""));
    identity.setAssocSipUri(SmartPtr<UriPtr>());
    EXPECT_EQ(identity.getUsefulUri().Raw(), own.Raw());
    EXPECT_EQ(identity.getAssocSip().Raw(), own.Raw());
}

TEST(SipIdentity, CopiesShareTheUris) {
    Identity identity;
    identity.setFullName(Bytes("Alice"));
    identity.setPassword(Bytes("pw"));
    const Identity copy(identity);
    EXPECT_EQ(copy.m_Uri.Raw(), identity.m_Uri.Raw());
    identity.m_Uri->setUsername(Bytes("alice"));
    EXPECT_TRUE(copy.m_Uri->Username() == "alice");
    EXPECT_TRUE(copy.m_FullName == "Alice");
    EXPECT_TRUE(copy.m_Password == "pw");
}

TEST(SipRefresh, CalculatePercentage) {
    const struct {
        unsigned char percent;
        unsigned int value;
        int minimum;
        unsigned int expected;
    } cases[] = {
        {80, 3600, -1, 2880},
        {80, 100, 120, 120},
        {80, 0, -1, 0},
        {80, 3600, 120, 2880},
        {100, 7, 0, 7},
        // The product wraps in 32 bits.
        {200, 0x80000000u, -1, 0},
        {3, 0x80000000u, -1, (3u * 0x80000000u) / 100u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ovra::Sip::calculatePercentage(c.percent, c.value, c.minimum), c.expected)
            << int(c.percent) << " " << c.value << " " << c.minimum;
}

}  // namespace
