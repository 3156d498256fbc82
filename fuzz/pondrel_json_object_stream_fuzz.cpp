// Feeds a status stream to the JSON text splitter in pieces the fuzzer
// chooses: whatever the cuts, the texts found are those of the whole
// stream read at once, each bracketed and within the size limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QList>

#include "ui/pc/Utils/json_object_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte seeds the piece lengths, the rest is the stream.
    unsigned cut = data[0];
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), int(size - 1));

    Utils::JsonObjectStream whole;
    const QList<QByteArray> expected = whole.feed(stream);

    Utils::JsonObjectStream pieces;
    QList<QByteArray> found;
    for (int at = 0; at < stream.size();) {
        const int length = 1 + int(cut % 17);
        cut = cut * 33 + 7;
        found += pieces.feed(stream.mid(at, length));
        at += length;
    }
    if (found != expected) std::abort();
    for (const QByteArray& text : found) {
        if (text.isEmpty() || text.size() > Utils::JsonObjectStream::kMaxTextSize) std::abort();
        const char first = text.front();
        const char last = text.back();
        // Brackets are counted, not matched: the JSON reader judges the text.
        if ((first != '{' && first != '[') || (last != '}' && last != ']')) std::abort();
    }
    return 0;
}
