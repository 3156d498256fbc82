#include "meshtide/bvutils/qhttp.h"
#include "meshtide/bvutils/qhttp_p.h"

#include <QSet>

#include <limits>

class QHttpHeaderPrivate {
public:
    virtual ~QHttpHeaderPrivate() = default;

    QHttpHeader::TFields fFields;
    bool fValid = true;
};

class QHttpResponseHeaderPrivate : public QHttpHeaderPrivate {
public:
    int fStatusCode = 0;
    QString fReasonPhrase;
    int fMajorVersion = 0;
    int fMinorVersion = 0;
};

class QHttpRequestHeaderPrivate : public QHttpHeaderPrivate {
public:
    QString fMethod;
    QString fPath;
    int fMajorVersion = 0;
    int fMinorVersion = 0;
};

namespace {

bool keyMatches(const QString& candidate, const QString& lowerKey) {
    return candidate.toLower() == lowerKey;
}

// "HTTP/d.d" at the start of text, with the version digits read as given.
bool readHttpVersion(const QString& text, int& major, int& minor) {
    if (text.size() < 8 || !text.startsWith(QLatin1String("HTTP/")) || !text.at(5).isDigit() ||
        text.at(6) != QLatin1Char('.') || !text.at(7).isDigit()) {
        return false;
    }
    major = text.at(5).unicode() - '0';
    minor = text.at(7).unicode() - '0';
    return true;
}

}  // namespace

bool readHttpLength(const QByteArray& text, qint64& length) {
    if (text.isEmpty()) return false;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        if (value > (std::numeric_limits<qint64>::max() - (c - '0')) / 10) return false;
        value = value * 10 + (c - '0');
    }
    length = value;
    return true;
}

// ---------------------------------------------------------------------------

QHttpHeader::QHttpHeader(const QString& text) : d(new QHttpHeaderPrivate) {
    if (!text.isEmpty()) parse(text);
}

QHttpHeader::QHttpHeader(QHttpHeaderPrivate* privatePart, const QString& text) : d(privatePart) {
    if (!text.isEmpty()) parse(text);
}

QHttpHeader::~QHttpHeader() = default;

QHttpHeader& QHttpHeader::operator=(const QHttpHeader& other) {
    d->fFields = other.d->fFields;
    d->fValid = other.d->fValid;
    return *this;
}

QString QHttpHeader::value(const QString& key) const {
    const QString lowerKey = key.toLower();
    for (const auto& field : d->fFields) {
        if (keyMatches(field.first, lowerKey)) return field.second;
    }
    return QString();
}

QStringList QHttpHeader::allValues(const QString& key) const {
    const QString lowerKey = key.toLower();
    QStringList result;
    for (const auto& field : d->fFields) {
        if (keyMatches(field.first, lowerKey)) result.append(field.second);
    }
    return result;
}

QStringList QHttpHeader::keys() const {
    QStringList result;
    QSet<QString> seen;
    for (const auto& field : d->fFields) {
        const QString lowerKey = field.first.toLower();
        if (seen.contains(lowerKey)) continue;
        seen.insert(lowerKey);
        result.append(field.first);
    }
    return result;
}

bool QHttpHeader::hasKey(const QString& key) const {
    const QString lowerKey = key.toLower();
    for (const auto& field : d->fFields) {
        if (keyMatches(field.first, lowerKey)) return true;
    }
    return false;
}

QHttpHeader::TFields QHttpHeader::values() const { return d->fFields; }

void QHttpHeader::addValue(const QString& key, const QString& value) {
    d->fFields.append(qMakePair(key, value));
}

void QHttpHeader::setValue(const QString& key, const QString& value) {
    const QString lowerKey = key.toLower();
    for (auto& field : d->fFields) {
        if (keyMatches(field.first, lowerKey)) {
            field.second = value;
            return;
        }
    }
    addValue(key, value);
}

void QHttpHeader::setValues(const TFields& values) { d->fFields = values; }

void QHttpHeader::removeValue(const QString& key) {
    const QString lowerKey = key.toLower();
    for (int i = 0; i < d->fFields.size(); ++i) {
        if (keyMatches(d->fFields.at(i).first, lowerKey)) {
            d->fFields.removeAt(i);
            return;
        }
    }
}

void QHttpHeader::removeAllValues(const QString& key) {
    const QString lowerKey = key.toLower();
    for (int i = d->fFields.size() - 1; i >= 0; --i) {
        if (keyMatches(d->fFields.at(i).first, lowerKey)) d->fFields.removeAt(i);
    }
}

