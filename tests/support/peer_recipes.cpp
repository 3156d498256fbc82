#include "tests/support/peer_recipes.h"

#include <QDir>
#include <QFile>

namespace TestSupport {

namespace {

bool writeFile(const QString& path, const QByteArray& content, QString& error) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size()) return true;
    error = QStringLiteral("cannot write ") + path;
    return false;
}

bool lighttpdStatic(const QString& folder, quint16 port, PeerProcess::TSpec& spec,
                    QString& error) {
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("www"))) {
        error = QStringLiteral("cannot make the document folder");
        return false;
    }
    const QByteArray config = QStringLiteral(
        "server.document-root = \"%1\"\n"
        "server.bind = \"127.0.0.1\"\n"
        "server.port = %2\n"
        "server.pid-file = \"%3\"\n"
        "server.errorlog = \"%4\"\n"
        "server.modules = (\"mod_accesslog\")\n"
        "accesslog.filename = \"%5\"\n"
        "mimetype.assign = (\".html\" => \"text/html\", \".txt\" => \"text/plain\")\n"
        "index-file.names = (\"index.html\")\n")
        .arg(dir.filePath(QStringLiteral("www")))
        .arg(port)
        .arg(dir.filePath(QStringLiteral("lighttpd.pid")), dir.filePath(QStringLiteral("error.log")),
             dir.filePath(QStringLiteral("access.log")))
        .toUtf8();
    if (!writeFile(dir.filePath(QStringLiteral("lighttpd.conf")), config, error) ||
        !writeFile(dir.filePath(QStringLiteral("www/index.html")),
                   "<html><body>peer fixture</body></html>\n", error) ||
        !writeFile(dir.filePath(QStringLiteral("www/hello.txt")), "hello from lighttpd\n", error)) {
        return false;
    }
    spec.program = QStringLiteral("lighttpd");
    spec.package = QStringLiteral("lighttpd");
    spec.arguments = QStringList{QStringLiteral("-D"), QStringLiteral("-f"),
                                 dir.filePath(QStringLiteral("lighttpd.conf"))};
    spec.pidFile = dir.filePath(QStringLiteral("lighttpd.pid"));
    return true;
}

}  // namespace

bool MakePeerSpec(const QString& name, const QString& folder, quint16 port,
                  PeerProcess::TSpec& spec, QString& error) {
    spec.folder = folder;
    spec.port = port;
    if (name == QLatin1String("lighttpd-static")) return lighttpdStatic(folder, port, spec, error);
    error = QStringLiteral("no peer is called ") + name;
    return false;
}

}  // namespace TestSupport
