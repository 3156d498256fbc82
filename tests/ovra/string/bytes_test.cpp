/*
 * Pins down the behaviour of the Bytes string: construction, comparison, searching, conversion,
 * appending, editing and the ownership of its storage. Null and empty are distinct states
 * throughout, so many tests check isNull() beside the content, and text() shows null as a marker.
 * Copies share one block until a holder writes; borrowed and adopted memory follow the same rule,
 * which the tests observe by comparing Ptr() values. Misuse does not abort: it logs an assertion
 * that LogCapture counts, and leaves a defined result. A random test near the end runs the editing
 * calls against std::string as a model.
 */
#include "ovra/string/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ovra/container/list.h"
#include "ovra/core/log.h"
#include "ovra/core/memory.h"
#include "tests/support/log_capture.h"

OVRA_LOG_SOURCE("ovra/test/bytes")

using Ovra::Bytes;
using Ovra::case_insensitive;
using Ovra::case_sensitive;
using Ovra::Test::LogCapture;

namespace {

// Goes by Length() and not by a terminator, so zero bytes inside the content count in comparisons.
std::string text(const Bytes& b) {
    return b.isNull() ? "<null>" : std::string(b.Ptr(), b.Length());
}

std::vector<std::string> texts(const Ovra::Container::List<Bytes>& list) {
    std::vector<std::string> out;
    for (const Bytes& b : list) out.push_back(text(b));
    return out;
}

// Length -1 measures the text and 0 gives null, except in Use, where 0 gives an empty string. A
// null pointer gives null whatever the length.
TEST(Bytes, NullEmptyAndFilledConstruction) {
    static const char kHello[] = "hello";
    struct Case {
        const char* what;
        Bytes value;
        bool null;
        std::string content;
    } cases[] = {
        {"default", Bytes(), true, ""},
        {"empty text, length -1", Bytes("", -1), false, ""},
        {"any text, length 0", Bytes("abc", 0), true, ""},
        {"null pointer", Bytes(static_cast<const char*>(nullptr), 3), true, ""},
        {"length below -1", Bytes("abc", -2), true, ""},
        {"prefix", Bytes("abcdef", 3), false, "abc"},
        {"whole text", Bytes(kHello), false, "hello"},
        {"unsigned bytes", Bytes(reinterpret_cast<const unsigned char*>(kHello), 2), false, "he"},
        {"Copy, length 0", Bytes::Copy(kHello, 0), true, ""},
        {"Copy, empty text", Bytes::Copy("", -1), false, ""},
        {"Use, length 0", Bytes::Use(kHello, 0), false, ""},
        {"Use, null", Bytes::Use(nullptr, 4), true, ""},
        {"Use, whole", Bytes::Use(kHello), false, "hello"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.isNull(), c.null) << c.what;
        // operator! follows isNull(), not isEmpty(): an empty string is not "not".
        EXPECT_EQ(!c.value, c.null) << c.what;
        // A null string also counts as empty, so isEmpty() alone cannot tell the two apart.
        EXPECT_TRUE(c.value.isEmpty() == c.content.empty()) << c.what;
        if (!c.null) {
            EXPECT_EQ(text(c.value), c.content) << c.what;
        }
        EXPECT_EQ(c.value.Length(), c.content.size()) << c.what;
    }
}

// A length below -1 logs an assertion and returns null. The expected message quotes the parameter
// name, s in two of the functions and l in the third, hence the separate counts.
TEST(Bytes, NegativeLengthsOfTheStaticConstructorsAreAsserted) {
    LogCapture capture;
    EXPECT_TRUE(Bytes::Copy("abc", -5).isNull());
    EXPECT_TRUE(Bytes::Use("abc", -5).isNull());
    char* owned = Ovra::ovra_strdup("abc");
    EXPECT_TRUE(Bytes::Adopt(owned, -5).isNull());
    // A refused Adopt does not take the memory over, so the caller still has to free it.
    Ovra::ovra_free(owned);
    EXPECT_EQ(capture.count("Assertion 's >= -1' failed: \"Negative length\""), 2u);
    EXPECT_EQ(capture.count("Assertion 'l >= -1' failed: \"Negative length\""), 1u);
    EXPECT_TRUE(capture.contains("ovra/string/bytes("));
}

// Null equals just null, whether given as a Bytes or as a null pointer, and it sorts before the
// empty string. Each relation is tried from both sides because the overloads for Bytes and for
// plain text have to agree.
TEST(Bytes, NullAndEmptyEqualityAndOrderingHoldBothWays) {
    const Bytes null;
    const Bytes empty("", -1);
    const Bytes ab("ab");
    const Bytes abc("abc");
    const char* nullText = nullptr;

    EXPECT_FALSE(null == empty);
    EXPECT_FALSE(empty == null);
    EXPECT_TRUE(null != empty);
    EXPECT_TRUE(null == Bytes());
    EXPECT_TRUE(null == nullText);
    EXPECT_FALSE(null == "");
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(empty == nullText);
    EXPECT_TRUE(abc == "abc");
    EXPECT_FALSE(abc == "abcd");

    // null < everything non-null; nothing is less than null.
    EXPECT_TRUE(null < empty);
    EXPECT_FALSE(empty < null);
    EXPECT_FALSE(null < null);
    EXPECT_TRUE(null < "");
    EXPECT_FALSE(empty < nullText);
    EXPECT_TRUE(empty > null);
    EXPECT_FALSE(null > empty);
    EXPECT_FALSE(null > null);
    EXPECT_TRUE(null <= empty);
    EXPECT_TRUE(null <= null);
    EXPECT_TRUE(empty >= null);

    // A string that is a prefix of another is the smaller one.
    EXPECT_TRUE(ab < "abc");
    EXPECT_TRUE(ab < abc);
    EXPECT_FALSE(abc < ab);
    EXPECT_TRUE(abc > ab);
    EXPECT_TRUE(abc > "ab");
    EXPECT_TRUE(Bytes("b") > abc);
    // Bytes compare unsigned.
    EXPECT_TRUE(Bytes("a") < Bytes("\xe9"));

    // Returns true for equality, not an ordering. Lengths must match, and null differs from empty
    // here as well.
    EXPECT_TRUE(Bytes("HeLLo").caseInsensitiveAsciiCompare(Bytes("hello")));
    EXPECT_FALSE(Bytes("hello").caseInsensitiveAsciiCompare(Bytes("hell")));
    EXPECT_FALSE(null.caseInsensitiveAsciiCompare(empty));
    EXPECT_TRUE(null.caseInsensitiveAsciiCompare(Bytes()));
}

// An empty or null prefix or suffix does not match, unlike in std::string, where the empty one
// would. Callers cannot use it as a neutral value.
TEST(Bytes, PrefixAndSuffixTests) {
    const Bytes s("hello");
    EXPECT_TRUE(s.startsWith("he"));
    EXPECT_TRUE(s.startsWith(Bytes("hello")));
    EXPECT_FALSE(s.startsWith(""));
    EXPECT_FALSE(s.startsWith(Bytes()));
    EXPECT_FALSE(s.startsWith("hello!"));
    EXPECT_TRUE(s.endsWith(Bytes("llo")));
    EXPECT_FALSE(s.endsWith(Bytes("", -1)));
    EXPECT_FALSE(Bytes().startsWith("a"));
}

// The result counts from the offset passed in, not from index 0: in "abcabc" the 'c' at index 5
// searched from 3 gives 5 - 3 = 2. rFind takes the last match at or after the offset and counts
// the same way, so "abc" at index 3 searched from 1 gives 2. To get an index, add the offset,
// after checking for -1.
TEST(Bytes, FindAndRFindReturnTheDistanceFromTheStart) {
    const Bytes s("abcabc");
    struct Case {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"Find c from 3", s.Find('c', 3), 2},
        {"Find text c from 3", s.Find("c", 3), 2},
        {"Find bc from 0", s.Find(Bytes("bc")), 1},
        {"rFind b from 2", s.rFind('b', 2), 2},
        {"rFind text b from 2", s.rFind("b", 2), 2},
        {"rFind abc from 0", s.rFind(Bytes("abc")), 3},
        {"rFind abc from 1", s.rFind(Bytes("abc"), 1), 2},
        {"Find from the length", s.Find('a', 6), -1},
        {"Find beyond the length", s.Find("a", 60), -1},
        {"Find empty text", s.Find(""), 0},
        {"Find empty text from 2", s.Find("", 2), 0},
        {"rFind empty text", s.rFind(""), -1},
        {"rFind empty bytes from 2", s.rFind(Bytes("", -1), 2), 4},
        {"Find null needle", s.Find(static_cast<const char*>(nullptr)), -1},
        {"Find null bytes needle", s.Find(Bytes()), -1},
        {"needle longer than the rest", s.Find("cabc", 3), -1},
        {"in a null string", Bytes().Find("a"), -1},
        {"in an empty string", Bytes("", -1).Find(""), -1},
        {"case-insensitive", Bytes("xxABC").Find("abc", 0, case_insensitive), 2},
        {"case-sensitive", Bytes("xxABC").Find("abc", 0, case_sensitive), -1},
        {"rFind case-insensitive", Bytes("aBcAbC").rFind("ABC", 0, case_insensitive), 3},
        {"high bytes compare exactly", Bytes("\xc9").Find("\xe9", 0, case_insensitive), -1},
    };
    // The empty needle depends on the call: Find gives 0, rFind with text gives -1, and rFind with
    // Bytes matches at the very end, 6 - 2 = 4. Inside a null or empty string even an empty needle
    // gives -1. Case folding covers ASCII letters, so 0xC9 and 0xE9 stay different.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Length -1 runs to the end and a length that is too large is cut there. Length 0 gives an empty
// string, even from a null one, without an assertion.
TEST(Bytes, SubStringOwnsACopy) {
    const Bytes hello("hello");
    EXPECT_EQ(text(hello.subString(2, 0)), "");
    EXPECT_FALSE(hello.subString(2, 0).isNull());
    EXPECT_EQ(text(hello.subString(2, -1)), "llo");
    EXPECT_EQ(text(hello.subString(4, 10)), "o");
    EXPECT_EQ(text(hello.subString(0, 2)), "he");
    EXPECT_FALSE(Bytes().subString(0, 0).isNull());

    const Bytes part = hello.subString(1, 3);
    // The part has a block of its own. Pointing into "hello" would leave 'o' after "ell", where
    // the next check expects a terminator.
    EXPECT_NE(part.Ptr(), hello.Ptr() + 1);
    EXPECT_EQ(part.Ptr()[3], '\0');

    LogCapture capture;
    // With a nonzero length the offset must be below the string's length: offset 5 of "hello" is
    // already out of bounds. The same assertion covers the null string, hence two log entries.
    EXPECT_TRUE(hello.subString(5, 1).isNull());
    EXPECT_TRUE(Bytes().subString(0, 1).isNull());
    EXPECT_EQ(capture.count("Assertion 'DataPtr() && offset < (m_Data->m_Pos - m_Data->m_Offset)' "
                            "failed: \"Out of bounds\""),
              2u);
}

// Leading, trailing and doubled separators produce no empty pieces, so a piece's position in the
// list does not tell its field number. An empty or null separator gives an empty list, not the
// whole text.
TEST(Bytes, SplitKeepsOnlyNonEmptyPieces) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {",a,,b,", ",", {"a", "b"}},  {"a,,b", ",", {"a", "b"}}, {"a", ",", {"a"}},
        {"a--b--", "--", {"a", "b"}}, {",,,", ",", {}},          {"abc", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(Bytes(c.text).split(Bytes(c.separator, -1))), c.pieces) << c.text;
    }
    EXPECT_TRUE(Bytes().split(Bytes(",")).isEmpty());
    EXPECT_TRUE(Bytes("a,b").split(Bytes()).isEmpty());
}

