#pragma once

#include <QObject>
#include <QString>

class QDomNode;

// Reads a named value of an element whether it is written as an attribute
// (<q required="1"/>) or as a child element with text (<q><required>1</required></q>).
// The attribute wins when both are there.
class XMLUtil : public QObject {
    Q_OBJECT

public:
    // True when found; otherwise value becomes the default.
    static bool parseValueFromNode(const QDomNode& node, const QString& name, QString& value,
                                   const QString& defaultValue = QString());
    // True when a decimal number was found: non-zero is true. Found text that is
    // not a number leaves value unchanged and answers false.
    static bool parseValueFromNode(const QDomNode& node, const QString& name, bool& value,
                                   bool defaultValue = false);
    static bool parseValueFromNode(const QDomNode& node, const QString& name, int& value,
                                   int defaultValue = 0);

private:
    XMLUtil() = delete;
};
