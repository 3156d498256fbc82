#include "ovra/string/encodings/encodings.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

#include <QByteArray>
#include <QString>
#include <random>
#include <string>
#include <vector>

#include "ovra/core/logger/apache/apache_logger.h"
#include "ovra/string/bytes.h"
#include "ovra/string/encodings/code_page_tables.h"
#include "ovra/string/mstring.h"
#include "tests/support/log_capture.h"

using namespace Ovra::Strings::Encodings;
using Ovra::Bytes;
using Ovra::Char;
using Ovra::String;
using Ovra::Test::LogCapture;

namespace {

Bytes bytes(std::vector<unsigned char> values) {
    if (values.empty()) return Bytes("", -1);
    return Bytes(values.data(), static_cast<int>(values.size()));
}

std::vector<unsigned char> values(const Bytes& b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.Ptr());
    return std::vector<unsigned char>(p, p + b.Length());
}

String units(std::vector<unsigned short> values) {
    String s(nullptr, 0);
    for (unsigned short v : values) s << Char(static_cast<short>(v));
    return s;
}

std::vector<unsigned short> values(const String& s) {
    std::vector<unsigned short> out;
    for (unsigned i = 0; i < s.Length(); ++i) out.push_back(static_cast<unsigned short>(s[i]));
    return out;
}

using Units = std::vector<unsigned short>;
using Octets = std::vector<unsigned char>;

// glibc's iconv as a second source for the pages.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(m_cd);
    }
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // The converted bytes, or empty when iconv refuses the input.
    std::string convert(const std::string& in) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string input = in;
        char out[16];
        char* inPtr = &input[0];
        char* outPtr = out;
        size_t inLeft = input.size();
        size_t outLeft = sizeof(out);
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return {};
        // Pages with combining marks hold a character back until the flush.
        if (iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return {};
        return std::string(out, sizeof(out) - outLeft);
    }

private:
    iconv_t m_cd;
};

struct Page {
    Encoding id;
    const char* name;
    const char* iconvName;
};

const std::vector<Page>& pages() {
    static const std::vector<Page> all = [] {
        std::vector<Page> list = {{UsAscii, "US-ASCII", "US-ASCII"}};
        static const char* isoNames[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                                         "9", "10", "11", "13", "14", "15", "16"};
        static std::string names[41][2];
        int k = 0;
        for (int i = 0; i < 15; ++i, ++k) {
            names[k][0] = std::string("ISO_8859-") + isoNames[i];
            names[k][1] = std::string("ISO-8859-") + isoNames[i];
            list.push_back({static_cast<Encoding>(Iso8859_1 + i), names[k][0].c_str(),
                            names[k][1].c_str()});
        }
        const int oem[] = {437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 864, 865, 866,
                           869, 874};
        for (int i = 0; i < 16; ++i, ++k) {
            names[k][0] = "windows-" + std::to_string(oem[i]);
            names[k][1] = "CP" + std::to_string(oem[i]);
            list.push_back({static_cast<Encoding>(Cp437 + i), names[k][0].c_str(),
                            names[k][1].c_str()});
        }
        for (int i = 0; i < 9; ++i, ++k) {
            names[k][0] = "windows-" + std::to_string(1250 + i);
            names[k][1] = "CP" + std::to_string(1250 + i);
            list.push_back({static_cast<Encoding>(Windows1250 + i), names[k][0].c_str(),
                            names[k][1].c_str()});
        }
        return list;
    }();
    return all;
}

std::string utf32(uint32_t code) {
    return std::string{static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF),
                       static_cast<char>((code >> 16) & 0xFF), static_cast<char>(code >> 24)};
}

uint32_t fromUtf32(const std::string& s) {
    return static_cast<unsigned char>(s[0]) | static_cast<unsigned char>(s[1]) << 8 |
           static_cast<unsigned char>(s[2]) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(s[3])) << 24;
}

