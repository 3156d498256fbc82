#include "platform/mac/property_list.h"

#include <QFile>
#include <QXmlStreamReader>

namespace Mac {
namespace {

// Deep enough for any real preferences file, shallow enough for the stack.
constexpr int kMaxDepth = 64;

QVariant readValue(QXmlStreamReader& xml, int depth);

QVariant readContainer(QXmlStreamReader& xml, int depth, bool dictionary) {
    QVariantMap map;
    QVariantList list;
    QString key;
    bool haveKey = false;
    while (xml.readNextStartElement()) {
        if (dictionary && xml.name() == QLatin1String("key")) {
            key = xml.readElementText();
            haveKey = true;
            continue;
        }
        const QVariant value = readValue(xml, depth + 1);
        if (xml.hasError()) return QVariant();
        if (!dictionary) {
            list << value;
        } else if (haveKey) {
            map.insert(key, value);
            haveKey = false;
        }
    }
    if (dictionary) return map;
    return list;
}

QVariant readValue(QXmlStreamReader& xml, int depth) {
    if (depth > kMaxDepth) {
        xml.raiseError(QStringLiteral("nested too deeply"));
        return QVariant();
    }
    const QStringRef name = xml.name();
    if (name == QLatin1String("dict")) return readContainer(xml, depth, true);
    if (name == QLatin1String("array")) return readContainer(xml, depth, false);
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool value = name == QLatin1String("true");
        xml.skipCurrentElement();
        return value;
    }
    const QString tag = name.toString();
    const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
    if (tag == QLatin1String("integer")) return text.trimmed().toLongLong();
    if (tag == QLatin1String("real")) return text.trimmed().toDouble();
    if (tag == QLatin1String("data")) return QByteArray::fromBase64(text.toLatin1());
    return text;
}

}  // namespace

QVariant readPropertyList(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return QVariant();
    QXmlStreamReader xml(&in);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist")) return QVariant();
    if (!xml.readNextStartElement()) return QVariant();
    const QVariant value = readValue(xml, 0);
    if (xml.hasError()) return QVariant();
    return value;
}

}  // namespace Mac
