#include "ovra/msrp/identifiers.h"

#include "ovra/random/random.h"

namespace Ovra {
namespace Msrp {

namespace {

// The letters run "...VWXZY" as peers have always drawn them; only the
// order of indexes depends on it.
constexpr char kIdentCharacters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXZY0123456789.-+%=";
constexpr unsigned int kIdentStartCount = 62;  // letters and digits
constexpr unsigned int kIdentCount = 67;

// Only the first 67 are reachable, so "_" and "~" never occur.
constexpr char kUriIdCharacters[] =
    "+=/abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXZY0123456789-._~";
constexpr unsigned int kUriIdCount = 67;

// The draws of one identifier, taken from the system at once: its length
// (20 to 31 further characters), then one per character.
class Draws {
public:
    Draws() { Random::Source::Fill(m_Values, kCount); }
    unsigned int next() { return m_Values[m_Used++]; }
    unsigned int length() { return next() % 12 + 20; }

private:
    static constexpr size_t kCount = 1 + 1 + 31;
    uint32_t m_Values[kCount];
    size_t m_Used = 0;
};

Bytes generateIdent() {
    Draws draws;
    const unsigned int n = draws.length();
    Bytes id;
    id.Preallocate(n + 1);
    id << kIdentCharacters[draws.next() % kIdentStartCount];
    for (unsigned int i = 0; i < n; ++i) id << kIdentCharacters[draws.next() % kIdentCount];
    return id;
}

}  // namespace

Bytes generateMessageId() {
    return generateIdent();
}

Bytes generateTransactionId() {
    return generateIdent();
}

Bytes generateUriId() {
    Draws draws;
    const unsigned int n = draws.length();
    Bytes id;
    id.Preallocate(n);
    for (unsigned int i = 0; i < n; ++i) id << kUriIdCharacters[draws.next() % kUriIdCount];
    return id;
}

}  // namespace Msrp
}  // namespace Ovra