TEST(CodePages, EveryByteOfEveryPageAgreesWithIconvBothWays) {
    ASSERT_EQ(pages().size(), 41u);
    for (const Page& page : pages()) {
        ASSERT_EQ(getEncodingIdByName(page.name), page.id) << page.name;
        ASSERT_NE(getEncodingTable(page.id), nullptr) << page.name;
        Iconv decoder("UTF-32LE", page.iconvName);
        Iconv encoder(page.iconvName, "UTF-32LE");
        ASSERT_TRUE(decoder.ok() && encoder.ok()) << page.iconvName;
        for (int b = 0; b < 256; ++b) {
            const String decoded = toUnicode(bytes({static_cast<unsigned char>(b)}), page.id,
                                             SkipInvalid);
            if (b < 0x80) {
                // The ASCII half is ASCII on every page, whatever the page says.
                EXPECT_EQ(values(decoded), Units{static_cast<unsigned short>(b)}) << page.name;
                EXPECT_EQ(values(fromUnicode(decoded, page.id, FailOnInvalid)),
                          Octets{static_cast<unsigned char>(b)});
                continue;
            }
            const std::string reference = decoder.convert(std::string(1, static_cast<char>(b)));
            if (reference.size() != 4) {
                EXPECT_TRUE(decoded.isEmpty()) << page.name << " byte " << b;
                continue;
            }
            const uint32_t code = fromUtf32(reference);
            EXPECT_EQ(values(decoded), Units{static_cast<unsigned short>(code)})
                << page.name << " byte " << b;
            const std::string back = encoder.convert(utf32(code));
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(values(fromUnicode(decoded, page.id, FailOnInvalid)),
                      Octets{static_cast<unsigned char>(back[0])})
                << page.name << " byte " << b;
        }
    }
}

TEST(CodePages, AsciiRuleOverridesThePublishedPage) {
    // Code page 864 puts the Arabic percent sign at 0x25.
    EXPECT_EQ(values(toUnicode(bytes({0x25}), Cp864, FailOnInvalid)), Units{0x25});
    EXPECT_EQ(values(fromUnicode(units({0x066A}), Cp864, FailOnInvalid)), Octets{0x25});
}

TEST(CodePages, Examples) {
    const Encoding latin1 = getEncodingIdByName("ISO_8859-1");
    const Encoding cp1252 = getEncodingIdByName("windows-1252");
    EXPECT_EQ(values(toUnicode(bytes({0xE9}), latin1, FailOnInvalid)), Units{0xE9});
    EXPECT_EQ(values(toUnicode(bytes({0xE9}), cp1252, FailOnInvalid)), Units{0xE9});
    EXPECT_EQ(values(fromUnicode(units({0x20AC}), cp1252, FailOnInvalid)), Octets{0x80});
    EXPECT_EQ(values(fromUnicode(units({0x20AC}), getEncodingIdByName("ISO_8859-15"),
                                 FailOnInvalid)),
              Octets{0xA4});
    EXPECT_EQ(values(fromUnicode(units({0xFF}), latin1, FailOnInvalid)), Octets{0xFF});
    // An empty input decodes to an empty string and encodes to the null one.
    EXPECT_FALSE(toUnicode(bytes({}), latin1, FailOnInvalid).isNull());
    EXPECT_TRUE(toUnicode(Bytes(), latin1, FailOnInvalid).isEmpty());
    EXPECT_TRUE(fromUnicode(units({}), latin1, FailOnInvalid).isNull());
}

TEST(CodePages, InvalidInputUnderEachPolicy) {
    LogCapture capture;
    EXPECT_TRUE(toUnicode(bytes({0x41, 0x81}), Windows1252, FailOnInvalid).isNull());
    ASSERT_EQ(capture.count("Character 129 not valid in encoding windows-1252"), 1u);
    const auto line = capture.lines().back();
    EXPECT_EQ(line.level, LogCapture::error());
    EXPECT_EQ(line.logger, "AppLogger");
    EXPECT_NE(line.message.find("ovra/string/encodings/table_encodings("), std::string::npos);
    EXPECT_NE(line.message.find(" toUnicode: "), std::string::npos) << line.message;

    EXPECT_TRUE(fromUnicode(units({0x41, 0x100}), Iso8859_1, FailOnInvalid).isNull());
    const auto encodeLine = capture.lines().back();
    EXPECT_NE(encodeLine.message.find(" fromUnicode: Character 256 does not exist in the "
                                      "ISO_8859-1 encoding"),
              std::string::npos)
        << encodeLine.message;
    // The unit is written as a signed 16-bit number.
    EXPECT_TRUE(fromUnicode(units({0xFFFD}), Iso8859_1, FailOnInvalid).isNull());
    EXPECT_TRUE(capture.contains("Character -3 does not exist in the ISO_8859-1 encoding"));

    capture.clear();
    EXPECT_EQ(values(toUnicode(bytes({0x41, 0x81, 0x42}), Windows1252, SkipInvalid)),
              (Units{0x41, 0x42}));
    EXPECT_EQ(values(fromUnicode(units({0x41, 0x100, 0x42}), Iso8859_1, SkipInvalid)),
              (Octets{0x41, 0x42}));
    EXPECT_TRUE(fromUnicode(units({0x100}), Iso8859_1, SkipInvalid).isNull());
    EXPECT_FALSE(capture.contains("Character"));
}

