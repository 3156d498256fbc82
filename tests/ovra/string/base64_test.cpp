/*
 * Checks the Base64 and quoted-printable codecs on known texts, malformed input and round trips.
 * Base64 has two decoders with different contracts: Decode returns a new string and reports a bad
 * length as null, while DecodeInPlace rewrites its argument and leaves a bad length untouched.
 * Results go through str(), which keeps null and empty apart, since the codecs use null for
 * failure and for empty input. One test switches the process to the portable code and back, and
 * compares both results on the same input.
 */
#include "ovra/string/base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ovra/core/cpu.h"
#include "ovra/string/bytes.h"
#include "ovra/string/quoted_printable.h"

using Ovra::Base64;
using Ovra::Bytes;
using Ovra::QuotedPrintable;

namespace {

// Length -1 measures the text up to its zero byte, so "" gives an empty string, not a null one.
Bytes text(const char* s) { return Bytes(s, -1); }
// The marker makes a null result differ from an empty one in a comparison; with plain text both
// would read "".
std::string str(const Bytes& b) { return b.isNull() ? "<null>" : std::string(b.Ptr(), b.Length()); }

TEST(Base64, Rfc4648Vectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } vectors[] = {{"f", "Zg=="},     {"fo", "Zm8="},     {"foo", "Zm9v"},
                   {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(str(Base64::Encode(text(v.plain))), v.encoded);
        EXPECT_EQ(str(Base64::Decode(text(v.encoded))), v.plain);
        Bytes inPlace = text(v.encoded);
        Base64::DecodeInPlace(inPlace);
        EXPECT_EQ(str(inPlace), v.plain);
    }
    // The empty input of the RFC gives the null string.
    EXPECT_TRUE(Base64::Encode(text("")).isNull());
    EXPECT_TRUE(Base64::Encode(Bytes()).isNull());
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // The length is passed because the data starts with a zero byte, where a measured length would
    // stop.
    const Bytes plain(all.data(), static_cast<int>(all.size()));
    const Bytes encoded = Base64::Encode(plain);
    // 256 bytes make 86 groups of three, the last one padded, and 86 * 4 = 344.
    EXPECT_EQ(encoded.Length(), 344u);
    EXPECT_EQ(str(Base64::Decode(encoded)), all);
}

// The length check counts characters before skipping: a total that is not a multiple of 4 gives
// null, even if the alphabet characters alone would fit.
TEST(Base64, DecodeSkipsWhatIsNotInTheAlphabet) {
    EXPECT_TRUE(Base64::Decode(text("Zm9")).isNull());
    EXPECT_TRUE(Base64::Decode(text("")).isNull());
    EXPECT_TRUE(Base64::Decode(Bytes()).isNull());
    // Z, m and v are 25, 38 and 47, or 011001 100110 101111. The '=' adds no bits, so 18 bits
    // remain: 0x66 'f', 0x6B 'k' and two bits dropped.
    EXPECT_EQ(str(Base64::Decode(text("Zm=v"))), "fk");
    EXPECT_EQ(str(Base64::Decode(text("Zm9v    "))), "foo");
    EXPECT_TRUE(Base64::Decode(text("Zm9v\r\nYmFy")).isNull());  // 10 characters
    // Eight data characters, CR, LF and two '=' make 12, so the length passes.
    EXPECT_EQ(str(Base64::Decode(text("Zm9v\r\nYmFy=="))), "foobar");
    // A valid length without data bits is a success with nothing in it, hence empty and not null.
    const Bytes padding = Base64::Decode(text("===="));
    EXPECT_FALSE(padding.isNull());
    EXPECT_EQ(padding.Length(), 0u);
}

// Decode skips '-' and '_' as foreign characters, so nothing is left. DecodeInPlace reads them as
// 62 and 63: 111110 111111 111110 111111 regroups to FB FF BF.
TEST(Base64, InPlaceAlsoTakesTheUrlSafeAlphabet) {
    const Bytes decoded = Base64::Decode(text("-_-_"));
    EXPECT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.Length(), 0u);

