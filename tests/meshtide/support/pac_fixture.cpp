#include "tests/meshtide/support/pac_fixture.h"

#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/PacNatives.h"
#include "tests/support/peer_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>

namespace Meshtide {
namespace Test {

bool ServeFolder(TestSupport::PeerProcess& server, const QString& folder, quint16 port) {
    const QString served = QDir(folder).filePath(QStringLiteral("served"));
    QDir().mkpath(served);
    TestSupport::PeerProcess::TLaunch launch;
    launch.program = QStringLiteral("/usr/bin/python3");
    launch.package = QStringLiteral("python3");
    launch.port = port ? port : TestSupport::PeerProcess::freeLoopbackPort();
    launch.folder = folder;
    launch.arguments = QStringList{"-m", "http.server", "--bind", "127.0.0.1", "--directory", served,
                                   QString::number(launch.port)};
    const bool started = server.start(launch);
    EXPECT_TRUE(started) << qPrintable(server.error());
    return started;
}

bool AppendToHosts(const QByteArray& line) {
    QFile hosts(QStringLiteral("/etc/hosts"));
    if (!hosts.open(QIODevice::Append)) return false;
    return hosts.write(line + '\n') == line.size() + 1;
}

PacFixture::PacFixture(const QString& localHostName, const QMap<QString, QString>& names) {
    THostLookup::SetLocalHostName(localHostName);
    QMap<QString, QString> known = names;
    if (!known.contains(localHostName)) known.insert(localHostName, QStringLiteral("10.1.2.3"));
    THostLookup::SetResolver([known](const QString& host) {
        QHostInfo info;
        QHostAddress address(host);
        if (address.isNull() && known.contains(host.toLower())) address = QHostAddress(known.value(host.toLower()));
        if (address.isNull()) {
            info.setError(QHostInfo::HostNotFound);
        } else {
            info.setAddresses({address});
        }
        return info;
    });
}

PacFixture::~PacFixture() {
    TPacNatives::SetClock(nullptr);
    THostLookup::SetResolver(nullptr);
    THostLookup::SetLocalHostName(QString());
}

bool PacFixture::LoadScript(TPacFile& loader, const QString& script) {
    const QString path = fFolder.filePath(QStringLiteral("script%1.pac").arg(++fScripts));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(script.toUtf8());
    file.close();
    return loader.LoadPacFile(path);
}

QString PacFixture::Answer(TPacFile& loader, const QString& url) {
    QString answer = QStringLiteral("<unchanged>");
    loader.FindProxyForUrl(QUrl(url), answer);
    return answer;
}

QString PacFixture::Eval(const QString& expression) {
    TPacFile loader;
    if (!LoadScript(loader, QStringLiteral("function FindProxyForURL(url, host) { return String(%1); }")
                                .arg(expression))) {
        return QStringLiteral("<not loaded>");
    }
    return Answer(loader);
}

}  // namespace Test
}  // namespace Meshtide