TEST(CodePages, ReverseLookupTraceOnlyWhileInfoIsOn) {
    LogCapture capture;
    EXPECT_EQ(values(fromUnicode(units({0x41, 0xE9}), Iso8859_1, FailOnInvalid)),
              (Octets{0x41, 0xE9}));
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);  // the ASCII unit is never looked up
    EXPECT_EQ(lines[0].level, LogCapture::info());
    EXPECT_NE(lines[0].message.find(" reverse_lookup: Index is "), std::string::npos)
        << lines[0].message;

    capture.clear();
    Ovra::Core::Logging::ApacheLogger::setLevel("AppLogger", "WARN");
    EXPECT_EQ(values(fromUnicode(units({0xE9, 0xE8}), Iso8859_1, FailOnInvalid)),
              (Octets{0xE9, 0xE8}));
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Encodings, DispatchOfIdsWithoutTable) {
    LogCapture capture;
    EXPECT_TRUE(toUnicode(bytes({0x41}), NoEncoding, FailOnInvalid).isNull());
    EXPECT_TRUE(fromUnicode(units({0x41}), NoEncoding, FailOnInvalid).isNull());
    EXPECT_TRUE(capture.lines().empty());

    for (int id : {1, 45, -1}) {
        capture.clear();
        EXPECT_TRUE(toUnicode(bytes({0x41}), static_cast<Encoding>(id), FailOnInvalid).isNull());
        EXPECT_TRUE(
            fromUnicode(units({0x41}), static_cast<Encoding>(id), FailOnInvalid).isNull());
        EXPECT_EQ(capture.count("Encoding table not found!"), 2u) << id;
        EXPECT_EQ(capture.lines().front().level, LogCapture::error());
    }
    EXPECT_EQ(getEncodingTable(Gsm7Bit), nullptr);
    EXPECT_EQ(getEncodingTable(Utf8), nullptr);
    EXPECT_EQ(getEncodingTable(NoEncoding), nullptr);
}

TEST(Encodings, NamesResolveToTablePagesOnly) {
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"iso-8859-1", 4},   {"ISO_8859-1", 4},    {"Iso_8859-1", 4},  {"US-ASCII", 2},
        {"us_ascii", 2},     {"WINDOWS_1252", 37}, {"windows-874", 34}, {"Windows-437", 19},
        {"ISO-8859-16", 18}, {"ISO-8859-12", 44},  {"UTF-8", 44},       {"latin1", 44},
        {"", 44},            {"windows-1252x", 44}, {"ISO_8859-1 ", 44},
        {"a-very-long-name-that-is-no-page-at-all-windows-1252", 44},
    };
    for (const auto& c : cases) EXPECT_EQ(getEncodingIdByName(c.name), c.id) << c.name;
    EXPECT_EQ(getEncodingIdByName(nullptr), 44);
}

TEST(Encodings, MembersFailOnInvalidInput) {
    LogCapture capture;
    EXPECT_EQ(values(bytes({0xC3, 0xA9}).toUnicode(Utf8)), Units{0xE9});
    EXPECT_TRUE(bytes({0x41, 0x81}).toUnicode(Windows1252).isNull());
    EXPECT_EQ(values(units({0x20AC}).fromUnicode(Windows1252)), Octets{0x80});
    EXPECT_TRUE(units({0x100}).fromUnicode(Iso8859_1).isNull());
    EXPECT_TRUE(capture.contains("does not exist in the ISO_8859-1 encoding"));
}

// UTF-8