    Bytes inPlace = text("-_-_");
    Base64::DecodeInPlace(inPlace);
    ASSERT_EQ(inPlace.Length(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(inPlace[0]), 0xFB);
    EXPECT_EQ(static_cast<unsigned char>(inPlace[1]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(inPlace[2]), 0xBF);

    Bytes wrongLength = text("Zm9");
    Base64::DecodeInPlace(wrongLength);
    EXPECT_EQ(str(wrongLength), "Zm9");
    Bytes null;
    Base64::DecodeInPlace(null);
    EXPECT_TRUE(null.isNull());
    Bytes padding = text("====");
    Base64::DecodeInPlace(padding);
    EXPECT_FALSE(padding.isNull());
    EXPECT_EQ(padding.Length(), 0u);
}

// Decoding in place writes over the characters, so a string that shares its block must detach
// first or b would change too.
TEST(Base64, InPlaceLeavesASharingCopyAlone) {
    Bytes a = text("Zm9vYmFy");
    const Bytes b = a;
    Base64::DecodeInPlace(a);
    EXPECT_EQ(str(a), "foobar");
    EXPECT_EQ(str(b), "Zm9vYmFy");
}

// A borrowed buffer without other holders is overwritten directly. The result fits because four
// characters shrink to three bytes; here 6 of the 8 are used.
TEST(Base64, InPlaceDecodesBorrowedMemoryWhereItLies) {
    char buffer[] = "Zm9vYmFy";
    Bytes borrowed = Bytes::Use(buffer, 8);
    Base64::DecodeInPlace(borrowed);
    EXPECT_EQ(str(borrowed), "foobar");
    EXPECT_EQ(std::string(buffer, 6), "foobar");
}

// Both directions as the processor runs them and as the portable code does.
struct Codings {
    Bytes encoded, decoded, inPlace;
};

// The in-place input is a separate copy, so the caller's text stays intact and can be run a second
// time under the other setting.
Codings codeBothWays(const Bytes& plain, const Bytes& text) {
    Codings out{Base64::Encode(plain), Base64::Decode(text), Bytes::Copy(text.Ptr(), static_cast<int>(text.Length()))};
    Base64::DecodeInPlace(out.inPlace);
    return out;
}

TEST(Base64, PortableAndProcessorPathsAgreeOnEveryLengthAndJunk) {
    // A fixed seed gives the same sequence on each run, so a reported length or text can be
    // reproduced.
    std::mt19937 random(11);
    // Includes '-' and '_', which the two decoders treat differently; so each decoder is compared
    // with itself on the other path, not with its counterpart.
    const std::string junk = "=\r\n -_.*\x80\xFF";
    for (int length = 1; length < 200; ++length) {
        std::string plain(static_cast<size_t>(length), '\0');
        for (char& c : plain) c = static_cast<char>(random());
        const Bytes bytes(plain.data(), length);
        std::string text = str(Base64::Encode(bytes));
        // Every third text gets a character outside the alphabet somewhere,
        // traded for an alphabet one so the length stays a multiple of 4.
        if (length % 3 == 0) text[random() % text.size()] = junk[random() % junk.size()];
        const Bytes textBytes(text.data(), static_cast<int>(text.size()));

        const Codings fast = codeBothWays(bytes, textBytes);
        // The setting outlives this call, so it is put back before the checks and later tests run
        // as usual.
        Ovra::Core::Cpu::forcePortable(true);
        const Codings portable = codeBothWays(bytes, textBytes);
        Ovra::Core::Cpu::forcePortable(false);

        EXPECT_EQ(str(fast.encoded), str(portable.encoded)) << length;
        EXPECT_EQ(str(fast.decoded), str(portable.decoded)) << text;
        EXPECT_EQ(str(fast.inPlace), str(portable.inPlace)) << text;
        // Texts that got a junk character may not decode to the plain bytes; for them the two
        // paths only have to agree.
        if (length % 3 != 0) {
            EXPECT_EQ(str(fast.decoded), plain) << text;
            EXPECT_EQ(str(fast.inPlace), plain) << text;
        }
    }
}

// Escapes use lowercase hex. Spaces, tabs, CR and LF pass through unescaped, also at the end of a
// line.
TEST(QuotedPrintable, Encode) {
    EXPECT_EQ(str(QuotedPrintable::Encode(text("\xE9"))), "=e9");
    EXPECT_EQ(str(QuotedPrintable::Encode(text("="))), "=3d");
    EXPECT_EQ(str(QuotedPrintable::Encode(text("a b\t\r\n"))), "a b\t\r\n");
    EXPECT_EQ(str(QuotedPrintable::Encode(text("caf\xC3\xA9=x"))), "caf=c3=a9=3dx");
    // No line-length limit and no soft line break.
    const std::string longLine(200, 'x');
    EXPECT_EQ(str(QuotedPrintable::Encode(text(longLine.c_str()))), longLine);
    EXPECT_TRUE(QuotedPrintable::Encode(text("")).isNull());
    EXPECT_TRUE(QuotedPrintable::Encode(Bytes()).isNull());
}

TEST(QuotedPrintable, Decode) {
    EXPECT_EQ(str(QuotedPrintable::Decode(text("=E9"))), "\xE9");
    EXPECT_EQ(str(QuotedPrintable::Decode(text("=e9"))), "\xE9");
    EXPECT_EQ(str(QuotedPrintable::Decode(text("=eA"))), "\xEA");
    EXPECT_EQ(str(QuotedPrintable::Decode(text("a=3Db"))), "a=b");
    EXPECT_EQ(str(QuotedPrintable::Decode(text("line\r\n"))), "line\r\n");
    // Cut-off escapes, non-hex digits and raw bytes above 0x7F reject the whole text, even when
    // valid characters come first.
    for (const char* bad : {"=4", "=", "a=", "=G1", "=4g", "\xE9", "a\xE9"})
        EXPECT_TRUE(QuotedPrintable::Decode(text(bad)).isNull()) << bad;
    EXPECT_TRUE(QuotedPrintable::Decode(text("")).isNull());
    EXPECT_TRUE(QuotedPrintable::Decode(Bytes()).isNull());
}

// A soft break is exactly "=", CR, LF; with just one of the two line characters the text is
// rejected. A text made of one break decodes to empty, not null.
TEST(QuotedPrintable, SoftLineBreaksAreRemoved) {
    EXPECT_EQ(str(QuotedPrintable::Decode(text("a=\r\n"))), "a");
    EXPECT_EQ(str(QuotedPrintable::Decode(text("=41=\r\n"))), "A");
    EXPECT_EQ(str(QuotedPrintable::Decode(text("ab=\r\ncd=\r\n"))), "abcd");
    const Bytes onlyBreak = QuotedPrintable::Decode(text("=\r\n"));
    EXPECT_FALSE(onlyBreak.isNull());
    EXPECT_EQ(onlyBreak.Length(), 0u);
    EXPECT_TRUE(QuotedPrintable::Decode(text("a=\r")).isNull());
    EXPECT_TRUE(QuotedPrintable::Decode(text("a=\nb")).isNull());
}

TEST(QuotedPrintable, RoundTrip) {
    std::string all;
    // Starts at 1 because c_str() is measured up to the first zero byte.
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(str(QuotedPrintable::Decode(QuotedPrintable::Encode(text(all.c_str())))), all);
}

}  // namespace
