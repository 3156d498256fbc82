#include "trust/peer_json.h"

#include <QJsonParseError>
#include <QSet>
#include <QVector>

namespace Trust {

namespace {

constexpr int kQtNestingLimit = 1024;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the string whose opening quote is at text[at] into its decoded
// text, as Qt reads it; returns the offset past the closing quote, or -1.
int readString(const QByteArray& text, int at, QString& decoded) {
    QByteArray raw;  // UTF-8 since the last escape
    const int size = text.size();
    for (int i = at + 1; i < size; ++i) {
        const char c = text.at(i);
        if (c == '"') {
            decoded += QString::fromUtf8(raw);
            return i + 1;
        }
        if (c != '\\') {
            raw += c;
            continue;
        }
        if (++i >= size) return -1;
        const char e = text.at(i);
        decoded += QString::fromUtf8(raw);
        raw.clear();
        switch (e) {
            case 'b': decoded += QChar('\b'); break;
            case 'f': decoded += QChar('\f'); break;
            case 'n': decoded += QChar('\n'); break;
            case 'r': decoded += QChar('\r'); break;
            case 't': decoded += QChar('\t'); break;
            case 'u': {
                if (i + 4 >= size) return -1;
                int unit = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int digit = hexDigit(text.at(i + k));
                    if (digit < 0) return -1;
                    unit = unit * 16 + digit;
                }
                decoded += QChar(ushort(unit));
                i += 4;
                break;
            }
            default: decoded += QChar::fromLatin1(e); break;
        }
    }
    return -1;
}

}  // namespace

int PeerJson::repeatedKey(const QByteArray& text) {
    // One entry per open object or array: the keys an object has had.
    struct Level {
        bool object;
        bool expectsKey;
        QSet<QString> keys;
    };
    QVector<Level> levels;
    const int size = text.size();
    for (int i = 0; i < size;) {
        const char c = text.at(i);
        if (c == '"') {
            QString decoded;
            const int next = readString(text, i, decoded);
            if (next < 0) return -1;  // Qt refuses the text itself
            if (!levels.isEmpty() && levels.last().object && levels.last().expectsKey) {
                Level& level = levels.last();
                if (level.keys.contains(decoded)) return i;
                level.keys.insert(decoded);
                level.expectsKey = false;
            }
            i = next;
            continue;
        }
        if (c == '{' || c == '[') {
            // Deeper than Qt reads: Qt refuses the text itself.
            if (levels.size() >= kQtNestingLimit) return -1;
            levels.append(Level{c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (levels.isEmpty()) return -1;
            levels.removeLast();
        } else if (c == ',' && !levels.isEmpty() && levels.last().object) {
            levels.last().expectsKey = true;
        }
        ++i;
    }
    return -1;
}

QJsonDocument PeerJson::read(const QByteArray& text, QString* error) {
    const int repeated = repeatedKey(text);
    if (repeated >= 0) {
        if (error) *error = QStringLiteral("a repeated key at byte %1").arg(repeated);
        return QJsonDocument();
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (document.isNull() && error)
        *error = QStringLiteral("%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
    return document;
}

}  // namespace Trust
