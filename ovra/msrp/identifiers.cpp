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

// 20 to 31 further characters.
unsigned int drawLength(Random::Source& source) {
    return source.Next() % 12 + 20;
}

Bytes generateIdent() {
    Random::Source source;
    const unsigned int n = drawLength(source);
    Bytes id;
    id.Preallocate(n + 1);
    id << kIdentCharacters[source.Next() % kIdentStartCount];
    for (unsigned int i = 0; i < n; ++i) id << kIdentCharacters[source.Next() % kIdentCount];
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
    Random::Source source;
    const unsigned int n = drawLength(source);
    Bytes id;
    id.Preallocate(n);
    for (unsigned int i = 0; i < n; ++i) id << kUriIdCharacters[source.Next() % kUriIdCount];
    return id;
}

}  // namespace Msrp
}  // namespace Ovra
