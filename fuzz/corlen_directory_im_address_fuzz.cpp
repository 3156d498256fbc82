// A directory entry's IM value, on arbitrary text: what comes out is empty
// or one bare address (one "@", no spaces, controls, ":" or "/"), which
// reads again as itself.
#include <QString>

#include <cstddef>
#include <cstdint>

#include "platform/corlen/controllers/search/directory_im_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Corlen::Controllers::Search::directoryImAddress;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString address = directoryImAddress(text);
    if (address.isEmpty()) return 0;
    if (address.count(QLatin1Char('@')) != 1 || address.contains(QLatin1Char(':')) ||
        address.contains(QLatin1Char('/')))
        __builtin_trap();
    for (QChar c : address)
        if (c.isSpace() || c.category() == QChar::Other_Control) __builtin_trap();
    if (directoryImAddress(address) != address) __builtin_trap();
    return 0;
}