// Surrounding blanks are skipped, and radix 0 picks the base from the prefix: "0x" is 16, a
// leading "0" is 8, otherwise 10. A character that does not fit rejects the whole text and returns
// the default, here 7: "019" fails on the 9 in base 8. A sign, a prefix or blanks without digits
// still succeed with 0. 18446744073709551615 is 2^64 - 1 and wraps to -1.
TEST(Bytes, ToNumber) {
    struct Case {
        const char* text;
        int radix;
        long long expected;
        bool ok;
    } cases[] = {
        {" 42 ", 10, 42, true},
        {"-0x1F", 0, -31, true},
        {"0x1f", 16, 31, true},
        {"1f", 16, 31, true},
        {"017", 0, 15, true},
        {"17", 0, 17, true},
        {"019", 0, 7, false},
        {"12a", 10, 7, false},
        {"+", 10, 0, true},
        {"   ", 10, 0, true},
        {"0x", 0, 0, true},
        {"-5", 10, -5, true},
        {"zZ", 36, 35 * 36 + 35, true},
        {"18446744073709551615", 10, -1, true},
        // The SDP layer reads 64-bit session ids through it.
        {"3724394400", 10, 3724394400LL, true},
        {"12 34", 10, 7, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that left the flag alone would
        // fail the check.
        bool ok = !c.ok;
        EXPECT_EQ(Bytes(c.text).toNumber(7, c.radix, &ok), c.expected) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = true;
    // An empty string returns the default and clears the flag, unlike one of blanks, which reads
    // as 0.
    EXPECT_EQ(Bytes("", -1).toNumber(-9, 10, &ok), -9);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Bytes().toNumber(3), 3);
    // Digits stop at a zero byte.
    EXPECT_EQ(Bytes("12\0"
                    "9",
                    4)
                  .toNumber(0, 10, &ok),
              12);
    EXPECT_TRUE(ok);
}

// Each leading "not" flips the result when allowNot is set, with or without a space after it: "not
// not true" flips twice and stays true. Text that is not recognized returns the default, here
// true.
TEST(Bytes, ToBool) {
    struct Case {
        const char* text;
        bool allowNot;
        bool expected;
        bool ok;
    } cases[] = {
        {"  NOT True  ", true, false, true},
        {"not true", true, false, true},
        {"nottrue", true, false, true},
        {"not not false", true, false, true},
        {"not not true", true, true, true},
        {"TRUE", false, true, true},
        {" false ", false, false, true},
        {"not true", false, true, false},
        {"yes", true, true, false},
        {"not", true, true, false},
        {"", true, true, false},
    };
    for (const Case& c : cases) {
        // Starts false because toBool sets the flag on success but does not clear it on failure,
        // as the check after the loop shows. Callers have to initialize it, which toNumber does
        // not require.
        bool ok = false;
        EXPECT_EQ(Bytes(c.text, -1).toBool(true, c.allowNot, &ok), c.expected) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool untouched = true;
    Bytes("yes").toBool(false, true, &untouched);
    EXPECT_TRUE(untouched);
}

// Appending a null pointer or an empty Bytes leaves a null string null, but appending the text ""
// or a length of 0 makes it empty.
TEST(Bytes, AppendsOfTextsNumbersAndPointers) {
    Bytes s;
    s << static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.isNull());
    s << Bytes("", -1);
    EXPECT_TRUE(s.isNull());
    s << "";
    EXPECT_FALSE(s.isNull());
    EXPECT_TRUE(s.isEmpty());

    Bytes n;
    n.Append("x", 0);
    EXPECT_FALSE(n.isNull());

    Bytes numbers;
    // A plain char is appended as a character, while signed and unsigned char are appended as
    // numbers: unsigned char 65 gives "65" but 'A' gives "A". The rest covers the extremes,
    // including the lowest 64-bit value, whose magnitude does not fit the signed type.
    numbers << static_cast<unsigned char>(65) << '|' << 'A' << '|' << static_cast<signed char>(-3)
            << '|' << static_cast<short>(-300) << '|' << static_cast<unsigned short>(65535) << '|'
            << -42 << '|' << 4000000000u << '|' << (-9223372036854775807LL - 1) << '|'
            << 18446744073709551615ULL << '|' << static_cast<unsigned long>(12) << '|'
            << static_cast<long>(-12);
    EXPECT_EQ(text(numbers),
              "65|A|-3|-300|65535|-42|4000000000|-9223372036854775808|18446744073709551615|12|-12");

    Bytes pointer;
    // Pointers are padded to two hex digits per byte of pointer size, null included. With 8-byte
    // pointers 0xabc becomes "0x", 13 zeros and "abc".
    pointer << static_cast<const void*>(nullptr);
    EXPECT_EQ(text(pointer), "0x" + std::string(2 * sizeof(void*), '0'));
    Bytes address;
    address << reinterpret_cast<const void*>(static_cast<uintptr_t>(0xabc));
    EXPECT_EQ(text(address), "0x" + std::string(2 * sizeof(void*) - 3, '0') + "abc");

    // The source lies in the very block that has to grow, so its bytes must outlive a move of the
    // storage. "ab" doubles twice to 8 characters; then the two from index 1, "ba", are added.
    Bytes self("ab");
    self << self;
    self += self;
    EXPECT_EQ(text(self), "abababab");
    self.Append(self.Ptr() + 1, 2);
    EXPECT_EQ(text(self),
              "abababab"
              "ba");

    // Thousands of characters in small appends force the storage to grow repeatedly; the
    // terminator must follow the text after the last growth too.
    Bytes grown;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        grown << i;
        expected += std::to_string(i);
    }
    EXPECT_EQ(text(grown), expected);
    EXPECT_EQ(grown.Ptr()[grown.Length()], '\0');
}

