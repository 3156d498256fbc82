/*
 * Answers the questions a PAC script asks about hosts, networks and the current date. Install
 * binds the functions to an engine's global object; a call then takes its arguments from the
 * script context as text and returns a script value. The host tests that need an address go
 * through resolve and block for the look-up. The range tests take one reading of Now and compare
 * whole-number keys built from it. The clock source is the one piece of state here that changes at
 * run time, and a lock guards it, since scripts can run on several threads.
 */
#include "meshtide/bvutils/PacNatives.h"

#include "meshtide/bvutils/PacFile.h"
#include "meshtide/bvutils/WebAddress.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QMutex>
#include <QRegExp>
#include <QScriptContext>
#include <QScriptEngine>
#include <QStringList>

namespace TPacNatives {

namespace {

QMutex gClockLock;
// Empty means the system clock. Read and written under gClockLock.
TClock gClock;

const QString kGmt = QStringLiteral("gmt");

// 1-based position of a whole name in the table, ignoring case; -1 when absent.
int indexIn(const QStringList& table, const QString& name) {
    // The look-up itself is case-sensitive, so the tables must stay in lower case. The added 1
    // lines the result up with QDate, whose months and weekdays count from 1.
    const int at = table.indexOf(name.toLower());
    return at < 0 ? -1 : at + 1;
}

int monthOf(const QString& name) {
    static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    return indexIn(months, name);
}

int dayOf(const QString& name) {
    // Starts on Monday because QDate::dayOfWeek gives 1 for Monday and 7 for Sunday; another order
    // would shift the weekdays against it.
    static const QStringList days = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    return indexIn(days, name);
}

bool isGmt(const QString& text) { return text.compare(kGmt, Qt::CaseInsensitive) == 0; }

QString argument(QScriptContext* context, int index) {
    return context->argument(index).toString();
}

// A whole decimal number.
bool readNumber(const QString& text, int& value) {
    // A script number arrives as its text, so 9 reads as 9, while 9.5 and an absent argument fail.
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

// Absent and unreadable text both become 0, which is no day of the month, so a lone 0 in dateRange
// matches no date.
int numberOr0(const QString& text) {
    int value = 0;
    return readNumber(text, value) ? value : 0;
}

// The first IPv4 address of a host as a 32-bit number, through TWebAddress;
// false when it does not resolve.
bool resolve(const QString& host, QHostAddress& address) {
    TWebAddress web(host, 0);
    // On failure the caller's address stays as it was.
    if (web.GetResolvedAddressCount() < 1) return false;
    address = web.GetResolvedAddress(0);
    return true;
}

quint32 ipv4Of(const QHostAddress& address) {
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    // An address without an IPv4 form counts as 0.
    return ok ? value : 0;
}

// Is a key within [from, to], wrapping when from is after to.
bool inRange(qint64 key, qint64 from, qint64 to) {
    // For months, 11 to 2 wraps: December (12) passes as 12 >= 11, February as 2 <= 2, and May (5)
    // fails both tests. Both ends belong to the range.
    return from <= to ? (key >= from && key <= to) : (key >= from || key <= to);
}

}  // namespace

void SetClock(TClock clock) {
    TMutexLocker lock(&gClockLock);
    gClock = std::move(clock);
}

TNow Now() {
    {
        TMutexLocker lock(&gClockLock);
        // The source runs with the lock held, so a replacement clock must not call Now or SetClock
        // itself.
        if (gClock) return gClock();
    }
    // Local time is derived from the same reading as UTC, so the pair can't fall on two sides of a
    // second or a midnight.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    return {utc.toLocalTime(), utc};
}

QString LocalAddressText() {
    // A copy: the engine's thread never writes the shared value (resolved once,
    // by the first loader).
    TWebAddress local = TPacFile::fgLocalAddress;
    if (local.GetResolvedAddressCount() < 1) return QString();
    return local.GetResolvedAddress(0).toString();
}

// Ignores its context, so the same function serves as an ordinary call and as a property getter.
QScriptValue myIpAddress(QScriptContext*, QScriptEngine*) { return QScriptValue(LocalAddressText()); }

QScriptValue isPlainHostName(QScriptContext* context, QScriptEngine*) {
    if (context->argumentCount() != 1) return QScriptValue(false);
    return QScriptValue(!argument(context, 0).contains(QLatin1Char('.')));
}

QScriptValue dnsDomainIs(QScriptContext* context, QScriptEngine*) {
    if (context->argumentCount() != 2) return QScriptValue(false);
    const QString host = argument(context, 0);
    const QString domain = argument(context, 1);
    return QScriptValue(!host.isEmpty() && !domain.isEmpty() &&
                        host.endsWith(domain, Qt::CaseInsensitive));
}

QScriptValue localHostOrDomainIs(QScriptContext* context, QScriptEngine*) {
    if (context->argumentCount() != 2) return QScriptValue(false);
    const QString host = argument(context, 0);
    const QString name = argument(context, 1);
    if (host.isEmpty() || name.isEmpty()) return QScriptValue(false);
    return QScriptValue(host.compare(name, Qt::CaseInsensitive) == 0 ||
                        (!host.contains(QLatin1Char('.')) &&
                         name.startsWith(host, Qt::CaseInsensitive)));
}

QScriptValue isResolvable(QScriptContext* context, QScriptEngine*) {
    if (context->argumentCount() != 1) return QScriptValue(false);
    QHostAddress address;
    return QScriptValue(resolve(argument(context, 0), address));
}

QScriptValue isInNet(QScriptContext* context, QScriptEngine*) {
    if (context->argumentCount() != 3) return QScriptValue(false);
    QHostAddress host, pattern, mask;
    // The pattern and the mask go through the same look-up as the host, and a failure of one of
    // the three answers false.
    if (!resolve(argument(context, 0), host) || !resolve(argument(context, 1), pattern) ||
        !resolve(argument(context, 2), mask)) {
        return QScriptValue(false);
    }
    // XOR leaves the bits in which host and pattern differ, and the mask keeps those that count.
    // For one byte, host 77 and pattern 64 differ by 13; mask 240 clears that to 0, a match, while
    // mask 255 leaves 13.
    return QScriptValue(((ipv4Of(host) ^ ipv4Of(pattern)) & ipv4Of(mask)) == 0);
}

QScriptValue dnsResolve(QScriptContext* context, QScriptEngine*) {
    if (context->argumentCount() != 1) return QScriptValue(QString());
    const QString host = argument(context, 0);
    QHostAddress address;
    // A name that does not resolve comes back unchanged, so a script has to ask isResolvable to
    // notice the failure.
    return QScriptValue(resolve(host, address) ? address.toString() : host);
}

QScriptValue dnsDomainLevels(QScriptContext* context, QScriptEngine*) {
    if (context->argumentCount() != 1) return QScriptValue(0);
    // Counts dots, not labels: a.b.c gives 2 and a plain name 0.
    return QScriptValue(argument(context, 0).count(QLatin1Char('.')));
}

QScriptValue shExpMatch(QScriptContext* context, QScriptEngine*) {
    if (context->argumentCount() != 2) return QScriptValue(false);
    const QString text = argument(context, 0);
    const QString pattern = argument(context, 1);
    if (text.isEmpty() || pattern.isEmpty()) return QScriptValue(false);
    // The wildcard has to cover the whole text: *.js matches a.js but not a.jsp.
    return QScriptValue(QRegExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard).exactMatch(text));
}

QScriptValue weekdayRange(QScriptContext* context, QScriptEngine*) {
    const int count = context->argumentCount();
    if (count < 1) return QScriptValue(false);
    const QString first = argument(context, 0);
    const QString second = count > 1 ? argument(context, 1) : QString();
    const QString third = count > 2 ? argument(context, 2) : QString();
    const int wd1 = dayOf(first);
    int wd2 = dayOf(second);
    // GMT follows the last day given. If the second argument is no day, it is the place to look
    // and the range shrinks to the first day; otherwise the third argument is.
    const bool gmt = wd2 < 0 ? isGmt(second) : isGmt(third);
    if (wd2 < 0) wd2 = wd1;
    const TNow now = Now();
    const int today = (gmt ? now.fUtc : now.fLocal).date().dayOfWeek();
    // Friday to Monday is 5 to 1: Saturday (6) passes as 6 >= 5, Wednesday (3) fails both tests.
    if (wd2 < wd1) return QScriptValue(today >= wd1 || today <= wd2);
    return QScriptValue(wd1 <= today && today <= wd2);
}

QScriptValue dateRange(QScriptContext* context, QScriptEngine*) {
    const int count = context->argumentCount();
    if (count < 1) return QScriptValue(false);
    QString a[7];
    bool gmt = false;
    for (int i = 0; i < qMin(count, 7); ++i) {
        a[i] = argument(context, i);
        if (isGmt(a[i])) {
            gmt = true;
            // Blanked so that GMT reads as an absent argument below, and the tests for an empty
            // next argument find where the range ends.
            a[i].clear();
        }
    }
    const TNow now = Now();
    const QDate today = (gmt ? now.fUtc : now.fLocal).date();
    const int Y = today.year(), M = today.month(), D = today.day();

    // The kind of the first argument chooses the form: a month name, a number from 1001 up as a
    // year, or otherwise a day of the month.
    const int m0 = monthOf(a[0]);
    if (m0 > 0) {
        if (a[1].isEmpty()) return QScriptValue(M == m0);
        const int m1 = monthOf(a[1]);
        if (m1 > 0) return QScriptValue(inRange(M, m0, m1));
        // Month and year become one count of months. October 1995 to March 1996 is 23950 to 23955,
        // and January 1996 (23953) lies within. With years given, the range does not wrap.
        const qint64 from = qint64(numberOr0(a[1])) * 12 + m0;
        const qint64 to = qint64(numberOr0(a[3])) * 12 + monthOf(a[2]);
        const qint64 key = qint64(Y) * 12 + M;
        return QScriptValue(key >= from && key <= to);
    }
    const int n0 = numberOr0(a[0]);
    if (n0 >= 1001) {
        if (a[1].isEmpty()) return QScriptValue(Y == n0);
        return QScriptValue(n0 <= Y && Y <= numberOr0(a[1]));
    }
    const int d0 = n0;
    if (a[1].isEmpty()) return QScriptValue(D == d0);
    const int m1 = monthOf(a[1]);
    // Two days without a month wrap over the end of the month: 25 to 5 takes in the 28th and the
    // 3rd.
    if (m1 < 0) return QScriptValue(inRange(D, d0, numberOr0(a[1])));
    const int y1 = numberOr0(a[2]);
    if (y1 >= 1001) {
        // The factors 13 and 32 exceed the largest month and day, so keys sort as dates do. 1 June
        // 1995 gives (1995 * 13 + 6) * 32 + 1 = 830113, and 15 August 1995 gives 830191.
        const qint64 key = (qint64(Y) * 13 + M) * 32 + D;
        const qint64 from = (qint64(y1) * 13 + m1) * 32 + d0;
        if (a[3].isEmpty()) return QScriptValue(key == from);
        const qint64 to = (qint64(numberOr0(a[5])) * 13 + monthOf(a[4])) * 32 + numberOr0(a[3]);
        return QScriptValue(key >= from && key <= to);
    }
    if (a[2].isEmpty()) return QScriptValue(D == d0 && M == m1);
    // Without years the key is month * 32 + day and may wrap over New Year: 24 December to 2
    // January is 408 to 34, and 25 December (409) passes.
    const qint64 from = qint64(m1) * 32 + d0;
    const qint64 to = qint64(monthOf(a[3])) * 32 + numberOr0(a[2]);
    return QScriptValue(inRange(qint64(M) * 32 + D, from, to));
}

QScriptValue timeRange(QScriptContext* context, QScriptEngine*) {
    const int count = context->argumentCount();
    if (count < 1) return QScriptValue(false);
    int values[6] = {};
    int run = 0;
    bool inRun = true;
    bool gmt = false;
    for (int i = 0; i < count; ++i) {
        const QString text = argument(context, i);
        int value = 0;
        if (i < 6 && readNumber(text, value)) {
            // Collects just the unbroken run of numbers at the front, at most six; its length
            // selects the form below. A later GMT is still noticed, also as the seventh argument.
            if (inRun) values[run++] = value;
        } else {
            inRun = false;
            if (isGmt(text)) gmt = true;
        }
    }
    const TNow now = Now();
    const QTime time = (gmt ? now.fUtc : now.fLocal).time();
    const int h = time.hour();
    // The start belongs to the range and the end does not, so equal ends give an empty range.
    // Hours 22 to 6 wrap: 23 passes as 23 >= 22, and 6 fails.
    auto halfOpen = [](qint64 key, qint64 start, qint64 end) {
        return start <= end ? (key >= start && key < end) : (key >= start || key < end);
    };
    if (run >= 6) {
        return QScriptValue(halfOpen(h * 3600 + time.minute() * 60 + time.second(),
                                     values[0] * 3600 + values[1] * 60 + values[2],
                                     values[3] * 3600 + values[4] * 60 + values[5]));
    }
    if (run >= 4) {
        // 8:30 to 17:00 becomes 510 to 1020 minutes; 16:59 is 1019 and passes, 17:00 does not. A
        // run of five numbers lands here too, its fifth unused.
        return QScriptValue(halfOpen(h * 60 + time.minute(), values[0] * 60 + values[1],
                                     values[2] * 60 + values[3]));
    }
    if (run >= 2) return QScriptValue(halfOpen(h, values[0], values[1]));
    if (run == 1) return QScriptValue(h == values[0]);
    return QScriptValue(false);
}

void Install(QScriptEngine& engine, bool functionMode) {
    QScriptValue global = engine.globalObject();
    const QScriptValue ip = engine.newFunction(&myIpAddress, 0);
    // In function mode a script writes myIpAddress(). Otherwise the engine calls the native
    // whenever the property is read, and the script uses the bare name as a text.
    if (functionMode) {
        global.setProperty(QStringLiteral("myIpAddress"), ip, QScriptValue::KeepExistingFlags);
    } else {
        global.setProperty(QStringLiteral("myIpAddress"), ip, QScriptValue::PropertyGetter);
    }
    // The names are what scripts call, so they are fixed by the PAC interface. The argument number
    // merely becomes the function's length property; the engine does not enforce it, which is why
    // the natives check their own counts.
    const struct {
        const char* name;
        QScriptEngine::FunctionSignature function;
        int arguments;
    } natives[] = {{"isPlainHostName", &isPlainHostName, 1},
                   {"dnsDomainIs", &dnsDomainIs, 2},
                   {"localHostOrDomainIs", &localHostOrDomainIs, 2},
                   {"isResolvable", &isResolvable, 1},
                   {"isInNet", &isInNet, 3},
                   {"dnsResolve", &dnsResolve, 1},
                   {"dnsDomainLevels", &dnsDomainLevels, 1},
                   {"shExpMatch", &shExpMatch, 2},
                   {"weekdayRange", &weekdayRange, 3},
                   {"dateRange", &dateRange, 7},
                   {"timeRange", &timeRange, 7}};
    for (const auto& native : natives) {
        global.setProperty(QLatin1String(native.name),
                           engine.newFunction(native.function, native.arguments),
                           QScriptValue::KeepExistingFlags);
    }
}

}  // namespace TPacNatives
