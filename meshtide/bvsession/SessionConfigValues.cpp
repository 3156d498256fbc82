#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvsession/SessionDescriptionReader.h"

#include "meshtide/bvutils/XMLUtil.h"

#include <QDomElement>

#include <limits>

bool ReadNamedValue(const QDomElement& element, const QString& name, QString& out) {
    QString text;
    if (!XMLUtil::parseValueFromNode(element, name, text)) return false;
    out = text;
    return true;
}

bool ReadNamedLong(const QDomElement& element, const QString& name, qint32& out) {
    QString text;
    if (!ReadNamedValue(element, name, text)) return false;
    return TextToLong32(text, out);
}

void ReadNamedULong(const QDomElement& element, const QString& name, quint32& out) {
    QString text;
    if (!ReadNamedValue(element, name, text)) return;
    bool ok = false;
    const unsigned long number = text.toULong(&ok, 10);
    if (ok && number <= std::numeric_limits<quint32>::max()) out = quint32(number);
}

bool ReadNamedBool(const QDomElement& element, const QString& name, bool& out) {
    QString text;
    if (!ReadNamedValue(element, name, text)) return false;
    bool ok = false;
    const unsigned long number = text.toULong(&ok, 10);
    if (ok) {
        out = number != 0;
        return true;
    }
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    return false;
}

void ReadNamedAddress(const QDomElement& element, const QString& name, TWebAddress& out) {
    QString text;
    if (ReadNamedValue(element, name, text)) out = text;
}

bool ReadNamedUrl(const QDomElement& element, const QString& name, QUrl& out) {
    QString text;
    if (!ReadNamedValue(element, name, text)) return false;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid()) return false;
    out = url;
    return true;
}
