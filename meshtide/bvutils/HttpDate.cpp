#include "meshtide/bvutils/HttpRequest.h"

#include <QDateTime>

namespace {

// English names whatever the locale: the texts belong to the protocol.
const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString twoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

// A cursor over the upper-case Latin-1 bytes of a date text. Reads past the
// end find no digits and no month, never touch memory beyond it.
class TDateReader {
public:
    explicit TDateReader(const QByteArray& text, int start = 0) : fText(text), fPos(start) {}

    // Unsigned decimal after any blanks; no digit reads 0.
    quint32 number() {
        while (fPos < fText.size() && fText.at(fPos) == ' ') ++fPos;
        quint32 value = 0;
        while (fPos < fText.size() && fText.at(fPos) >= '0' && fText.at(fPos) <= '9') {
            value = value * 10u + quint32(fText.at(fPos) - '0');
            ++fPos;
        }
        return value;
    }

    // 1 to 12 after skipping every character that is not a letter; 0 when the
    // next three letters name no month.
    int month() {
        while (fPos < fText.size() && !isLetter(fText.at(fPos))) ++fPos;
        if (fPos + 3 > fText.size()) return 0;
        for (int i = 0; i < 12; ++i) {
            if (qstrnicmp(fText.constData() + fPos, kMonthNames[i], 3) == 0) {
                fPos += 3;
                return i + 1;
            }
        }
        return 0;
    }

    void skip() { ++fPos; }

private:
    static bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

    const QByteArray& fText;
    int fPos;
};

struct TDateFields {
    quint32 year = 0;
    int month = 0;
    quint32 day = 0;
    quint32 hour = 0;
    quint32 minute = 0;
    quint32 second = 0;
};

void readClock(TDateReader& reader, TDateFields& fields) {
    fields.hour = reader.number();
    reader.skip();
    fields.minute = reader.number();
    reader.skip();
    fields.second = reader.number();
}

bool readFields(const QByteArray& text, TDateFields& fields) {
    const int comma = text.indexOf(',');
    if (comma >= 0) {
        int start = comma + 1;
        while (start < text.size() && text.at(start) == ' ') ++start;
        const int rest = text.size() - start;
        TDateReader reader(text, start);
        if (text.indexOf('-', start) >= 0) {
            // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT"
            if (rest < 18) return false;
            fields.day = reader.number();
            if ((fields.month = reader.month()) == 0) return false;
            reader.skip();
            const quint32 year = reader.number();
            fields.year = year > 69 ? year + 1900 : year + 2000;
        } else {
            // RFC 1123: "Sun, 06 Nov 1994 08:49:37 GMT"
            if (rest < 20) return false;
            fields.day = reader.number();
            if ((fields.month = reader.month()) == 0) return false;
            fields.year = reader.number();
        }
        readClock(reader, fields);
        return true;
    }
    if (!text.isEmpty() && text.at(0) >= '0' && text.at(0) <= '9') {
        // ISO-like: "1994-11-06T08:49:37+01:00"
        if (!text.contains('T') || text.size() < 21) return false;
        TDateReader reader(text);
        fields.year = reader.number();
        reader.skip();
        fields.month = int(reader.number() & 0xFFFFu);
        reader.skip();
        fields.day = reader.number();
        reader.skip();
        readClock(reader, fields);
        return true;
    }
    // asctime: "Sun Nov  6 08:49:37 1994"
    if (text.size() < 24) return false;
    TDateReader reader(text, 4);
    if ((fields.month = reader.month()) == 0) return false;
    fields.day = reader.number();
    readClock(reader, fields);
    fields.year = reader.number();
    return true;
}

}  // namespace

QString THttpRequest::FormatHttpDate(const QDateTime& time) {
    if (!time.isValid()) return QString();
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    return QLatin1String(kDayNames[date.dayOfWeek() - 1]) + QLatin1String(", ") +
           twoDigits(date.day()) + QLatin1Char(' ') +
           QLatin1String(kMonthNames[date.month() - 1]) + QLatin1Char(' ') +
           QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ') +
           twoDigits(clock.hour()) + QLatin1Char(':') + twoDigits(clock.minute()) +
           QLatin1Char(':') + twoDigits(clock.second()) + QLatin1String(" GMT");
}

bool THttpRequest::ParseHttpDate(const QString& text, QDateTime& result) {
    if (text.isEmpty()) return false;
    TDateFields fields;
    if (!readFields(text.toUpper().toLatin1(), fields)) return false;
    // Each value is taken as 16 bits, as the date and time types hold them.
    const QDate date(quint16(fields.year), quint16(fields.month), quint16(fields.day));
    const QTime clock(quint16(fields.hour), quint16(fields.minute), quint16(fields.second));
    // Qt would take an invalid time for midnight; a date text with one is bad.
    if (!date.isValid() || !clock.isValid()) return false;
    const QDateTime parsed(date, clock, Qt::UTC);
    if (!parsed.isValid()) return false;
    result = parsed;
    return true;
}