bool QHttpHeader::hasContentLength() const { return hasKey(QStringLiteral("content-length")); }

qint64 QHttpHeader::contentLength() const {
    qint64 length = -1;
    return readHttpLength(value(QStringLiteral("content-length")).toLatin1(), length) ? length : -1;
}

void QHttpHeader::setContentLength(qint64 length) {
    setValue(QStringLiteral("content-length"), QString::number(length));
}

bool QHttpHeader::hasContentType() const { return hasKey(QStringLiteral("content-type")); }

QString QHttpHeader::contentType() const {
    const QString type = value(QStringLiteral("content-type"));
    if (type.isEmpty()) return QString();
    const int semicolon = type.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? type : type.left(semicolon).trimmed();
}

void QHttpHeader::setContentType(const QString& type) {
    setValue(QStringLiteral("content-type"), type);
}

bool QHttpHeader::isValid() const { return d->fValid; }

void QHttpHeader::setValid(bool valid) { d->fValid = valid; }

bool QHttpHeader::parse(const QString& text) {
    // The first line feed decides the separator of the whole block, so a bare
    // LF inside a CR LF block stays part of its line.
    const int firstLineFeed = text.indexOf(QLatin1Char('\n'));
    const bool crlf = firstLineFeed > 0 && text.at(firstLineFeed - 1) == QLatin1Char('\r');
    const QString separator = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");

    const QStringList lines = text.trimmed().split(separator, Qt::SkipEmptyParts);
    QStringList logicalLines;
    for (const QString& line : lines) {
        if (line.at(0).isSpace()) {
            if (!logicalLines.isEmpty()) {
                logicalLines.last() += QLatin1Char(' ') + line.trimmed();
            }
        } else {
            logicalLines.append(line);
        }
    }

    for (int number = 0; number < logicalLines.size(); ++number) {
        if (!parseLine(logicalLines.at(number), number)) {
            d->fValid = false;
            return false;
        }
    }
    return true;
}

bool QHttpHeader::parseLine(const QString& line, int) {
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) return false;
    addValue(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    return true;
}

QString QHttpHeader::toString() const {
    if (!d->fValid) return QString();
    QString text;
    for (const auto& field : d->fFields) {
        text += field.first + QLatin1String(": ") + field.second + QLatin1String("\r\n");
    }
    return text;
}

// ---------------------------------------------------------------------------

QHttpResponseHeader::QHttpResponseHeader() : QHttpHeader(new QHttpResponseHeaderPrivate, QString()) {
    setValid(false);
}

QHttpResponseHeader::QHttpResponseHeader(const QString& text)
    : QHttpHeader(new QHttpResponseHeaderPrivate, QString()) {
    parse(text);
}

QHttpResponseHeader::QHttpResponseHeader(int code, const QString& reasonPhrase, int majorVersion,
                                         int minorVersion)
    : QHttpHeader(new QHttpResponseHeaderPrivate, QString()) {
    setStatusLine(code, reasonPhrase, majorVersion, minorVersion);
}

QHttpResponseHeader::QHttpResponseHeader(const QHttpResponseHeader& other)
    : QHttpHeader(new QHttpResponseHeaderPrivate(*other.fields()), QString()) {}

QHttpResponseHeader& QHttpResponseHeader::operator=(const QHttpResponseHeader& other) {
    *fields() = *other.fields();
    return *this;
}

QHttpResponseHeader::~QHttpResponseHeader() = default;

QHttpResponseHeaderPrivate* QHttpResponseHeader::fields() {
    return static_cast<QHttpResponseHeaderPrivate*>(d.get());
}

const QHttpResponseHeaderPrivate* QHttpResponseHeader::fields() const {
    return static_cast<const QHttpResponseHeaderPrivate*>(d.get());
}

void QHttpResponseHeader::setStatusLine(int code, const QString& reasonPhrase, int majorVersion,
                                        int minorVersion) {
    QHttpResponseHeaderPrivate* p = fields();
    p->fValid = true;
    p->fStatusCode = code;
    p->fReasonPhrase = reasonPhrase;
    p->fMajorVersion = majorVersion;
    p->fMinorVersion = minorVersion;
}

int QHttpResponseHeader::statusCode() const { return fields()->fStatusCode; }

QString QHttpResponseHeader::reasonPhrase() const { return fields()->fReasonPhrase; }

int QHttpResponseHeader::majorVersion() const { return fields()->fMajorVersion; }

int QHttpResponseHeader::minorVersion() const { return fields()->fMinorVersion; }

