/*
 * Draws large numbers of generated MSRP identifiers and checks them against the RFC 4975 grammar.
 * The draw helper validates the texts and collects the lengths and characters seen; the tests
 * compare these sets with the expected ones, which shows that nothing outside occurs and that
 * nothing inside is left out.
 */
#include "ovra/msrp/identifiers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

// Large enough for each length and character to turn up; with far fewer draws the set comparisons
// would fail by chance.
constexpr int kDraws = 100000;

// Explicit ASCII ranges do not depend on the locale, unlike std::isalnum.
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 4975: ident = ALPHANUM 3*31ident-char, ident-char = ALPHANUM / "." /
// "-" / "+" / "%" / "="
bool isIdent(const std::string& id) {
    // One leading alphanumeric plus 3 to 31 more characters gives 4 to 32.
    if (id.size() < 4 || id.size() > 32 || !isAlnum(id[0])) return false;
    for (char c : id)
        if (!isAlnum(c) && !std::strchr(".-+%=", c)) return false;
    return true;
}

// RFC 4975: session-id = 1*( unreserved / "+" / "=" / "/" )
bool isSessionId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!isAlnum(c) && !std::strchr("-._~+=/", c)) return false;
    return true;
}

struct Draws {
    std::set<size_t> lengths;
    std::set<char> characters;
    std::set<char> firstCharacters;
};

Draws draw(const std::function<Ovra::Bytes()>& generate,
           const std::function<bool(const std::string&)>& valid) {
    Draws draws;
    for (int i = 0; i < kDraws; ++i) {
        const Ovra::Bytes id = generate();
        const std::string text(id.Ptr(), id.Length());
        if (!valid(text)) ADD_FAILURE() << "not a valid identifier: " << text;
        draws.lengths.insert(text.size());
        draws.firstCharacters.insert(text[0]);
        draws.characters.insert(text.begin(), text.end());
    }
    return draws;
}

// Both ends are included: range(21, 32) holds 12 lengths.
std::set<size_t> range(size_t from, size_t to) {
    std::set<size_t> out;
    for (size_t n = from; n <= to; ++n) out.insert(n);
    return out;
}

TEST(MsrpIdentifiers, MessageAndTransactionIdsAreIdentsOfEveryLength) {
    for (const auto& generate :
         {std::function<Ovra::Bytes()>(&Ovra::Msrp::generateMessageId),
          std::function<Ovra::Bytes()>(&Ovra::Msrp::generateTransactionId)}) {
        const Draws draws = draw(generate, isIdent);
        EXPECT_EQ(draws.lengths, range(21, 32));
        for (char c : std::string(".-+%=")) EXPECT_EQ(draws.firstCharacters.count(c), 0u) << c;
        // Every one of the 67 characters turns up after the first.
        EXPECT_EQ(draws.characters.size(), 67u);
        EXPECT_EQ(draws.firstCharacters.size(), 62u);
    }
}

TEST(MsrpIdentifiers, UriIdsAreSessionIdsWithoutUnderscoreTildeOrPercent) {
    const Draws draws = draw(&Ovra::Msrp::generateUriId, isSessionId);
    EXPECT_EQ(draws.lengths, range(20, 31));
    // Underscore and tilde are legal in a session-id but are not generated; percent is not legal
    // there at all.
    for (char c : std::string("_~%")) EXPECT_EQ(draws.characters.count(c), 0u) << c;
    // The grammar allows 62 alphanumerics and 7 marks; without underscore and tilde 67 remain, and
    // they all occur.
    EXPECT_EQ(draws.characters.size(), 67u);
}

}  // namespace
