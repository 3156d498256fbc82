// Feeds arbitrary bytes to the personal-eventing location reader, as an
// item's payload and as a whole notification message: each must answer,
// never crash.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QDomDocument>

#include "platform/corlen/xmpp_service/geolocation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), int(size));
    Corlen::XmppService::readGeolocText(xml);
    if (size > 64 * 1024) return 0;
    QDomDocument document;
    if (!document.setContent(xml, true)) return 0;
    Corlen::XmppService::GeolocationFeed feed;
    feed.handleStanza(document.documentElement());
    return 0;
}
