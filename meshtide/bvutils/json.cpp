#include "meshtide/bvutils/json.h"

#include <QList>
#include <QMap>

#include <cmath>
#include <limits>

namespace {

// Recursive descent over the text; pos moves past each token as it is read.
class TJsonReader {
public:
    explicit TJsonReader(const QString& text) : fText(text) {}

    QVariant ReadTopObject() {
        SkipSpace();
        return Peek() == QLatin1Char('{') ? ReadObject() : QVariant();
    }

private:
    QChar Peek() const { return fPos < fText.size() ? fText.at(fPos) : QChar(); }
    bool AtEnd() const { return fPos >= fText.size(); }
    bool Next(char c) const { return !AtEnd() && fText.at(fPos) == QLatin1Char(c); }
    bool Take(char c) {
        if (!Next(c)) return false;
        ++fPos;
        return true;
    }
    void SkipSpace() {
        while (!AtEnd() && fText.at(fPos).isSpace()) ++fPos;
    }
    bool TakeWord(QLatin1String word) {
        if (!QStringRef(&fText, fPos, fText.size() - fPos).startsWith(word)) return false;
        fPos += word.size();
        return true;
    }
    bool NextIsDigit() const { return !AtEnd() && fText.at(fPos).isDigit(); }
    int TakeDigit() { return fText.at(fPos++).digitValue(); }

    QVariant ReadObject() {
        if (!Take('{') || ++fDepth > kJsonMaxDepth) return QVariant();
        QVariantMap map;
        for (;;) {
            if (Take('}')) break;
            SkipSpace();
            if (!Next('"')) return QVariant();
            const QVariant key = ReadString();
            if (!key.isValid()) return QVariant();
            SkipSpace();
            if (!Take(':')) return QVariant();
            const QVariant value = ReadValue();
            if (!value.isValid()) return QVariant();
            map.insert(key.toString(), value);
            if (!SkipSeparator('}')) return QVariant();
        }
        --fDepth;
        return map;
    }

    QVariant ReadArray() {
        if (!Take('[') || ++fDepth > kJsonMaxDepth) return QVariant();
        QVariantList list;
        for (;;) {
            if (Take(']')) break;
            const QVariant value = ReadValue();
            if (!value.isValid()) return QVariant();
            list.append(value);
            if (!SkipSeparator(']')) return QVariant();
        }
        --fDepth;
        return list;
    }

    // White space and an optional comma; false for a comma before the close.
    bool SkipSeparator(char close) {
        SkipSpace();
        if (!Take(',')) return true;
        SkipSpace();
        return !Next(close);
    }

    QVariant ReadValue() {
        SkipSpace();
        if (AtEnd()) return QVariant();
        const QChar c = Peek();
        if (c == QLatin1Char('"')) return ReadString();
        if (c == QLatin1Char('[')) return ReadArray();
        if (c == QLatin1Char('{')) return ReadObject();
        if (c.isDigit() || c == QLatin1Char('-')) return ReadNumber();
        if (TakeWord(QLatin1String("true"))) return true;
        if (TakeWord(QLatin1String("false"))) return false;
        if (TakeWord(QLatin1String("null"))) return QString();
        return QVariant();
    }

    QVariant ReadString() {
        ++fPos;  // the opening quotation mark
        // Not null even when nothing is appended: "" is a valid empty text.
        QString result(QLatin1String(""));
        for (;;) {
            if (AtEnd()) return QVariant();
            const QChar c = fText.at(fPos++);
            if (c == QLatin1Char('"')) return result;
            if (c != QLatin1Char('\\')) {
                result += c;
                continue;
            }
            if (AtEnd()) return QVariant();
            const ushort e = fText.at(fPos++).unicode();
            switch (e) {
                case '"': case '\\': case '/': result += QChar(e); break;
                case 'b': result += QChar(0x08); break;
                case 'f': result += QChar(0x0C); break;
                case 'n': result += QChar(0x0A); break;
                case 'r': result += QChar(0x0D); break;
                case 't': result += QChar(0x09); break;
                case 'u': {
                    ushort unit = 0;
                    if (!ReadHexUnit(unit)) return QVariant();
                    result += QChar(unit);
                    break;
                }
                default: return QVariant();
            }
        }
    }

    // Exactly four hexadecimal digits.
    bool ReadHexUnit(ushort& unit) {
        if (fText.size() - fPos < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const ushort h = fText.at(fPos + i).unicode();
            int v;
            if (h >= '0' && h <= '9') v = h - '0';
            else if (h >= 'a' && h <= 'f') v = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') v = h - 'A' + 10;
            else return false;
            unit = ushort(unit * 16 + v);
        }
        fPos += 4;
        return true;
    }

    QVariant ReadNumber() {
        const bool negative = Take('-');
        if (!NextIsDigit()) return QVariant();
        // Wraps like the 64-bit accumulator it is; unsigned keeps that defined.
        quint64 v = 0;
        const int first = TakeDigit();
        if (first != 0) {
            v = quint64(first);
            while (NextIsDigit()) v = v * 10 + quint64(TakeDigit());
        }
        bool isDouble = false;
        double d = double(v);
        if (Take('.')) {
            if (!NextIsDigit()) return QVariant();
            isDouble = true;
            double q = 10;
            while (NextIsDigit()) {
                d += TakeDigit() / q;
                q *= 10;
            }
        }
        if (Take('e') || Take('E')) {
            isDouble = true;
            const bool negativeExponent = Take('-');
            if (!negativeExponent) Take('+');
            if (!NextIsDigit()) return QVariant();
            quint32 e = 0;
            while (NextIsDigit()) e = e * 10 + quint32(TakeDigit());
            const double exponent = double(qint32(e));
            d *= std::pow(10.0, negativeExponent ? -exponent : exponent);
        }
        if (isDouble) return negative ? -d : d;
        const qint64 n = qint64(negative ? 0 - v : v);
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return qlonglong(n);
    }

    const QString& fText;
    int fPos = 0;
    int fDepth = 0;
};

}  // namespace

QVariant jsonParse(const QString& text) { return TJsonReader(text).ReadTopObject(); }
