#include "ovra/wordwrap/word_wrap.h"

#include <gtest/gtest.h>

#include <string>

#include "ovra/container/list.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Container::List;
using Ovra::Test::LogCapture;
using namespace Ovra::WordWrap;

namespace {

// The chain as text: W(word) S N P X(smiley), one blank apart.
std::string list(const Token* first) {
    std::string out;
    for (const Token* t = first; t; t = t->next) {
        if (!out.empty()) out += ' ';
        const std::string text(t->text.Ptr() ? t->text.Ptr() : "", t->text.Length());
        switch (t->type) {
        case Newline: out += 'N'; break;
        case Space: out += 'S'; break;
        case Word: out += "W(" + text + ")"; break;
        case CuttingPoint: out += 'P'; break;
        case Smiley: out += "X(" + text + ")"; break;
        default: out += '?'; break;
        }
        if (t->next) {
            EXPECT_EQ(t->next->prev, t);
        }
        EXPECT_EQ(t->x, -1);
        EXPECT_EQ(t->y, -1);
    }
    if (first) {
        EXPECT_EQ(first->prev, nullptr);
    }
    return out;
}

// The same, freeing the chain.
std::string describe(Token* first) {
    const std::string out = list(first);
    delete first;
    return out;
}

std::string tokens(const Bytes& text, const List<Bytes>& smileys = List<Bytes>()) {
    Tokenizer tokenizer;
    return describe(tokenizer.Process(text, smileys));
}

List<Bytes> smileys(std::initializer_list<const char*> texts) {
    List<Bytes> list;
    for (const char* t : texts) list << Bytes(t);
    return list;
}

struct Case {
    const char* text;
    const char* expected;
};

TEST(WordWrap, BlanksWordsAndLineEnds) {
    const Case cases[] = {
        {"a b", "W(a) S W(b)"},
        {"a\tb", "W(a) S W(b)"},
        {"a  b", "W(a) S S W(b)"},
        {" a ", "S W(a) S"},
        {"a\nb", "W(a) N W(b)"},
        {"a\r\nb", "W(a) N W(b)"},
        {"a\n\nb", "W(a) N N W(b)"},
        {"a\r\n\r\nb", "W(a) N N W(b)"},
        {"a\n b", "W(a) N S W(b)"},
        {"a\x01\x7f\xc3\xa9z", "W(a\x01\x7f\xc3\xa9z)"},
        // A lone carriage return ends a line as a line feed does; the rest
        // of the text is kept.
        {"a\rb", "W(a) N W(b)"},
        {"a\r\r\nb c", "W(a) N N W(b) S W(c)"},
        {"a\rb\rc", "W(a) N W(b) N W(c)"},
        // A line end at the very end stays only after a word.
        {"a\n", "W(a) N"},
        {"a\r", "W(a) N"},
        {"a\r\n", "W(a) N"},
        {"a \n", "W(a) S N"},
        {"\n", ""},
        {"\r", ""},
        {" \n", "S"},
        {"\n\n", "N"},
        {"\n\na", "N N W(a)"},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens(Bytes(c.text)), c.expected) << c.text;
    Tokenizer tokenizer;
    EXPECT_EQ(tokenizer.Process(Bytes(), List<Bytes>()), nullptr);
    EXPECT_EQ(tokenizer.Process(Bytes(""), List<Bytes>()), nullptr);
}

TEST(WordWrap, SmileysBecomeTokensOfTheirOwn) {
    const List<Bytes> smile = smileys({":)"});
    const Case cases[] = {
        {"ab:)", "W(ab) X(:))"},
        {":)ab", "X(:)) W(ab)"},
        {"a:)b:)c", "W(a) X(:)) W(b) X(:)) W(c)"},
        {":)", "X(:))"},
        {":):)", "X(:)) X(:))"},
        {":):):)x", "X(:)) X(:)) X(:)) W(x)"},
        {"a :) b", "W(a) S X(:)) S W(b)"},
        {"x:\n)", "W(x:) N W())"},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens(Bytes(c.text), smile), c.expected) << c.text;
}

TEST(WordWrap, EarlierSmileysAreCutFirst) {
    EXPECT_EQ(tokens(Bytes("x:)y)"), smileys({":)", ")"})), "W(x) X(:)) W(y) X())");
    EXPECT_EQ(tokens(Bytes("x:)y)"), smileys({")", ":)"})), "W(x:) X()) W(y) X())");
    EXPECT_EQ(tokens(Bytes("a:-)b"), smileys({":)", ":-)"})), "W(a) X(:-)) W(b)");
}

TEST(WordWrap, EmptyAndNullSmileysAreSkipped) {
    List<Bytes> list;
    list << Bytes("") << Bytes() << Bytes(":)");
    EXPECT_EQ(tokens(Bytes("a:)"), list), "W(a) X(:))");
}

TEST(WordWrap, LongWordsGetCuttingPoints) {
    const Case cases[] = {
        {"0123456789", "W(0123456789)"},
        {"0123456789a", "W(0123456789) P W(a)"},
        {"01234567890123456789", "W(0123456789) P W(0123456789)"},
        {"012345678901234567890", "W(0123456789) P W(0123456789) P W(0)"},
        {"0123456789012345678901234", "W(0123456789) P W(0123456789) P W(01234)"},
        {"ab 0123456789xyz", "W(ab) S W(0123456789) P W(xyz)"},
        // A character whose lead byte is the tenth byte stays whole.
        {"abcdefghi\xc3\xa9z", "W(abcdefghi\xc3\xa9) P W(z)"},
        {"abcdefghi\xe2\x82\xacxy", "W(abcdefghi\xe2\x82\xac) P W(xy)"},
        {"abcdefghi\xf0\x9f\x98\x80!", "W(abcdefghi\xf0\x9f\x98\x80) P W(!)"},
        {"abcdefghi\xc3\xa9", "W(abcdefghi\xc3\xa9)"},
        {"abcdefghi\xc3\xa9" "0123456789k", "W(abcdefghi\xc3\xa9) P W(0123456789) P W(k)"},
        // A lead byte announcing more than follows keeps only real continuations.
        {"abcdefghi\xe2z\x82xy", "W(abcdefghi\xe2) P W(z\x82xy)"},
        // Lead bytes before the tenth byte do not move the cut.
        {"abcdefgh\xc3\xa9xyz", "W(abcdefgh\xc3\xa9) P W(xyz)"},
        {"abcdefgh\xe2\x82\xacxy", "W(abcdefgh\xe2\x82) P W(\xacxy)"},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens(Bytes(c.text)), c.expected) << c.text;
}

TEST(WordWrap, SmileysAreNeverCut) {
    EXPECT_EQ(tokens(Bytes("abcdefghijklmnopqrstu"), smileys({"abcdefghijklmnopqrstu"})),
              "X(abcdefghijklmnopqrstu)");
    EXPECT_EQ(tokens(Bytes("0123456789012:)"), smileys({":)"})),
              "W(0123456789) P W(012) X(:))");
}

TEST(WordWrap, ProcessLogsInputTokensAndEnd) {
    LogCapture capture;
    Tokenizer tokenizer;
    delete tokenizer.Process(Bytes("ab :)\n0123456789x"), smileys({":)"}));
    const auto lines = capture.lines();
    const char* expected[] = {
        "ovra/wordwrap/word_wrap_code", "Process", "Input is 'ab :)\n0123456789x'",
        "ovra/wordwrap/word_wrap_code", "Process", "Result is:",
        "ovra/wordwrap/word_wrap", "Debug", "  word: 'ab'",
        "ovra/wordwrap/word_wrap", "Debug", "  space",
        "ovra/wordwrap/word_wrap", "Debug", "  smiley: ':)'",
        "ovra/wordwrap/word_wrap", "Debug", "  newline",
        "ovra/wordwrap/word_wrap", "Debug", "  word: '0123456789'",
        "ovra/wordwrap/word_wrap", "Debug", "  word cutting point",
        "ovra/wordwrap/word_wrap", "Debug", "  word: 'x'",
        "ovra/wordwrap/word_wrap_code", "Process", "End",
    };
    ASSERT_EQ(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& m = lines[i].message;
        const std::string file = expected[3 * i];
        EXPECT_EQ(m.substr(0, file.size() + 1), file + "(") << m;
        const std::string tail = std::string(" ") + expected[3 * i + 1] + ": " + expected[3 * i + 2];
        ASSERT_GE(m.size(), tail.size());
        EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
        EXPECT_EQ(lines[i].level, LogCapture::info());
        EXPECT_EQ(lines[i].logger, "AppLogger");
    }
}

TEST(WordWrap, ProcessFreesAChainLeftByTheSteps) {
    Tokenizer tokenizer;
    tokenizer.splitInputString(Bytes("ab cd:)"));
    tokenizer.splitSmileys(smileys({":)"}));
    tokenizer.splitWords();
    EXPECT_EQ(tokenizer.appendToken()->type, Newline);
    EXPECT_EQ(describe(tokenizer.Process(Bytes("x"), List<Bytes>())), "W(x)");
    // A chain still held when the tokenizer goes is freed with it.
    Tokenizer holder;
    holder.splitInputString(Bytes("a b"));
}

TEST(WordWrap, ChainEditing) {
    Tokenizer t;
    Token* a = t.appendToken();
    EXPECT_EQ(a->type, Newline);
    a->type = Word;
    a->text = Bytes("abcdef");
    t.splitBefore(a)->type = Space;
    Token* middle = t.splitWord(a, 2, 4);
    EXPECT_EQ(middle->type, Newline);
    middle->type = CuttingPoint;
    Token* smiley = t.splitAfter(middle);
    smiley->type = Smiley;
    smiley->text = Bytes(":)");
    // Appending after splits at the end still lands at the end.
    Token* tail = middle->next->next;
    t.splitAfter(tail)->type = Space;
    t.appendToken()->type = Newline;
    EXPECT_EQ(list(a->prev), "S W(ab) P X(:)) W(ef) S N");
}

TEST(WordWrap, DestroyingALongChainNeedsNoDeepStack) {
    const Bytes text = Bytes("a ").repeated(500000);
    Tokenizer tokenizer;
    Token* first = tokenizer.Process(text, List<Bytes>());
    size_t count = 0;
    for (const Token* t = first; t; t = t->next) ++count;
    EXPECT_EQ(count, 1000000u);
    delete first;

    // Destroying a token in the middle frees the rest and ends the chain there.
    Token* again = Tokenizer().Process(Bytes("a b c"), List<Bytes>());
    delete again->next->next;
    EXPECT_EQ(again->next->next, nullptr);
    EXPECT_EQ(describe(again), "W(a) S");
}

}  // namespace
