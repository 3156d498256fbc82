// Feeds arbitrary texts to the remote-control event's parser and readers,
// and arbitrary channel data to the coordinator's two sinks: the first four
// bytes are the sender, the rest the text (and for the bytes form also the
// data). Without a session every target is unknown, so nothing is sent.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/offscreen_gui_application.h"
#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureOffscreenGuiApplication();
    static TRemoteControlData* coordinator = new TRemoteControlData(nullptr);
    quint32 sender = 0;
    if (size >= sizeof sender) std::memcpy(&sender, data, sizeof sender);
    const size_t skip = size >= sizeof sender ? sizeof sender : 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + skip), int(size - skip));
    const QString text = QString::fromUtf8(bytes);

    TRemoteControlEvent event(text);
    unsigned int key = 0, mask = 0;
    unsigned short button = 0, count = 0;
    event.keyParams(key, mask, button, count);
    event.mouseMove();
    event.clipboardText();
    event.button();
    event.active();
    event.qtKey();
    event.setClipboardText(text);
    event.text();

    coordinator->OnDataFromChannel(sender, 255, QStringLiteral("remote"), text);
    coordinator->OnDataFromChannel(sender, 255, text, bytes);
    QCoreApplication::processEvents();
    return 0;
}