TEST(Utf8, EveryScalarValueRoundTrips) {
    // All of Unicode but the surrogates, checked against Qt's codec.
    std::vector<uint32_t> scalars;
    for (uint32_t c = 0; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF) scalars.push_back(c);
    const QString reference =
        QString::fromUcs4(scalars.data(), static_cast<int>(scalars.size()));
    const QByteArray referenceUtf8 = reference.toUtf8();

    String text(nullptr, 0);
    text.guaranteeRoomFor(static_cast<unsigned>(reference.size()));  // room grows by 32 only
    for (QChar c : reference) text << Char(static_cast<short>(c.unicode()));
    const Bytes encoded = fromUnicode(text, Utf8, FailOnInvalid);
    ASSERT_EQ(encoded.Length(), static_cast<unsigned long>(referenceUtf8.size()));
    EXPECT_EQ(std::string(encoded.Ptr(), encoded.Length()),
              std::string(referenceUtf8.constData(), referenceUtf8.size()));

    const String decoded = parseFromUtf8(encoded, FailOnInvalid);
    EXPECT_TRUE(decoded == text);
}

TEST(Utf8, Examples) {
    EXPECT_EQ(values(parseFromUtf8(bytes({0xC3, 0xA9}), FailOnInvalid)), Units{0xE9});
    EXPECT_EQ(values(parseFromUtf8(bytes({0xE2, 0x82, 0xAC}), FailOnInvalid)), Units{0x20AC});
    EXPECT_EQ(values(parseFromUtf8(bytes({0xF0, 0x9F, 0x98, 0x80}), FailOnInvalid)),
              (Units{0xD83D, 0xDE00}));
    EXPECT_EQ(values(parseFromUtf8(bytes({0xF4, 0x8F, 0xBF, 0xBF}), FailOnInvalid)),
              (Units{0xDBFF, 0xDFFF}));
    EXPECT_EQ(values(fromUnicode(units({0xE9}), Utf8, FailOnInvalid)), (Octets{0xC3, 0xA9}));
    EXPECT_EQ(values(fromUnicode(units({0xD83D, 0xDE00}), Utf8, FailOnInvalid)),
              (Octets{0xF0, 0x9F, 0x98, 0x80}));
    // Empty and null inputs.
    const String fromEmpty = parseFromUtf8(bytes({}), FailOnInvalid);
    EXPECT_FALSE(fromEmpty.isNull());
    EXPECT_TRUE(fromEmpty.isEmpty());
    EXPECT_FALSE(parseFromUtf8(Bytes(), FailOnInvalid).isNull());
    EXPECT_TRUE(fromUnicode(String(), Utf8, FailOnInvalid).isNull());
    EXPECT_TRUE(fromUnicode(units({}), Utf8, FailOnInvalid).isNull());
}

TEST(Utf8, ValidLengthAgreesWithTheDecoder) {
    struct Case {
        Octets in;
        long length;
    } cases[] = {
        {{}, 0},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0xC3, 0xA9, 'j'}, 12},
        {{'a', 0xF0, 0x9F, 0x98, 0x80}, 5},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xE2, 0x82}, 8},  // unfinished at the end
        {{'a', 0xC3}, 1},
        {{'a', 0x80}, -1},
        {{0xC0, 0xAF}, -1},  // overlong
        {{0xED, 0xA0, 0x80}, -1},  // an encoded surrogate
        {{0xF4, 0x90, 0x80, 0x80}, -1},  // above U+10FFFF
        {{0xC3, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, -1},
    };
    for (const Case& c : cases) {
        const Bytes in = bytes(c.in);
        EXPECT_EQ(validUtf8Length(in.Ptr(), in.Length()), c.length) << in.Length();
        const String decoded = parseFromUtf8(in, FailOnInvalid);
        if (c.length < 0) {
            EXPECT_TRUE(decoded.isNull());
        } else {
            const Bytes whole = bytes(Octets(c.in.begin(), c.in.begin() + c.length));
            EXPECT_TRUE(decoded == parseFromUtf8(whole, FailOnInvalid));
        }
    }
}

TEST(Utf8, LoneSurrogatesEncodeAsReplacementCharacter) {
    const Octets replacement = {0xEF, 0xBF, 0xBD};
    EXPECT_EQ(values(fromUnicode(units({0xD83D}), Utf8, FailOnInvalid)), replacement);
    EXPECT_EQ(values(fromUnicode(units({0xDE00}), Utf8, FailOnInvalid)), replacement);
    EXPECT_EQ(values(fromUnicode(units({0xD83D, 0x41}), Utf8, FailOnInvalid)),
              (Octets{0xEF, 0xBF, 0xBD, 0x41}));
    // Two high halves: each alone.
    EXPECT_EQ(values(fromUnicode(units({0xD83D, 0xD83D, 0xDE00}), Utf8, FailOnInvalid)),
              (Octets{0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80}));
}