// Once bits is streamed in, the integers that follow are written as raw bytes of their own width
// for the rest of the chain: 2 + 1 + 4 + 8 = 15. 0x0102 becomes 02 01.
TEST(Bytes, BitsAppendIntegersLeastSignificantByteFirst) {
    Bytes s("", -1);
    Bytes::Bits bits;
    s << bits << static_cast<unsigned short>(0x0102) << static_cast<unsigned char>(0xff)
      << 0x0a0b0c0du << 0x1122334455667788ULL;
    const std::string expected("\x02\x01\xff\x0d\x0c\x0b\x0a\x88\x77\x66\x55\x44\x33\x22\x11", 15);
    EXPECT_EQ(text(s), expected);
}

// The options hold for one value: 10 in radix 16, width 2, uppercase gives "0A", and the second 10
// is plain decimal again.
TEST(Bytes, FormatterFormatsOnlyTheNextValue) {
    Bytes s("", -1);
    Bytes::Formatter f;
    s << f.setOptions(16, 2, '0', true) << static_cast<unsigned char>(10) << 10;
    EXPECT_EQ(text(s), "0A10");

    struct Case {
        unsigned char radix, width;
        char fill;
        bool upper;
        long long value;
        const char* expected;
    } cases[] = {
        {10, 0, ' ', false, -42, "-42"},       {10, 6, '0', false, -42, "-00042"},
        {16, 4, '0', false, 0x1234ab, "34ab"}, {2, 8, '0', false, 5, "00000101"},
        {36, 0, ' ', true, 35, "Z"},
    };
    // The width counts the sign, and a '0' fill goes behind it: -42 at width 6 is "-00042". A
    // number that is too long loses its leading digits: 0x1234ab at width 4 is "34ab". Width 0
    // sets no limit.
    for (const Case& c : cases) {
        Bytes out;
        out << f.setOptions(c.radix, c.width, c.fill, c.upper) << c.value;
        EXPECT_EQ(text(out), c.expected);
    }
    Bytes wide;
    wide << f.setOptions(10, 255, '.') << 1;
    EXPECT_EQ(wide.Length(), 255u);
    // A formatter that was not streamed into a string first has nowhere to write, and the result
    // is null.
    EXPECT_EQ(Bytes::Formatter().setOptions(10, 0, ' ') << 5, Bytes());
}

