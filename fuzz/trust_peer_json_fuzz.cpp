// A peer's JSON text on arbitrary bytes: a repeated key is found at its
// opening quote and refuses the document, and every refusal says why. Run
// under the leak check, a repeat the scan misses leaks in Qt and is found.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "trust/peer_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    const int repeated = Trust::PeerJson::repeatedKey(text);
    if (repeated >= 0 && (repeated >= text.size() || text.at(repeated) != '"')) __builtin_trap();
    QString error;
    const QJsonDocument document = Trust::PeerJson::read(text, &error);
    if (repeated >= 0 && !document.isNull()) __builtin_trap();
    if (document.isNull() && error.isEmpty()) __builtin_trap();
    return 0;
}
