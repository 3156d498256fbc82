// A window's icon property as another X client may write it, on arbitrary
// words: a null picture or one within the icon bound whose pixels are the
// words it came from.
#include <QImage>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/pyraclient/x11_desktop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QVector<quint32> words(int(size / 4));
    if (!words.isEmpty()) std::memcpy(words.data(), data, size_t(words.size()) * 4);
    const QImage icon = PyraClient::IconFromProperty(words);
    if (icon.isNull()) return 0;
    if (icon.width() > PyraClient::X11Desktop::kMaxIconSide || icon.height() > PyraClient::X11Desktop::kMaxIconSide)
        __builtin_trap();
    if (qint64(icon.width()) * icon.height() + 2 > words.size()) __builtin_trap();
    return 0;
}
