#include "platform/corlen/models/smileys.h"

#include <QFile>
#include <QXmlStreamReader>

namespace Corlen {
namespace Models {

bool SmileysPtr::loadTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("smileys")) return false;
    QStringList codes;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("smiley")) {
            const QString text = reader.attributes().value(QLatin1String("text")).toString();
            // An empty code would match everywhere.
            if (text.isEmpty() || m_Codes.size() + codes.size() >= kMaxCodes) return false;
            codes << text;
        }
        reader.skipCurrentElement();
    }
    if (reader.hasError()) return false;
    m_Codes << codes;
    return true;
}

}  // namespace Models
}  // namespace Corlen
