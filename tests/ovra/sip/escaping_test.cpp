/*
 * Checks how each part of a SIP URI or header is percent-escaped and how escapes and quoted
 * display names are read back. Strings go through raw into Bytes, through an encoder or decoder,
 * and through str back into a string to compare. The six encoders that work from a fixed set of
 * passing bytes share one signature and run through common tables, while the reason phrase has
 * rows of its own because it lets UTF-8 through. The alternative user rules are a setting outside
 * any object, so the fixture switches them off after each test.
 */
#include "ovra/sip/escaping.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "ovra/string/bytes.h"

using Ovra::Bytes;
namespace Sip = Ovra::Sip;

namespace {

// The length is passed along, so a zero byte inside the string does not cut it short.
Bytes raw(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }
// Null and empty both come out as "", so a test that must tell them apart asks isNull itself.
std::string str(const Bytes& b) { return b.isNull() ? "" : std::string(b.Ptr(), b.Length()); }

using Encoder = Bytes (*)(const Bytes&);

// Every encoder leaves the alternative rules off behind it.
class SipEscaping : public ::testing::Test {
protected:
    // Runs even when an expectation has failed, so a test that stops with the rules on cannot
    // change what encodeUsername gives in the next one.
    void TearDown() override { Sip::setEricssonEncodingRules(false); }
};

struct Named {
    const char* name;
    Encoder encode;
};
// The reason phrase encoder is left out: it passes UTF-8 and writes lowercase hex, so the results
// expected of these six would not fit it.
const Named kByteSetEncoders[] = {
    {"user", Sip::encodeUsername},   {"tel user", Sip::encodeTelUriUsername},
    {"password", Sip::encodePassword}, {"param", Sip::encodeParam},
    {"header", Sip::encodeHValue},     {"URI param", Sip::encodeUriParam},
};

// The bytes besides letters and digits that pass each place unchanged.
struct PassSet {
    const char* name;
    Encoder encode;
    // Held as a C string, so the zero byte cannot be listed here; it is expected to be escaped
    // everywhere.
    const char* passing;
};

TEST_F(SipEscaping, EachEncoderPassesExactlyItsSet) {
    const PassSet sets[] = {
        {"user", Sip::encodeUsername, "!'()*,-./;=?_~$&+"},
        {"tel user", Sip::encodeTelUriUsername, "#()*+-."},
        {"password", Sip::encodePassword, "!$&'()*+,-.=_~"},
        {"param", Sip::encodeParam, "!$%&'()*+-./:[]_~"},
        {"header", Sip::encodeHValue, "!$'()*+-./:?[]_~"},
        {"URI param", Sip::encodeUriParam, "!$&'()*+-./:[]_~"},
    };
    for (const auto& set : sets) {
        // All 256 byte values are tried one at a time, so a byte wrongly added to a set fails just
        // as one wrongly left out does.
        for (int c = 0; c < 256; ++c) {
            const std::string in(1, static_cast<char>(c));
            // isalnum gets the int, which stays within 0 to 255 as it requires; a plain char could
            // be negative here. In the default C locale no byte above 127 counts as a letter.
            const bool passes = std::isalnum(c) || (c != 0 && std::string(set.passing).find(
                                                                  static_cast<char>(c)) !=
                                                                  std::string::npos);
            // Room for the percent sign, two uppercase hex digits and the closing zero: "/" in a
            // password has to become %2F.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            EXPECT_EQ(str(set.encode(raw(in))), passes ? in : std::string(escaped))
                << set.name << " byte " << c;
        }
    }
}

TEST_F(SipEscaping, Examples) {
    // The param row shows that a percent sign passes there, so "%41" is not escaped a second time,
    // whereas the user row turns "%" into %25. In the reason phrase, E2 opens a three-byte
    // sequence; the "A" behind it does not continue it, so the output ends at "ok" and E2. That
    // literal is written in two pieces because a hex escape would otherwise swallow the "A" as
    // another digit.
    const struct {
        Encoder encode;
        const char* in;
        const char* out;
    } cases[] = {
        {Sip::encodeUsername, "a b%c@d;e?f", "a%20b%25c%40d;e?f"},
        {Sip::encodeUsername, "+1$2&3", "+1$2&3"},
        {Sip::encodeTelUriUsername, "+1-(2).3*#aZ", "+1-(2).3*#aZ"},
        {Sip::encodeTelUriUsername, "1/2;3", "1%2F2%3B3"},
        {Sip::encodeTelUriUsername, "+49 30", "+49%2030"},
        {Sip::encodeParam, "%41,;=?", "%41%2C%3B%3D%3F"},
        {Sip::encodeHValue, "a&b=c?d:e", "a%26b%3Dc?d:e"},
        {Sip::encodePassword, "p@ss:w/d", "p%40ss%3Aw%2Fd"},
        {Sip::encodeReasonPhrase, "Not \"Found\"\n", "Not %22Found%22%0a"},
        {Sip::encodeReasonPhrase, "\tA b @ c", "\tA b @ c"},
        {Sip::encodeReasonPhrase, "x\xFFy", "x%ffy"},
        {Sip::encodeReasonPhrase, "#%<>[\\]^`{|}\x7F", "%23%25%3c%3e%5b%5c%5d%5e%60%7b%7c%7d%7f"},
        // A broken UTF-8 sequence ends the phrase.
        {Sip::encodeReasonPhrase, "ok\xE2" "A more", "ok\xE2"},
        // A continuation byte on its own passes.
        {Sip::encodeReasonPhrase, "\x80z", "\x80z"},
        {Sip::encodeReasonPhrase, "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
        {Sip::encodeReasonPhrase, "\xFE", "%fe"},
        // Input ending inside a sequence gives what was written.
        {Sip::encodeReasonPhrase, "a\xE2\x82", "a\xE2\x82"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(c.encode(raw(c.in))), c.out) << c.in;

    // UTF-8 passes only the reason phrase.
    const std::string eAcute = "caf\xC3\xA9";
    EXPECT_EQ(str(Sip::encodeReasonPhrase(raw(eAcute))), eAcute);
    // The two bytes of the accented letter, C3 and A9, are escaped one by one, giving %C3%A9.
    for (const auto& e : kByteSetEncoders)
        EXPECT_EQ(str(e.encode(raw(eAcute))), "caf%C3%A9") << e.name;
}

TEST_F(SipEscaping, NulBytesAreEscapedAndTheRestKept) {
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // end after "a".
    const std::string withNul("a\0b", 3);
    for (const auto& e : kByteSetEncoders)
        EXPECT_EQ(str(e.encode(raw(withNul))), "a%00b") << e.name;
    EXPECT_EQ(str(Sip::encodeReasonPhrase(raw(withNul))), "a%00b");
    // And it survives the way back.
    EXPECT_EQ(str(Sip::UrlDecode(Sip::encodeUsername(raw(withNul)))), withNul);
}

TEST_F(SipEscaping, EmptyInputGivesEmptyOutput) {
    for (const auto& e : kByteSetEncoders) {
        // A null Bytes and one of length zero are separate inputs, and both have to give empty
        // output.
        EXPECT_TRUE(e.encode(Bytes()).isEmpty()) << e.name;
        EXPECT_TRUE(e.encode(raw("")).isEmpty()) << e.name;
    }
    EXPECT_TRUE(Sip::encodeReasonPhrase(Bytes()).isEmpty());
    EXPECT_TRUE(Sip::UrlDecode(Bytes()).isEmpty());
    EXPECT_TRUE(Sip::EncodeDisplayName(Bytes()).isEmpty());
    // Decoding null has to give null itself, which is more than the emptiness asked of the other
    // calls.
    EXPECT_TRUE(Sip::DecodeDisplayName(Bytes()).isNull());
}

TEST_F(SipEscaping, AlternativeUserRulesChangeOnlyTheUserPart) {
    // These three characters pass in a user part under the normal rules and are escaped under the
    // alternative ones.
    const Bytes in = raw("$&+");
    Sip::setEricssonEncodingRules(true);
    EXPECT_EQ(str(Sip::encodeUsername(in)), "%24%26%2B");
    EXPECT_EQ(str(Sip::encodeUsername(raw("a;b?c=d"))), "a;b?c=d");
    EXPECT_EQ(str(Sip::encodePassword(in)), "$&+");
    EXPECT_EQ(str(Sip::encodeParam(in)), "$&+");
    EXPECT_EQ(str(Sip::encodeTelUriUsername(raw("+1"))), "+1");
    // The %26 is no effect of the alternative rules: a header value escapes "&" in either mode.
    EXPECT_EQ(str(Sip::encodeHValue(in)), "$%26+");
    EXPECT_EQ(str(Sip::encodeReasonPhrase(in)), "$&+");
    Sip::setEricssonEncodingRules(false);
    EXPECT_EQ(str(Sip::encodeUsername(in)), "$&+");
}

TEST_F(SipEscaping, UrlDecode) {
    // The strings are std::string because the result of "%00" is a single zero byte, which a C
    // string could not hold. A plus sign stays a plus sign and does not turn into a space.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a%3Ab%40c", "a:b@c"},
        {"a%3ab%40c", "a:b@c"},
        {"1+2", "1+2"},
        {"%41%42%43", "ABC"},
        // A malformed or cut-off escape stays as written.
        {"%zzx", "%zzx"},
        {"ab%4", "ab%4"},
        {"ab%", "ab%"},
        {"%00", std::string("\0", 1)},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(Sip::UrlDecode(raw(c.in))), c.out) << c.in;
}

TEST_F(SipEscaping, DisplayNames) {
    EXPECT_EQ(str(Sip::EncodeDisplayName(raw("a\\b\"c"))), "a\\\\b\\\"c");
    // Two pairs are undone, a doubled backslash and a backslash before a quote. Any other
    // backslash stays, as in "\x" or at the very end of the name.
    const struct {
        const char* quoted;
        const char* plain;
    } decodes[] = {
        {"a\\\\b\\\"c", "a\\b\"c"},
        {"end\\\"", "end\""},
        {"\\x", "\\x"},
        {"\\", "\\"},
        {"x", "x"},
        {"ab\\", "ab\\"},
    };
    for (const auto& d : decodes) EXPECT_EQ(str(Sip::DecodeDisplayName(raw(d.quoted))), d.plain);

    // The way back gives every name back, whatever its bytes.
    const std::string names[] = {"", "\\", "\"", "\\\"", "a\\\\\"\"b\\", "plain name",
                                 std::string("nul\0\\", 5)};
    for (const auto& name : names)
        EXPECT_EQ(str(Sip::DecodeDisplayName(Sip::EncodeDisplayName(raw(name)))), name);

    // A control byte stands between quotes only after a backslash, and the
    // reader keeps that pair: it is written as it is.
    EXPECT_EQ(str(Sip::EncodeDisplayName(raw("a\\\x01\\\x7f\\\t"))), "a\\\x01\\\x7f\\\\\t");
    // The zero byte counts as a control byte here, so its backslash stays single; the tab above
    // does not, and the backslash before it was doubled.
    EXPECT_EQ(str(Sip::EncodeDisplayName(raw(std::string("\\\0", 2)))), std::string("\\\0", 2));
    // The second name has two backslashes before the control byte and the third ends in a lone
    // backslash after such a pair, the places where a reader could pair them up wrongly.
    for (const std::string name : {"\\\x01", "\\\\\x1f", "x\\\x7f\\"})
        EXPECT_EQ(str(Sip::DecodeDisplayName(Sip::EncodeDisplayName(raw(name)))), name);
}

}  // namespace
