#include "ovra/string/encodings/code_page_tables.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

using namespace Ovra::Strings::Encodings;

namespace {

const CodePageTable* tableNamed(const char* name) {
    size_t count = 0;
    const CodePageTable* tables = codePageTables(&count);
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(tables[i].name, name) == 0) return &tables[i];
    return nullptr;
}

// The character glibc's iconv gives for one byte, or kNoCharacter.
uint32_t iconvDecode(const char* charset, unsigned char byte) {
    iconv_t cd = iconv_open("UTF-32LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof(out);
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || outLeft != 4) return kNoCharacter;
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
}

TEST(CodePageTables, FortyOnePagesInIdOrder) {
    size_t count = 0;
    const CodePageTable* tables = codePageTables(&count);
    ASSERT_EQ(count, 41u);
    EXPECT_EQ(tables[0].id, 2);
    EXPECT_STREQ(tables[0].name, "US-ASCII");
    for (size_t i = 1; i < count; ++i) EXPECT_EQ(tables[i].id, static_cast<int>(i) + 3);
    EXPECT_STREQ(tables[1].name, "ISO_8859-1");
    EXPECT_STREQ(tables[12].name, "ISO_8859-13");  // there is no part 12
    EXPECT_STREQ(tables[31].name, "windows-874");
    EXPECT_STREQ(tables[40].name, "windows-1258");
}

TEST(CodePageTables, ReverseMapIsTheSortedInverseOfTheForwardMap) {
    size_t count = 0;
    const CodePageTable* tables = codePageTables(&count);
    for (size_t t = 0; t < count; ++t) {
        const CodePageTable& page = tables[t];
        for (size_t i = 0; i < page.reverseCount; ++i) {
            const CodePageReverseEntry& entry = page.reverse[i];
            EXPECT_GT(entry.unit, 0x7F) << page.name;
            EXPECT_EQ(page.forward[entry.byte], entry.unit) << page.name;
            if (i > 0) {
                EXPECT_LT(page.reverse[i - 1].unit, entry.unit) << page.name;
            }
        }
    }
}

TEST(CodePageTables, AgreeWithIconvOnSpotCheckedPages) {
    const struct {
        const char* ours;
        const char* iconvName;
    } pages[] = {{"windows-1252", "CP1252"},     {"windows-1251", "CP1251"},
                 {"ISO_8859-15", "ISO-8859-15"}, {"ISO_8859-7", "ISO-8859-7"},
                 {"windows-437", "IBM437"},      {"windows-866", "IBM866"}};
    for (const auto& page : pages) {
        const CodePageTable* table = tableNamed(page.ours);
        ASSERT_NE(table, nullptr) << page.ours;
        for (int byte = 0x80; byte < 0x100; ++byte)
            EXPECT_EQ(table->forward[byte], iconvDecode(page.iconvName, byte))
                << page.ours << " byte " << byte;
    }
}

TEST(CodePageTables, PublishedQuirksKept) {
    // The forward maps are the published pages; the ASCII rule is the decoder's.
    EXPECT_EQ(tableNamed("windows-864")->forward[0x25], 0x066A);
    EXPECT_EQ(tableNamed("windows-1252")->forward[0x81], kNoCharacter);
    EXPECT_EQ(tableNamed("windows-1252")->forward[0x80], 0x20AC);
    EXPECT_EQ(tableNamed("US-ASCII")->forward[0x80], kNoCharacter);
    EXPECT_EQ(tableNamed("ISO_8859-15")->forward[0xA4], 0x20AC);
}

}  // namespace