// Trims the object itself and returns it. Space, tab, CR and LF count as white space; vertical tab
// and form feed stay. A string of blanks becomes empty, not null.
TEST(Bytes, TrimWhiteSpace) {
    Bytes s("\t x \r\n");
    EXPECT_EQ(text(s.trimWhiteSpace()), "x");
    // A string that owns its storage gets a new terminator right after the shortened text.
    EXPECT_EQ(s.Ptr()[1], '\0');
    Bytes blanks("  \t");
    EXPECT_TRUE(blanks.trimWhiteSpace().isEmpty());
    EXPECT_FALSE(blanks.isNull());
    EXPECT_EQ(text(Bytes("\v x\f").trimWhiteSpace()), "\v x\f");

    // Nothing to trim: a shared block stays shared.
    Bytes original("x");
    Bytes copy(original);
    copy.trimWhiteSpace();
    EXPECT_EQ(copy.Ptr(), original.Ptr());
    // Something to trim: the copy detaches and the original keeps its text.
    Bytes spaced(" y ");
    Bytes spacedCopy(spaced);
    spacedCopy.trimWhiteSpace();
    EXPECT_EQ(text(spaced), " y ");
    EXPECT_EQ(text(spacedCopy), "y");
}

// Trimming must narrow the view or copy; writing a terminator behind the 'z' would hit read-only
// memory. The check uses text(), which needs no terminator.
TEST(Bytes, TrimOfBorrowedMemoryNeverWritesIt) {
    static const char kLiteral[] = "  z  ";  // read-only storage
    Bytes s = Bytes::Use(kLiteral);
    s.trimWhiteSpace();
    EXPECT_EQ(text(s), "z");
    EXPECT_STREQ(kLiteral, "  z  ");
}

