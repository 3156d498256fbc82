#pragma once

#include <QDateTime>
#include <QScriptValue>

#include <functional>

class QScriptContext;
class QScriptEngine;

// The native functions of the proxy auto-configuration interface, as a PAC
// script sees them. Every argument is taken as text; a call with another
// argument count than declared answers false, an empty text or 0. Names
// resolve through TWebAddress (and so THostLookup), one blocking look-up each.
namespace TPacNatives {

// The current date and time, local and UTC, as the range functions read
// them. Tests replace the source; an empty one restores the clock.
struct TNow {
    QDateTime fLocal;
    QDateTime fUtc;
};
using TClock = std::function<TNow()>;
void SetClock(TClock clock);
TNow Now();

// Installs the twelve functions as properties of the engine's global object;
// myIpAddress as a property getter unless functionMode.
void Install(QScriptEngine& engine, bool functionMode);

// The text of the local host's first address; empty when it has none.
QString LocalAddressText();

// The functions, for tests that call them directly.
QScriptValue myIpAddress(QScriptContext* context, QScriptEngine* engine);
QScriptValue isPlainHostName(QScriptContext* context, QScriptEngine* engine);
QScriptValue dnsDomainIs(QScriptContext* context, QScriptEngine* engine);
QScriptValue localHostOrDomainIs(QScriptContext* context, QScriptEngine* engine);
QScriptValue isResolvable(QScriptContext* context, QScriptEngine* engine);
QScriptValue isInNet(QScriptContext* context, QScriptEngine* engine);
QScriptValue dnsResolve(QScriptContext* context, QScriptEngine* engine);
QScriptValue dnsDomainLevels(QScriptContext* context, QScriptEngine* engine);
QScriptValue shExpMatch(QScriptContext* context, QScriptEngine* engine);
QScriptValue weekdayRange(QScriptContext* context, QScriptEngine* engine);
QScriptValue dateRange(QScriptContext* context, QScriptEngine* engine);
QScriptValue timeRange(QScriptContext* context, QScriptEngine* engine);

}  // namespace TPacNatives
