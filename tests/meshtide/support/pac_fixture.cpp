#include "tests/meshtide/support/pac_fixture.h"

#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/PacNatives.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>

namespace Meshtide {
namespace Test {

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
