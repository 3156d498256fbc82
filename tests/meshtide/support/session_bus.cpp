#include "tests/meshtide/support/session_bus.h"

#include "tests/support/case_bound_process.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace Meshtide {
namespace Test {

namespace {

constexpr int kStartMs = 10000;
const QString kUnlockPassword = QStringLiteral("meshtide-test-keyring");

QString findProgram(const QString& name, const char* package) {
    const QString path = TestSupport::PeerProcess::findProgram(name);
    if (path.isEmpty()) ADD_FAILURE() << qPrintable(name) << " is missing (Debian package " << package << ")";
    return path;
}

void stop(std::unique_ptr<QProcess>& process) {
    if (!process || process->state() == QProcess::NotRunning) return;
    TestSupport::PeerProcess::stopPid(process->processId());
    process->waitForFinished(3000);
}

}  // namespace

SessionBus::SessionBus(EServices services) {
    m_ready = m_dir.isValid() && startBus() &&
              (services == EServices::eNone || startSecretService());
}

SessionBus::~SessionBus() {
    stop(m_keyring);
    stop(m_bus);
}

bool SessionBus::startBus() {
    const QString program = findProgram(QStringLiteral("dbus-daemon"), "dbus-daemon");
    if (program.isEmpty()) return false;
    // No service folders: nothing is started on demand, so only what the
    // test starts is on the bus.
    QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly)) return false;
    config.write(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:path=%1</listen>\n"
                     "  <auth>EXTERNAL</auth>\n"
                     "  <policy context=\"default\">\n"
                     "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                     "    <allow eavesdrop=\"true\"/>\n"
                     "    <allow own=\"*\"/>\n"
                     "  </policy>\n"
                     "</busconfig>\n")
                     .arg(m_dir.filePath(QStringLiteral("bus")))
                     .toUtf8());
    config.close();

    m_bus = std::make_unique<TestSupport::CaseBoundProcess>();
    m_bus->setProcessChannelMode(QProcess::SeparateChannels);
    m_bus->start(program, {QStringLiteral("--config-file=") + config.fileName(),
                           QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus->waitForStarted(kStartMs)) {
        ADD_FAILURE() << "dbus-daemon did not start";
        return false;
    }
    while (!m_bus->canReadLine()) {
        if (!m_bus->waitForReadyRead(kStartMs)) {
            ADD_FAILURE() << "dbus-daemon printed no address: "
                          << m_bus->readAllStandardError().constData();
            return false;
        }
    }
    m_address = QString::fromUtf8(m_bus->readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

bool SessionBus::startSecretService() {
    const QString program = findProgram(QStringLiteral("gnome-keyring-daemon"), "gnome-keyring");
    if (program.isEmpty()) return false;
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));

    m_keyring = std::make_unique<TestSupport::CaseBoundProcess>();
    m_keyring->setProcessEnvironment(environment);
    m_keyring->setProcessChannelMode(QProcess::MergedChannels);
    m_keyring->start(program, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                               QStringLiteral("--components=secrets")});
    if (!m_keyring->waitForStarted(kStartMs)) {
        ADD_FAILURE() << "gnome-keyring-daemon did not start";
        return false;
    }
    m_keyring->write(kUnlockPassword.toUtf8());
    m_keyring->closeWriteChannel();

    // A connection of our own: the process's shared one must first meet the
    // bus once the service is there.
    QDBusConnection probe = QDBusConnection::connectToBus(m_address, QStringLiteral("session-bus-probe"));
    if (!probe.isConnected() || !probe.interface()) {
        ADD_FAILURE() << "the test's session bus does not answer";
        return false;
    }
    const bool answered = TestSupport::spinUntil(
        [&] {
            return m_keyring->state() != QProcess::Running ||
                   probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
        },
        kStartMs);
    const bool registered =
        answered && probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
    QDBusConnection::disconnectFromBus(QStringLiteral("session-bus-probe"));
    if (!registered) {
        ADD_FAILURE() << "gnome-keyring-daemon offered no Secret Service: "
                      << m_keyring->readAll().constData();
        return false;
    }
    return true;
}

}  // namespace Test
}  // namespace Meshtide