TEST(Utf8, MixedTextEncodesWhateverLandsAtABlocksEdge) {
    // Characters of every length, pairs and lone halves, strung at random so
    // each kind meets each other one at every offset of the encoder's blocks.
    struct Piece {
        std::vector<unsigned short> units;
        Octets bytes;
        bool loneHigh = false;
    };
    const std::vector<Piece> pieces = {
        {{0x41}, {0x41}},
        {{0x7F}, {0x7F}},
        {{0x80}, {0xC2, 0x80}},
        {{0xE9}, {0xC3, 0xA9}},
        {{0x7FF}, {0xDF, 0xBF}},
        {{0x800}, {0xE0, 0xA0, 0x80}},
        {{0x4F1A}, {0xE4, 0xBC, 0x9A}},
        {{0xD7FF}, {0xED, 0x9F, 0xBF}},
        {{0xE000}, {0xEE, 0x80, 0x80}},
        {{0xFFFF}, {0xEF, 0xBF, 0xBF}},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
        {{0xD800}, {0xEF, 0xBF, 0xBD}, true},
        {{0xDC00}, {0xEF, 0xBF, 0xBD}},
    };
    std::mt19937 random(20261231);
    for (int round = 0; round < 2000; ++round) {
        std::vector<unsigned short> text;
        Octets expected;
        const int count = static_cast<int>(random() % 120);
        bool afterLoneHigh = false;
        for (int k = 0; k < count; ++k) {
            const Piece& piece = pieces[random() % pieces.size()];
            // A lone high half followed by a low one would be a pair.
            if (afterLoneHigh && piece.units.front() >= 0xDC00 && piece.units.front() <= 0xDFFF) continue;
            text.insert(text.end(), piece.units.begin(), piece.units.end());
            expected.insert(expected.end(), piece.bytes.begin(), piece.bytes.end());
            afterLoneHigh = piece.loneHigh;
        }
        if (text.empty()) continue;
        ASSERT_EQ(values(fromUnicode(units(text), Utf8, FailOnInvalid)), expected) << "round " << round;
    }
}

TEST(Utf8, MalformedInputUnderEachPolicy) {
    LogCapture capture;
    const Octets invalid[] = {
        {0xC3, 0x28},
        {0x41, 0xC3, 0x28, 0x42},
        {0xC0, 0x80},                // overlong
        {0xC1, 0xBF, 0x41},          // overlong
        {0x80, 0x41},                // continuation byte as lead
        {0xF5, 0x80, 0x80, 0x80},    // beyond U+10FFFF
        {0xFF, 0x41},
        {0xE0, 0x80, 0x80},          // overlong three-byte form
        {0xED, 0xA0, 0x80},          // an encoded surrogate
        {0xF0, 0x80, 0x80, 0x80},    // overlong four-byte form
        {0xF4, 0x90, 0x80, 0x80},    // beyond U+10FFFF
        {0xE2, 0x41},
    };
    for (const Octets& in : invalid)
        EXPECT_TRUE(parseFromUtf8(bytes(in), FailOnInvalid).isNull()) << in.size();
    EXPECT_EQ(values(parseFromUtf8(bytes({0xC3, 0x28}), SkipInvalid)), Units{});
    EXPECT_FALSE(parseFromUtf8(bytes({0xC3, 0x28}), SkipInvalid).isNull());
    EXPECT_EQ(values(parseFromUtf8(bytes({0x41, 0xC3, 0x28, 0x42}), SkipInvalid)),
              (Units{0x41, 0x42}));
    EXPECT_EQ(values(parseFromUtf8(bytes({0xC1, 0xBF, 0x41}), SkipInvalid)), (Units{0x41}));
    EXPECT_EQ(values(parseFromUtf8(bytes({0x80, 0x41}), SkipInvalid)), (Units{0x41}));
    // The continuation bytes after a refused lead byte are refused in turn.
    EXPECT_EQ(values(parseFromUtf8(bytes({0xF5, 0x80, 0x80, 0x41}), SkipInvalid)), (Units{0x41}));
    // E0 80: the 80 breaks the sequence and is dropped; the next 80 is a bad lead.
    EXPECT_EQ(values(parseFromUtf8(bytes({0xE0, 0x80, 0x80, 0x41}), SkipInvalid)), (Units{0x41}));
    EXPECT_EQ(values(parseFromUtf8(bytes({0xE2, 0x41}), SkipInvalid)), Units{});
    EXPECT_EQ(values(parseFromUtf8(bytes({0xC3, 0xA9, 0xF4, 0x90, 0xC3, 0xA9}), static_cast<OnInvalid>(7))),
              (Units{0xE9, 0xE9}));
    // An unfinished sequence at the end is dropped under both policies.
    EXPECT_EQ(values(parseFromUtf8(bytes({0x41, 0xE2, 0x82}), FailOnInvalid)), Units{0x41});
    EXPECT_EQ(values(parseFromUtf8(bytes({0x41, 0xF0, 0x9F, 0x98}), SkipInvalid)), Units{0x41});
    // No log line for UTF-8.
    EXPECT_TRUE(capture.lines().empty());
}

