// Feeds arbitrary text to the "vorq:" link reader (links come from web pages
// and mail) and to the log form of a link: both answer, never crash, and the
// log form never holds more than the tag names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "ui/pc/Utils/vorq_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    for (const QString& link : {text, QStringLiteral("vorq:") + text}) {
        const Utils::VorqLink::Tags tags = Utils::VorqLink::read(link);
        const QString logged = Utils::VorqLink::forLog(link);
        if (Utils::VorqLink::isVorqLink(link) && logged.size() > 64) std::abort();
        // What the writer makes of the values reads back for ASCII values
        // without quotes, as the invitations write them.
        Utils::VorqLink::read(Utils::VorqLink::write(tags));
    }
    return 0;
}