TEST(Bytes, InsertRemoveAndEat) {
    Bytes s("held");
    // s.Length() has to be read after the first two inserts, as 7 and not 4. C++17 guarantees that
    // order for chained calls.
    s.Insert('w', 0).Insert("or", 1).Insert(Bytes("!"), s.Length());
    EXPECT_EQ(text(s), "worheld!");
    s.Insert("", 2).Insert(Bytes(), 2).Insert(Bytes("", -1), 2);
    EXPECT_EQ(text(s), "worheld!");
    // The inserted text is the string being changed, so it must be taken as it was before the gap
    // opens: "wor" + "worheld!" + "held!".
    s.Insert(s, 3);
    EXPECT_EQ(text(s), "worworheld!held!");
    // Remove(3, 8) leaves "worheld!", then Remove(4, 100) is cut at the end and leaves "worh". A
    // count of 0 changes nothing.
    s.Remove(3, 8).Remove(4, 100).Remove(0, 0);
    EXPECT_EQ(text(s), "worh");
    EXPECT_EQ(s.Ptr()[4], '\0');
    // Two zero bytes follow the text, not one; edits have to keep both.
    EXPECT_EQ(s.Ptr()[5], '\0');

    Bytes eaten("abcdef");
    Bytes shared(eaten);
    // Eating drops characters from this holder's view; the copy sharing the text still sees all
    // six.
    eaten.eatFromBeginning(2);
    EXPECT_EQ(text(eaten), "cdef");
    EXPECT_EQ(text(shared), "abcdef");
    // Eating more than is there empties the string without making it null, and a null string stays
    // null.
    eaten.eatFromBeginning(100);
    EXPECT_TRUE(eaten.isEmpty());
    EXPECT_FALSE(eaten.isNull());
    Bytes null;
    EXPECT_TRUE(null.eatFromBeginning(3).isNull());

    LogCapture capture;
    // Editing a null string is refused, even at offset 0, and so is an offset past the end or a
    // null text. The text form of Insert has its own assertion wording and accounts for two of the
    // six refusals; the char and Bytes forms and Remove log the other four.
    Bytes refused;
    refused.Insert('a', 0).Insert("a", 0).Insert(Bytes("a"), 0).Remove(0, 1);
    EXPECT_TRUE(refused.isNull());
    Bytes small("ab");
    small.Insert('x', 3).Insert(static_cast<const char*>(nullptr), 0);
    EXPECT_EQ(text(small), "ab");
    EXPECT_EQ(capture.count("Assertion 'DataPtr() && offset <= (m_Data->m_Pos - m_Data->m_Offset )'"
                            " failed: \"Out of bounds\""),
              4u);
    EXPECT_EQ(capture.count("Assertion 'a && DataPtr() && offset <= (m_Data->m_Pos - "
                            "m_Data->m_Offset )' failed: \"Out of bounds\""),
              2u);
}