// The decoding rules spelled out a byte at a time: a sequence that breaks is
// dropped with the byte that broke it, an unfinished one at the end is dropped.
std::vector<unsigned short> referenceSkipDecode(const std::vector<unsigned char>& in) {
    std::vector<unsigned short> out;
    size_t i = 0;
    while (i < in.size()) {
        const unsigned char b = in[i++];
        if (b < 0x80) {
            out.push_back(b);
            continue;
        }
        int more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
        if (more < 0) continue;
        unsigned low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        unsigned high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        uint32_t code = b & (more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07);
        bool broken = false;
        for (; more > 0 && i < in.size(); --more, low = 0x80, high = 0xBF) {
            const unsigned char c = in[i++];
            if (c < low || c > high) {
                broken = true;
                break;
            }
            code = code << 6 | (c & 0x3F);
        }
        if (broken || more > 0) continue;
        if (code < 0x10000) {
            out.push_back(static_cast<unsigned short>(code));
        } else {
            out.push_back(static_cast<unsigned short>(0xD800 | ((code - 0x10000) >> 10)));
            out.push_back(static_cast<unsigned short>(0xDC00 | ((code - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

TEST(Utf8, LongMixedTextAgreesWithQtAndTheRulesWhenCorrupted) {
    std::mt19937 random(3);
    const char* pieces[] = {"plain ASCII text that runs on for a while, ", "caf\xC3\xA9 ",
                            "\xE4\xBC\x9A\xE8\xAD\xB0", "\xF0\x9F\x98\x80", "\xE2\x80\x94",
                            "x", "0123456789abcdef"};
    for (int round = 1; round < 300; ++round) {
        std::string text;
        while (text.size() < static_cast<size_t>(round)) text += pieces[random() % 7];
        const Bytes valid(text.data(), static_cast<int>(text.size()));
        const QString qt = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
        const String ours = parseFromUtf8(valid, FailOnInvalid);
        ASSERT_EQ(ours.Length(), static_cast<unsigned>(qt.size())) << text;
        EXPECT_EQ(0, std::memcmp(ours.Ptr(), qt.utf16(), 2 * ours.Length())) << text;
        const Bytes back = fromUnicode(ours, Utf8, FailOnInvalid);
        EXPECT_EQ(std::string(back.Ptr(), back.Length()), text);

        // Corrupt a few bytes and compare with the rules.
        std::vector<unsigned char> broken(text.begin(), text.end());
        for (int k = 0; k < 3 && !broken.empty(); ++k)
            broken[random() % broken.size()] = static_cast<unsigned char>(random());
        const Bytes in = bytes(broken);
        EXPECT_EQ(values(parseFromUtf8(in, SkipInvalid)), referenceSkipDecode(broken)) << round;
        EXPECT_EQ(parseFromUtf8(in, FailOnInvalid).isNull(), validUtf8Length(in.Ptr(), in.Length()) < 0);
    }
}

// GSM 7-bit

TEST(Gsm, Decoding) {
    EXPECT_EQ(values(toUnicode(bytes({0x1B, 0x65}), Gsm7Bit, FailOnInvalid)), Units{0x20AC});
    EXPECT_TRUE(toUnicode(bytes({0x1B, 0x41}), Gsm7Bit, FailOnInvalid).isNull());
    EXPECT_EQ(values(toUnicode(bytes({0x41, 0x1B}), Gsm7Bit, FailOnInvalid)),
              (Units{0x41, 0xA0}));
    EXPECT_EQ(values(toUnicode(bytes({0x80, 0x41, 0xFF}), Gsm7Bit, FailOnInvalid)), Units{0x41});
    EXPECT_TRUE(toUnicode(bytes({0x80}), Gsm7Bit, FailOnInvalid).isNull());  // no unit: null
    EXPECT_EQ(values(toUnicode(bytes({0x00, 0x09, 0x10, 0x24, 0x40, 0x5F, 0x60, 0x7F}), Gsm7Bit,
                               FailOnInvalid)),
              (Units{0x40, 0xC7, 0x394, 0xA4, 0xA1, 0xA7, 0xBF, 0xE0}));
    // The whole extension table, and an escape that escapes an escape.
    const Units extended = {0x0C, '^', '{', '}', '\\', '[', '~', ']', '|', 0x20AC};
    const Octets codes = {0x0A, 0x14, 0x28, 0x29, 0x2F, 0x3C, 0x3D, 0x3E, 0x40, 0x65};
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(values(toUnicode(bytes({0x1B, codes[i]}), Gsm7Bit, FailOnInvalid)),
                  Units{extended[i]});
        EXPECT_EQ(values(fromUnicode(units({extended[i]}), Gsm7Bit, FailOnInvalid)),
                  (Octets{0x1B, codes[i]}));
    }
    EXPECT_EQ(values(toUnicode(bytes({0x1B, 0x1B, 0x41}), Gsm7Bit, FailOnInvalid)), Units{0x41});
}

TEST(Gsm, LongInputIsDecodedInOneBuffer) {
    const Octets septets(10000, 0x41);
    const String decoded = toUnicode(bytes(septets), Gsm7Bit, FailOnInvalid);
    EXPECT_EQ(decoded.Length(), 10000u);
    EXPECT_LE(decoded.Capacity(), 10000u + 32u);
}

TEST(Gsm, Encoding) {
    EXPECT_EQ(values(fromUnicode(units({'{'}), Gsm7Bit, FailOnInvalid)), (Octets{0x1B, 0x28}));
    EXPECT_EQ(values(fromUnicode(units({0xE1}), Gsm7Bit, FailOnInvalid)), Octets{0x61});
    EXPECT_EQ(values(fromUnicode(units({0xE9}), Gsm7Bit, FailOnInvalid)), Octets{0x05});
    EXPECT_EQ(values(fromUnicode(units({0x4E2D}), Gsm7Bit, SkipInvalid)), Octets{'?'});
    EXPECT_EQ(values(fromUnicode(units({'@', 'A', 0x394, 0xC7}), Gsm7Bit, FailOnInvalid)),
              (Octets{0x00, 0x41, 0x10, 0x09}));
    // Every substitution goes to its base letter.
    const Units from = {0xE7, 0xC0, 0xE1, 0xC1, 0xE3, 0xC3, 0xE2, 0xC2, 0xD2, 0xF3,
                        0xD3, 0xF5, 0xD5, 0xF4, 0xD4, 0xED, 0xCD, 0xFA, 0xDA, 0xEA,
                        0xCA, 0xEE, 0xFB, 0xC8, 0xCC, 0xD9, 0xCE, 0xDB};
    EXPECT_EQ(values(fromUnicode(units(from), Gsm7Bit, FailOnInvalid)),
              values(bytes({'c', 'A', 'a', 'A', 'a', 'A', 'a', 'A', 'O', 'o', 'O', 'o', 'O', 'o',
                            'O', 'i', 'I', 'u', 'U', 'e', 'E', 'i', 'u', 'E', 'I', 'U', 'I', 'U'})));
    // A no-break space must not become a bare escape that eats what follows.
    const Bytes nbsp = fromUnicode(units({0xA0, 'A'}), Gsm7Bit, FailOnInvalid);
    EXPECT_EQ(values(nbsp), (Octets{'?', 0x41}));
    EXPECT_TRUE(fromUnicode(units({}), Gsm7Bit, FailOnInvalid).isNull());
}

TEST(Gsm, AlphabetRoundTrips) {
    for (int septet = 0; septet < 128; ++septet) {
        if (septet == 0x1B) continue;
        const String decoded = toUnicode(bytes({static_cast<unsigned char>(septet)}), Gsm7Bit,
                                         FailOnInvalid);
        ASSERT_EQ(decoded.Length(), 1u);
        EXPECT_EQ(values(fromUnicode(decoded, Gsm7Bit, FailOnInvalid)),
                  Octets{static_cast<unsigned char>(septet)})
            << septet;
    }
}

}  // namespace
