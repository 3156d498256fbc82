#pragma once

#include "meshtide/bvutils/PacFile.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {
class PeerProcess;
}

namespace Meshtide {
namespace Test {

// Python's http.server on 127.0.0.1:port (0: a free port), serving the
// folder's "served/" files, which it creates; false, failing the test with
// the peer's log, when it does not come up.
bool ServeFolder(TestSupport::PeerProcess& server, const QString& folder, quint16 port = 0);
// Adds a line to the hosts file of a case's own network namespace; false
// outside one.
bool AppendToHosts(const QByteArray& line);

// A loader of PAC scripts with its seams set: the local host name, and a
// resolver that knows the given names (dotted addresses resolve to
// themselves, everything else fails), so no name server is asked.
class PacFixture {
public:
    explicit PacFixture(const QString& localHostName = QStringLiteral("a.b"),
                        const QMap<QString, QString>& names = {});
    ~PacFixture();

    // Writes the script to a file of its own and loads it from there.
    bool LoadScript(TPacFile& loader, const QString& script);
    // The answer of FindProxyForURL, or "<unchanged>".
    static QString Answer(TPacFile& loader, const QString& url = QStringLiteral("http://www.example.com/"));
    // The text of one expression, evaluated in a fresh loader's script.
    QString Eval(const QString& expression);

    QString Path(const QString& name) const { return fFolder.filePath(name); }

private:
    QTemporaryDir fFolder;
    int fScripts = 0;
};

}  // namespace Test
}  // namespace Meshtide
