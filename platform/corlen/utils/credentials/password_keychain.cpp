#include "platform/corlen/utils/credentials/password_keychain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>

#include <qt5keychain/keychain.h>

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("corlen/utils/credentials")

namespace Corlen {
namespace Utils {
namespace Credentials {
namespace {

// Runs the job to its end; its error.
QKeychain::Error run(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error();
}

}  // namespace

bool PasswordKeychain::offered() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

bool PasswordKeychain::write(const QString& key, const QString& password) const {
    QKeychain::WritePasswordJob job(m_Service);
    job.setKey(key);
    job.setTextData(password);
    if (run(job) == QKeychain::NoError) return true;
    OVRA_WARN << "The Secret Service did not keep a password: " << job.errorString();
    return false;
}

bool PasswordKeychain::read(const QString& key, QString& password) const {
    QKeychain::ReadPasswordJob job(m_Service);
    job.setKey(key);
    const QKeychain::Error error = run(job);
    if (error == QKeychain::NoError) {
        password = job.textData();
        return true;
    }
    if (error != QKeychain::EntryNotFound)
        OVRA_WARN << "The Secret Service did not give a password: " << job.errorString();
    return false;
}

bool PasswordKeychain::remove(const QString& key) const {
    QKeychain::DeletePasswordJob job(m_Service);
    job.setKey(key);
    const QKeychain::Error error = run(job);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

}  // namespace Credentials
}  // namespace Utils
}  // namespace Corlen