bool QHttpResponseHeader::parseLine(const QString& line, int number) {
    if (number != 0) return QHttpHeader::parseLine(line, number);

    // Fixed positions in the simplified line: "HTTP/d.d d..."
    const QString simple = line.simplified();
    int major = 0;
    int minor = 0;
    if (simple.size() < 10 || !readHttpVersion(simple, major, minor) ||
        simple.at(8) != QLatin1Char(' ') || !simple.at(9).isDigit()) {
        return false;
    }
    QHttpResponseHeaderPrivate* p = fields();
    p->fMajorVersion = major;
    p->fMinorVersion = minor;
    const int space = simple.indexOf(QLatin1Char(' '), 9);
    if (space >= 0) {
        p->fStatusCode = simple.mid(9, space - 9).toInt();
        p->fReasonPhrase = simple.mid(space + 1);
    } else {
        p->fStatusCode = simple.mid(9).toInt();
        p->fReasonPhrase = QString();
    }
    return true;
}

QString QHttpResponseHeader::toString() const {
    const QHttpResponseHeaderPrivate* p = fields();
    // Concatenated, not filled in with arg(): a reason phrase holding "%5"
    // must not pull the fields into itself.
    return QLatin1String("HTTP/") + QString::number(p->fMajorVersion) + QLatin1Char('.') +
           QString::number(p->fMinorVersion) + QLatin1Char(' ') + QString::number(p->fStatusCode) +
           QLatin1Char(' ') + p->fReasonPhrase + QLatin1String("\r\n") + QHttpHeader::toString() +
           QLatin1String("\r\n");
}

// ---------------------------------------------------------------------------

QHttpRequestHeader::QHttpRequestHeader() : QHttpHeader(new QHttpRequestHeaderPrivate, QString()) {
    setValid(false);
}

QHttpRequestHeader::QHttpRequestHeader(const QString& text)
    : QHttpHeader(new QHttpRequestHeaderPrivate, QString()) {
    parse(text);
}

QHttpRequestHeader::QHttpRequestHeader(const QString& method, const QString& path,
                                       int majorVersion, int minorVersion)
    : QHttpHeader(new QHttpRequestHeaderPrivate, QString()) {
    setRequest(method, path, majorVersion, minorVersion);
}

QHttpRequestHeader::QHttpRequestHeader(const QHttpRequestHeader& other)
    : QHttpHeader(new QHttpRequestHeaderPrivate(*other.fields()), QString()) {}

QHttpRequestHeader& QHttpRequestHeader::operator=(const QHttpRequestHeader& other) {
    *fields() = *other.fields();
    return *this;
}

QHttpRequestHeader::~QHttpRequestHeader() = default;

QHttpRequestHeaderPrivate* QHttpRequestHeader::fields() {
    return static_cast<QHttpRequestHeaderPrivate*>(d.get());
}

const QHttpRequestHeaderPrivate* QHttpRequestHeader::fields() const {
    return static_cast<const QHttpRequestHeaderPrivate*>(d.get());
}

void QHttpRequestHeader::setRequest(const QString& method, const QString& path, int majorVersion,
                                    int minorVersion) {
    QHttpRequestHeaderPrivate* p = fields();
    p->fValid = true;
    p->fMethod = method;
    p->fPath = path;
    p->fMajorVersion = majorVersion;
    p->fMinorVersion = minorVersion;
}

QString QHttpRequestHeader::method() const { return fields()->fMethod; }

QString QHttpRequestHeader::path() const { return fields()->fPath; }

int QHttpRequestHeader::majorVersion() const { return fields()->fMajorVersion; }

int QHttpRequestHeader::minorVersion() const { return fields()->fMinorVersion; }

bool QHttpRequestHeader::parseLine(const QString& line, int number) {
    if (number != 0) return QHttpHeader::parseLine(line, number);

    // Method and path are kept even when the version then fails.
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    QHttpRequestHeaderPrivate* p = fields();
    if (parts.size() > 0) p->fMethod = parts.at(0);
    if (parts.size() > 1) p->fPath = parts.at(1);
    if (parts.size() < 3) return false;
    return readHttpVersion(parts.at(2), p->fMajorVersion, p->fMinorVersion);
}

QString QHttpRequestHeader::toString() const {
    const QHttpRequestHeaderPrivate* p = fields();
    return p->fMethod + QLatin1Char(' ') + p->fPath + QLatin1String(" HTTP/") +
           QString::number(p->fMajorVersion) + QLatin1Char('.') +
           QString::number(p->fMinorVersion) + QLatin1String("\r\n") + QHttpHeader::toString() +
           QLatin1String("\r\n");
}
