// Feeds arbitrary text to the JSON reader: it must answer, never crash or
// exhaust the stack. The bytes are read both as UTF-8 and as raw UTF-16 so
// that lone surrogates and every code unit reach the reader.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QString>

#include "meshtide/bvutils/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    jsonParse(QString::fromUtf8(bytes, int(size)));
    QString units(int(size / sizeof(QChar)), Qt::Uninitialized);
    std::memcpy(units.data(), bytes, size_t(units.size()) * sizeof(QChar));
    jsonParse(units);
    return 0;
}
