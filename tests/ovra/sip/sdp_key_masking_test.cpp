#include "ovra/sip/sdp_key_masking.h"

#include <gtest/gtest.h>

#include <string>

#include "ovra/sip/sip_writer.h"
#include "ovra/sip/uriparser.h"

namespace Ovra {
namespace Sip {
namespace {

using Core::Refcounting::SmartPtr;

Bytes bytes(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }

std::string str(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

TEST(SdpKeyMasking, MasksEveryKeyWithItsLength) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:abcd|2^20|1:32\r\n",
         "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:****|2^20|1:32\r\n"},
        {"a=crypto:1 AES inline:ab|2^20;inline:cde|2^20 KDR=1\r\n",
         "a=crypto:1 AES inline:**|2^20;inline:***|2^20 KDR=1\r\n"},
        {"a=crypto:2 AES inline:key;inline:other", "a=crypto:2 AES inline:***;inline:*****"},
        {"a=crypto:3 AES inline:key WSH=64\n", "a=crypto:3 AES inline:*** WSH=64\n"},
        {"k=clear:secret\r\n", "k=clear:******\r\n"},
        {"v=0\r\nk=base64:c2VjcmV0\r\nm=audio 1 RTP/AVP 0\r\n",
         "v=0\r\nk=base64:********\r\nm=audio 1 RTP/AVP 0\r\n"},
        // Other key methods and lines that merely mention the words stay.
        {"k=prompt\r\nk=uri:http://example.org/key\r\n", "k=prompt\r\nk=uri:http://example.org/key\r\n"},
        {"a=fmtp:0 inline:notakey\r\nx a=crypto:1 inline:no\r\n",
         "a=fmtp:0 inline:notakey\r\nx a=crypto:1 inline:no\r\n"},
        {"a=crypto:1 AES inline:", "a=crypto:1 AES inline:"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, str(maskSdpKeys(bytes(c.in)))) << c.in;
    }
}

class SdpKeysInMessages : public ::testing::Test {
protected:
    void TearDown() override { Writer::setLogFilteringEnabled(true); }

    SmartPtr<RequestPtr> invite(const std::string& type, const std::string& body) {
        SmartPtr<RequestPtr> r(new RequestPtr);
        r->setMethod(Bytes("INVITE"));
        r->setRequestUri(parseUri(Bytes("sip:bob@127.0.0.1")));
        ParamHeader contentType;
        contentType.setValue(bytes(type));
        r->setContentType(contentType);
        r->setBody(bytes(body));
        return r;
    }
};

const std::string kSdp =
    "v=0\r\nm=audio 5004 RTP/SAVP 0\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:SECRETKEY1|2^20\r\n"
    "k=clear:SECRETKEY2\r\n";

TEST_F(SdpKeysInMessages, LogFormMasksSingleAndMultipartBodies) {
    const std::string multipart =
        "--b1\r\nContent-Type: application/sdp\r\n\r\n" + kSdp +
        "--b1\r\nContent-Type: application/resource-lists+xml\r\n\r\n<list/>\r\n"
        "--b1\r\nContent-Type: application/sdp\r\n\r\nv=0\r\nk=base64:U0VDUkVUS0VZMw==\r\n--b1--\r\n";
    for (const auto& body : {std::make_pair(std::string("application/sdp"), kSdp),
                             std::make_pair(std::string("multipart/mixed"), multipart)}) {
        SCOPED_TRACE(body.first);
        const SmartPtr<RequestPtr> r = invite(body.first, body.second);
        const std::string wire = str(Writer(r).write(false));
        const std::string logged = str(Writer(r).write(true));
        EXPECT_NE(std::string::npos, wire.find(body.second));
        EXPECT_EQ(wire.size(), logged.size());
        for (const char* key : {"SECRETKEY1", "SECRETKEY2", "U0VDUkVUS0VZMw=="})
            EXPECT_EQ(std::string::npos, logged.find(key)) << key;
        EXPECT_NE(std::string::npos, logged.find("inline:**********|2^20"));
    }
}

TEST_F(SdpKeysInMessages, FilterMasksRawTextAndFilteringOffShowsAll) {
    const std::string raw = "INVITE sip:bob@127.0.0.1 SIP/2.0\r\nContent-Length: 9\r\n\r\n" + kSdp;
    const std::string filtered = str(Writer::filter(bytes(raw)));
    EXPECT_EQ(std::string::npos, filtered.find("SECRETKEY"));
    EXPECT_NE(std::string::npos, filtered.find("k=clear:**********"));

    Writer::setLogFilteringEnabled(false);
    EXPECT_NE(std::string::npos, str(Writer::filter(bytes(raw))).find("SECRETKEY2"));
    EXPECT_NE(std::string::npos,
              str(Writer(invite("application/sdp", kSdp)).write(true)).find("SECRETKEY1"));
}

}  // namespace
}  // namespace Sip
}  // namespace Ovra
