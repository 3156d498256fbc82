#include "meshtide/bvutils/XMLUtil.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNode>

namespace {

// The attribute, or the text that is the first child of the first child
// element of that name; a null node when neither exists.
QDomNode valueSource(const QDomNode& node, const QString& name) {
    const QDomNode attribute = node.attributes().namedItem(name);
    if (!attribute.isNull()) return attribute;
    const QDomElement child = node.firstChildElement(name);
    if (child.isNull() || !child.hasChildNodes() || !child.firstChild().isText()) return QDomNode();
    return child.firstChild();
}

// The number overloads: a found decimal number is stored through convert;
// found text that is not a number leaves the value alone.
template <typename T, typename Convert>
bool parseNumber(const QDomNode& node, const QString& name, T& value, T defaultValue,
                 Convert convert) {
    QString text;
    if (!XMLUtil::parseValueFromNode(node, name, text)) {
        value = defaultValue;
        return false;
    }
    bool ok = false;
    const long number = text.toLong(&ok, 10);
    if (ok) value = convert(number);
    return ok;
}

}  // namespace

bool XMLUtil::parseValueFromNode(const QDomNode& node, const QString& name, QString& value,
                                 const QString& defaultValue) {
    const QDomNode source = valueSource(node, name);
    if (source.isNull()) {
        value = defaultValue;
        return false;
    }
    value = source.nodeValue();
    return true;
}

bool XMLUtil::parseValueFromNode(const QDomNode& node, const QString& name, bool& value,
                                 bool defaultValue) {
    return parseNumber(node, name, value, defaultValue, [](long n) { return n != 0; });
}

bool XMLUtil::parseValueFromNode(const QDomNode& node, const QString& name, int& value,
                                 int defaultValue) {
    return parseNumber(node, name, value, defaultValue, [](long n) { return int(n); });
}
