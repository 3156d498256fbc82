#pragma once

#include "meshtide/bvutils/PacFile.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace Meshtide {
namespace Test {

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
