#include "tests/meshtide/support/fake_conference_server.h"

#include "tests/support/case_bound_process.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace Meshtide {
namespace Test {

namespace {

// Debian's Python: the first python3 on PATH may not see Debian's packages.
const QString kPython = QStringLiteral("/usr/bin/python3");
constexpr int kStartMs = 10000;

}  // namespace

QJsonObject FakeConferenceServer::roomScenario(const QJsonObject& users) {
    return QJsonObject{{QStringLiteral("users"), users},
                       {QStringLiteral("roster"), true},
                       {QStringLiteral("gone_after_seconds"), kRoomGoneSeconds}};
}

FakeConferenceServer::FakeConferenceServer() = default;

FakeConferenceServer::~FakeConferenceServer() { stop(); }

qint64 FakeConferenceServer::pid() const { return m_process ? m_process->processId() : 0; }

QString FakeConferenceServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString FakeConferenceServer::logPath() const { return m_dir.filePath(QStringLiteral("server.log")); }

bool FakeConferenceServer::start(const QJsonObject& scenario, const QString& bindAddress) {
    if (!QFile::exists(kPython)) {
        ADD_FAILURE() << "/usr/bin/python3 is missing (Debian package python3)";
        return false;
    }
    const QString scenarioPath = m_dir.filePath(QStringLiteral("scenario.json"));
    QFile file(scenarioPath);
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write the scenario";
        return false;
    }
    file.write(QJsonDocument(scenario).toJson());
    file.close();

    m_process = std::make_unique<TestSupport::CaseBoundProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput,
                     [this] { readEvents(); });
    m_process->start(kPython, {QStringLiteral(MESHTIDE_FAKE_SERVER), QStringLiteral("--bind"),
                               bindAddress, QStringLiteral("--scenario"), scenarioPath,
                               QStringLiteral("--log"), logPath(), QStringLiteral("--max-seconds"),
                               QString::number(m_maxSeconds)});
    const bool up = m_process->waitForStarted(kStartMs) &&
                    TestSupport::spinUntil(
                        [this] { return m_port != 0 || m_process->state() != QProcess::Running; },
                        kStartMs);
    if (!up || m_port == 0) {
        ADD_FAILURE() << "the fake conference server did not come up: " << m_pending.constData();
        stop();
        return false;
    }
    return true;
}

void FakeConferenceServer::readEvents() {
    m_pending += m_process->readAllStandardOutput();
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (m_port == 0) {
            const QList<QByteArray> ports = line.split(' ');
            m_port = quint16(ports.value(0).toUInt());
            m_udpPort = quint16(ports.value(1).toUInt());
            continue;
        }
        const QJsonDocument event = QJsonDocument::fromJson(line);
        if (event.isObject()) m_events.push_back(event.object());
    }
}

void FakeConferenceServer::stop() {
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(2000)) {
            TestSupport::PeerProcess::stopPid(m_process->processId());
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
}

bool FakeConferenceServer::control(const QJsonObject& command, int timeoutMs) {
    if (!m_process) return false;
    const size_t before = m_events.size();
    m_process->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    bool ok = false;
    TestSupport::spinUntil(
        [&] {
            for (size_t i = before; i < m_events.size(); ++i) {
                if (m_events[i].value(QStringLiteral("event")).toString() == QLatin1String("control")) {
                    ok = m_events[i].value(QStringLiteral("ok")).toBool();
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return ok;
}

bool FakeConferenceServer::waitForEvent(const TPredicate& match, QJsonObject* found, int timeoutMs) {
    return TestSupport::spinUntil(
        [&] {
            for (const QJsonObject& event : m_events) {
                if (!match(event)) continue;
                if (found) *found = event;
                return true;
            }
            return false;
        },
        timeoutMs);
}

FakeConferenceServer::TPredicate FakeConferenceServer::message(const QString& direction,
                                                               const QString& command) {
    return [direction, command](const QJsonObject& event) {
        return event.value(QStringLiteral("event")).toString() == QLatin1String("message") &&
               event.value(QStringLiteral("dir")).toString() == direction &&
               event.value(QStringLiteral("command")).toString() == command;
    };
}

QStringList FakeConferenceServer::requestQueries(const QString& pathEnd) const {
    QStringList found;
    for (const QJsonObject& e : m_events) {
        if (e.value("event").toString() != "request" || !e.value("path").toString().endsWith(pathEnd)) continue;
        QStringList items;
        for (const QJsonValue& item : e.value("query").toArray())
            items << item.toArray().at(0).toString() + "=" + item.toArray().at(1).toString();
        found << items.join('&');
    }
    return found;
}

}  // namespace Test
}  // namespace Meshtide
