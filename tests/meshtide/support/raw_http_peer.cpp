#include "tests/meshtide/support/raw_http_peer.h"

#include "tests/support/case_bound_process.h"
#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace Meshtide {
namespace Test {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
constexpr int kStartMs = 10000;

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

RawHttpPeer::RawHttpPeer() = default;

RawHttpPeer::~RawHttpPeer() { stop(); }

bool RawHttpPeer::start(const QJsonArray& connections, quint16 port) {
    if (!QFile::exists(kPython)) {
        ADD_FAILURE() << "/usr/bin/python3 is missing (Debian package python3)";
        return false;
    }
    const QString scriptPath = m_dir.filePath(QStringLiteral("script.json"));
    QFile script(scriptPath);
    if (!m_dir.isValid() || !script.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write the peer's script";
        return false;
    }
    script.write(QJsonDocument(QJsonObject{{QStringLiteral("connections"), connections}}).toJson());
    script.close();

    m_process = std::make_unique<TestSupport::CaseBoundProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(kPython, {QStringLiteral(MESHTIDE_RAW_HTTP_PEER), scriptPath, m_dir.path(),
                               QString::number(port)});
    QByteArray output;
    const bool up = m_process->waitForStarted(kStartMs) &&
                    TestSupport::spinUntil(
                        [&] {
                            output += m_process->readAllStandardOutput();
                            return output.contains('\n') ||
                                   m_process->state() != QProcess::Running;
                        },
                        kStartMs);
    if (up && output.startsWith("READY ")) m_port = quint16(output.mid(6).trimmed().toUInt());
    if (m_port == 0) {
        ADD_FAILURE() << "the raw HTTP peer did not come up: " << output.constData();
        stop();
        return false;
    }
    return true;
}

void RawHttpPeer::stop() {
    if (!m_process) return;
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(3000)) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
    m_process.reset();
}

QByteArray RawHttpPeer::received(int index) const {
    return readFile(m_dir.filePath(QStringLiteral("conn-%1.raw").arg(index)));
}

int RawHttpPeer::connections() const {
    return readFile(m_dir.filePath(QStringLiteral("connections"))).toInt();
}

bool RawHttpPeer::sawClose(int index) const {
    return QFile::exists(m_dir.filePath(QStringLiteral("conn-%1.eof").arg(index)));
}

void RawHttpPeer::release(const QString& name) {
    QFile file(m_dir.filePath(name));
    file.open(QIODevice::WriteOnly);
}

QJsonObject RawHttpPeer::readHead(bool body) {
    return {{QStringLiteral("read_head"), true}, {QStringLiteral("body"), body}};
}

QJsonObject RawHttpPeer::send(const QByteArray& bytes) {
    // With its size: a NUL inside is sent too.
    return {{QStringLiteral("send"), QString::fromLatin1(bytes.constData(), bytes.size())}};
}

QJsonObject RawHttpPeer::sendRepeated(const QByteArray& bytes, int times) {
    QJsonObject step = send(bytes);
    step.insert(QStringLiteral("repeat"), times);
    return step;
}

QJsonObject RawHttpPeer::sendBytewise(const QByteArray& bytes) {
    return {{QStringLiteral("send_bytewise"), QString::fromLatin1(bytes.constData(), bytes.size())}};
}

QJsonObject RawHttpPeer::waitFile(const QString& name) {
    return {{QStringLiteral("wait_file"), name}};
}

QJsonObject RawHttpPeer::pause(int ms) { return {{QStringLiteral("pause_ms"), ms}}; }

QJsonObject RawHttpPeer::close() { return {{QStringLiteral("close"), true}}; }

QJsonObject RawHttpPeer::drain() { return {{QStringLiteral("drain"), true}}; }

}  // namespace Test
}  // namespace Meshtide