// The search resumes behind each replacement, so matches do not overlap and new text is not
// searched again: "anana" with "ana" to "x" gives "xna", and "aaa" with "a" to "aa" stops at six
// letters. An empty search text changes nothing.
TEST(Bytes, Replace) {
    struct Case {
        const char* text;
        const char* oldval;
        const char* newval;
        Ovra::case_sensitivity_t cs;
        // Index where the search begins: from 2, "banana" keeps its first 'a' and becomes
        // "banono".
        unsigned long from;
        bool all;
        const char* expected;
    } cases[] = {
        {"banana", "a", "", case_sensitive, 0, true, "bnn"},
        {"anana", "ana", "x", case_sensitive, 0, true, "xna"},
        {"banana", "a", "o", case_sensitive, 0, false, "bonana"},
        {"banana", "a", "o", case_sensitive, 2, true, "banono"},
        {"aaa", "a", "aa", case_sensitive, 0, true, "aaaaaa"},
        {"Hello HELLO", "hello", "bye", case_insensitive, 0, true, "bye bye"},
        {"Hello HELLO", "hello", "bye", case_sensitive, 0, true, "Hello HELLO"},
        {"abc", "", "x", case_sensitive, 0, true, "abc"},
    };
    for (const Case& c : cases) {
        Bytes s(c.text);
        s.Replace(c.oldval, c.newval, c.cs, c.from, c.all);
        EXPECT_EQ(text(s), c.expected) << c.text << " " << c.oldval;
        EXPECT_EQ(s.Ptr()[s.Length()], '\0');

        // Cases with an empty replacement are left out here because the Bytes form ignores them,
        // while the text form deletes the matches.
        if (*c.newval) {
            Bytes b(c.text);
            b.Replace(Bytes(c.oldval, -1), Bytes(c.newval), c.cs, c.from, c.all);
            EXPECT_EQ(text(b), c.expected) << c.text << " " << c.oldval;
        }
    }
    // The byte-string form leaves the string alone for an empty replacement.
    Bytes b("banana");
    b.Replace(Bytes("a"), Bytes("", -1), case_sensitive, 0, true);
    EXPECT_EQ(text(b), "banana");
    // Replacing by the string itself.
    Bytes self("a-b");
    // The replacement is the string under change, so its old content must be used throughout: "a"
    // + "a-b" + "b".
    self.Replace(Bytes("-"), self, case_sensitive, 0, true);
    EXPECT_EQ(text(self), "aa-bb");

    LogCapture capture;
    Bytes s("abc");
    s.Replace(static_cast<const char*>(nullptr), "x");
    s.Replace("a", static_cast<const char*>(nullptr));
    EXPECT_EQ(text(s), "abc");
    EXPECT_EQ(capture.count("Assertion 'oldval && newval' failed: \"0 pointers not allowed\""), 2u);
}

// Repeating zero times, or repeating a null string, gives an empty string and not null. Case
// conversion changes ASCII letters and leaves bytes above 0x7F as they are, so UTF-8 sequences
// survive it. Null and empty keep their state through it.
TEST(Bytes, RepeatedAndCaseConversions) {
    EXPECT_EQ(text(Bytes("ab").repeated(3)), "ababab");
    EXPECT_EQ(text(Bytes("ab").repeated(0)), "");
    EXPECT_EQ(text(Bytes().repeated(2)), "");
    EXPECT_EQ(text(Bytes("*", 1).repeated(300)), std::string(300, '*'));
    EXPECT_EQ(text(Bytes("Mixed \xc9t\xe9!").toLower()), "mixed \xc9t\xe9!");
    EXPECT_EQ(text(Bytes("Mixed \xc9t\xe9!").toUpper()), "MIXED \xc9T\xe9!");
    EXPECT_TRUE(Bytes().toLower().isNull());
    EXPECT_FALSE(Bytes("", -1).toUpper().isNull());
}

// Equal Ptr() values show that two strings share a block. The first write gives the writer its own
// copy, so the other holder keeps both its text and its address.
TEST(Bytes, CopiesShareUntilOneWrites) {
    Bytes a("shared");
    Bytes b(a);
    EXPECT_EQ(a.Ptr(), b.Ptr());
    b << "!";
    EXPECT_EQ(text(a), "shared");
    EXPECT_EQ(text(b), "shared!");

    Bytes c;
    c = a;
    // Assigning a string to itself must not release its block.
    c = std::as_const(c);
    EXPECT_EQ(c.Ptr(), a.Ptr());
    // Reset, setNull and Dereference all end in the null state.
    c.Reset();
    EXPECT_TRUE(c.isNull());
    b.setNull();
    a.Dereference();
    EXPECT_TRUE(a.isNull() && b.isNull());

    // An exclusive string is changed in place.
    Bytes alone("abc");
    // With a single holder there is nothing to protect, so the write must neither copy nor move
    // the text.
    const char* before = alone.Ptr();
    alone[0] = 'x';
    EXPECT_EQ(alone.Ptr(), before);
    EXPECT_EQ(text(alone), "xbc");
}

// A move hands over the pointer without copying, so the address stays valid through the new
// holder, and the source ends up null, not empty.
TEST(Bytes, MovesTakeTheBlockAndLeaveTheSourceNull) {
    Bytes a("moved");
    const char* const block = a.Ptr();
    Bytes b(std::move(a));
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(b.Ptr(), block);

    Bytes c("old");
    c = std::move(b);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(c.Ptr(), block);
    // The reference makes this a move onto itself, which must not clear the string.
    Bytes& self = c;
    c = std::move(self);
    EXPECT_EQ(c.Ptr(), block);

    // Moving one holder of a shared block keeps the block shared.
    Bytes d(c);
    Bytes e(std::move(d));
    e << "!";
    EXPECT_EQ(text(c), "moved");
    EXPECT_EQ(text(e), "moved!");

    // The target takes over the state of the source: moving in a null string makes it null, an
    // empty one leaves it empty.
    Bytes null;
    e = std::move(null);
    EXPECT_TRUE(e.isNull());
    Bytes empty("", -1);
    e = std::move(empty);
    EXPECT_FALSE(e.isNull());
    EXPECT_TRUE(e.isEmpty());
}

