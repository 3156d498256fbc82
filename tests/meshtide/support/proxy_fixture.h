#pragma once

#include "tests/meshtide/support/pac_fixture.h"
#include "tests/meshtide/support/temp_user_home.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

class TProxySettings;

namespace Meshtide {
namespace Test {

// What a route search needs around it: the PAC seams (local host "a.b", for
// which WPAD asks for no name), a settings store of its own, no proxy
// variables in the environment but those a case sets, and the library's
// proxy statics, seams and back-end restored at the end.
class ProxyFixture {
public:
    explicit ProxyFixture(const QString& localHostName = QStringLiteral("a.b"));
    ~ProxyFixture();
    ProxyFixture(const ProxyFixture&) = delete;
    ProxyFixture& operator=(const ProxyFixture&) = delete;

    PacFixture& Pac() { return fPac; }
    TempUserHome& Home() { return fHome; }

    // What a search reported, in order: "settings <n>", "proxy <n> <text>",
    // "retry <n>".
    void Record(TProxySettings& settings);
    QStringList fEvents;
    // The events of one kind ("settings", "proxy" or "retry"), without it.
    QStringList Events(const QString& kind) const;

private:
    PacFixture fPac;
    TempUserHome fHome;
    QList<std::pair<QByteArray, QByteArray>> fSavedVariables;
};

}  // namespace Test
}  // namespace Meshtide