// The share count has a limit below 70000. The first copy still shares; the last has storage of
// its own with the same text, and no copy may come out null because of the limit.
TEST(Bytes, CopiesBeyondTheShareCountGetABlockOfTheirOwn) {
    const Bytes original("many");
    std::vector<Bytes> copies(70000, original);
    EXPECT_EQ(copies.front().Ptr(), original.Ptr());
    EXPECT_NE(copies.back().Ptr(), original.Ptr());
    EXPECT_EQ(text(copies.back()), "many");
    // Dropping the copies must bring the count down correctly, or the block would be freed under
    // the remaining holder or leak.
    copies.clear();
    EXPECT_EQ(text(original), "many");
    const Bytes empty("", -1);
    std::vector<Bytes> empties(70000, empty);
    EXPECT_FALSE(empties.back().isNull());
}

// A borrowed string with one holder writes straight into the caller's buffer, so the buffer must
// outlive the string and its copies.
TEST(Bytes, UseWrapsCallerMemoryAndWritesThroughUntilShared) {
    char buffer[] = "abcdef";
    Bytes s = Bytes::Use(buffer, 6);
    EXPECT_EQ(s.Ptr(), buffer);
    s[0] = 'X';
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(text(s), "Xbcdef");

    // Now two holders share the buffer, so the write moves s to its own storage. The copy stays on
    // the buffer, which keeps its 'b'.
    Bytes copy(s);
    s[1] = 'Y';
    EXPECT_EQ(buffer[1], 'b');
    EXPECT_EQ(text(s), "XYcdef");
    EXPECT_EQ(text(copy), "Xbcdef");
    EXPECT_EQ(copy.Ptr(), buffer);

    // Appending moves a borrowed string into storage of its own.
    Bytes grown = Bytes::Use(buffer, 3);
    grown << "!";
    EXPECT_NE(grown.Ptr(), buffer);
    EXPECT_EQ(text(grown), "Xbc!");
    EXPECT_STREQ(buffer, "Xbcdef");

    // A writable access that cannot detach would hand out nothing; a Use of
    // a zero-length buffer is empty, not null.
    Bytes none = Bytes::Use(buffer, 0);
    EXPECT_FALSE(none.isNull());
    EXPECT_TRUE(none.isEmpty());

    // With false as third argument the constructor borrows like Use; with true it adopts, as the
    // next test shows.
    Bytes borrowed(buffer, 2, false);
    EXPECT_EQ(borrowed.Ptr(), buffer);
}

TEST(Bytes, AdoptFreesThroughTheLibraryWhenTheLastHolderGoes) {
    // Under AddressSanitizer a leak or double free of the adopted block fails.
    char* p = static_cast<char*>(Ovra::ovra_malloc(4));
    // Four characters fill the allocation without a terminator, so the length has to be passed to
    // Adopt.
    std::memcpy(p, "wxyz", 4);
    {
        Bytes a = Bytes::Adopt(p, 4);
        EXPECT_EQ(a.Ptr(), p);
        Bytes b(a);
        // b is now the last holder and p must still be alive; freeing it here would break the next
        // check.
        a.Reset();
        EXPECT_EQ(text(b), "wxyz");
        // Detach copies even for a single holder, because adopted memory lies outside the string's
        // own block.
        b.Detach();
        EXPECT_NE(b.Ptr(), p);  // p is freed here
        EXPECT_EQ(text(b), "wxyz");
    }
    char* q = static_cast<char*>(Ovra::ovra_malloc(3));
    // Copies the terminator as well, since the length -1 below measures the text.
    std::memcpy(q, "ab", 3);
    Bytes owned(q, -1, true);
    owned[0] = 'A';
    EXPECT_STREQ(q, "Ab");
    // Length 0 gives an empty string here too, as with Use, and the memory now belongs to it.
    Bytes empty = Bytes::Adopt(static_cast<char*>(Ovra::ovra_malloc(1)), 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}

// Detach gives a null string a block, which turns it into an empty one.
TEST(Bytes, DetachMakesTheBlockPrivateInlineAndOffsetFree) {
    Bytes null;
    EXPECT_TRUE(null.Detach());
    EXPECT_FALSE(null.isNull());
    EXPECT_TRUE(null.isEmpty());

    Bytes s("xxhello");
    // Leaves the text starting two bytes into its storage, so a reservation that moves it to the
    // front is visible in Ptr().
    s.eatFromBeginning(2);
    const char* before = s.Ptr();
    EXPECT_TRUE(s.Preallocate(100));
    EXPECT_EQ(text(s), "hello");
    EXPECT_NE(s.Ptr(), before);  // moved to the front of the storage
    EXPECT_EQ(s.Ptr()[5], '\0');
    EXPECT_EQ(s.Ptr()[6], '\0');
}

// A failed reservation leaves the text as it was, but a failed append gives up the whole string.
// Code that must keep its text can call Preallocate first and check the result.
TEST(Bytes, AnImpossibleReservationFailsAndTheAppendDropsTheString) {
    Bytes s("abc");
    EXPECT_FALSE(s.Preallocate(~0UL));
    EXPECT_EQ(text(s), "abc");
    // The size must be refused before copying starts, since "x" has far fewer bytes than claimed.
    s.Append("x", ~0UL);
    EXPECT_TRUE(s.isNull());
}

// The index of the terminator already counts as out of bounds: reading it gives '\0' and logs an
// assertion. Writing to a null string logs one too and leaves it null, which makes two.
TEST(Bytes, OutOfBoundsAccessIsAsserted) {
    LogCapture capture;
    const Bytes s("ab");
    EXPECT_EQ(s[1], 'b');
    EXPECT_EQ(s[2], '\0');
    Bytes null;
    null[0] = 'x';
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(capture.count("\"Out-of-bounds\""), 2u);
}

// Random edits of a string, a copy that shares it and a borrowed one, against
// std::string: the contents must agree after every step, copies must never
// see each other's changes, and AddressSanitizer checks every byte touched.
TEST(Bytes, RandomEditsAgreeWithAPlainStringModel) {
    std::mt19937 random(7);
    // Returns an index from 0 to n - 1, and 0 for n = 0, which avoids a division by zero on an
    // empty string.
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
    // Few distinct characters make random replacements find matches, and the four white space
    // characters give trimming something to do.
    const std::string alphabet = "ab \t\r\nxyz";
    auto word = [&] {
        // One to six characters. The word must not be empty, or the model's replace loop below
        // would match at each position and not end.
        std::string w(1 + pick(6), ' ');
        for (char& c : w) c = alphabet[pick(alphabet.size())];
        return w;
    };
    char borrowed[] = "  borrowed text  ";
    Bytes s = Bytes::Use(borrowed);
    std::string model = borrowed;
    // The snapshot shares the borrowed block first, so no write reaches it.
    Bytes snapshot = s;
    std::string snapshotModel = model;
    for (int step = 0; step < 4000; ++step) {
        const size_t length = model.size();
        switch (pick(9)) {
            case 0: {
                const std::string w = word();
                s << w.c_str();
                model += w;
                break;
            }
            case 1: {
                // The + 1 includes the position right behind the text, which both sides accept.
                const size_t at = pick(length + 1);
                const std::string w = word();
                s.Insert(w.c_str(), at);
                model.insert(at, w);
                break;
            }
            case 2: {
                // n may reach past the end; both sides cut it there. at must not exceed the
                // length, or std::string::erase would throw.
                const size_t at = pick(length + 1), n = pick(8);
                s.Remove(at, n);
                model.erase(at, n);
                break;
            }
            case 3: {
                const size_t n = pick(4);
                s.eatFromBeginning(n);
                model.erase(0, n);
                break;
            }
            case 4: {
                s.trimWhiteSpace();
                const size_t first = model.find_first_not_of(" \t\r\n");
                model = first == std::string::npos
                            ? std::string()
                            : model.substr(first, model.find_last_not_of(" \t\r\n") - first + 1);
                break;
            }
            case 5: {
                const std::string from = word(), to = word();
                s.Replace(from.c_str(), to.c_str(), case_sensitive, 0, true);
                // Continues behind the inserted text, matching the rule Replace follows.
                for (size_t at = model.find(from); at != std::string::npos;
                     at = model.find(from, at + to.size()))
                    model.replace(at, from.size(), to);
                break;
            }
            case 6:
                // Shares the current block again, so the next edit of s has to detach and leave
                // the snapshot alone.
                snapshot = s;
                snapshotModel = model;
                break;
            case 7:
                s << s;
                model += model;
                // Doubling would soon exhaust memory, so both sides are cut back to 100 characters
                // past 4000.
                if (model.size() > 4000) {
                    s = s.subString(0, 100);
                    model.resize(100);
                }
                break;
            case 8:
                // Skips the empty string, where index 0 would be out of bounds.
                if (length) {
                    const size_t at = pick(length);
                    s[at] = 'Q';
                    model[at] = 'Q';
                }
                break;
        }
        // Stops at the first difference, since each later step would only repeat it; the fixed
        // seed makes the step number reproducible.
        ASSERT_EQ(text(s), model) << "step " << step;
        ASSERT_EQ(text(snapshot), snapshotModel) << "step " << step;
    }
    // The buffer was shared from the start, so each write had to detach first.
    EXPECT_STREQ(borrowed, "  borrowed text  ");
}

// A null string is logged as (NULL) and an empty one as nothing, so a log reader can tell them
// apart.
TEST(Bytes, LogLinesShowTheBytesOrNull) {
    LogCapture capture;
    OVRA_INFO << "[" << Bytes("text") << "][" << Bytes() << "][" << Bytes("", -1) << "]";
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].message.find("[text][(NULL)][]"), std::string::npos);
}

}  // namespace
