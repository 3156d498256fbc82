#include "tests/interop/support/msrp_endpoint.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "tests/support/event_loop_runner.h"

namespace Interop {

namespace {

constexpr int kReadyMs = 15000;

}  // namespace

bool MsrpEndpoint::start(unsigned short port, const std::string& path,
                         const std::vector<std::string>& extra) {
    m_Path = path;
    m_RecordPath = m_Process.folder().toStdString() + "/records.jsonl";
    std::vector<std::string> arguments{interopSourceDir() + "/peers/msrp_endpoint.py", "--record",
                                       m_RecordPath, "--path", path};
    if (port) arguments.insert(arguments.end(), {"--listen", std::to_string(port)});
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    if (!startProgram(m_Process, "python3", arguments, "python3", true)) return false;
    const std::string ready = port ? "READY " + std::to_string(port) : "SEED ";
    if (!m_Process.waitForLog(QString::fromStdString(ready), kReadyMs)) {
        ADD_FAILURE() << "the MSRP endpoint did not start\n" << qPrintable(m_Process.report());
        return false;
    }
    return true;
}

bool MsrpEndpoint::command(const QJsonObject& command) {
    const QByteArray line = QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n';
    return m_Process.writeInput(line);
}

bool MsrpEndpoint::connectTo(unsigned short port) {
    const size_t before = events("connected").size();
    if (!command({{"cmd", "connect"}, {"host", "127.0.0.1"}, {"port", port}})) return false;
    return waitFor([&](const Records&) { return events("connected").size() > before; });
}

bool MsrpEndpoint::send(QJsonObject command) {
    command["cmd"] = "send";
    return this->command(command);
}

MsrpEndpoint::Records MsrpEndpoint::records() const {
    Records out;
    QFile file(QString::fromStdString(m_RecordPath));
    if (!file.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // A line still being written is read again next time.
        if (document.isObject()) out.push_back(document.object());
    }
    return out;
}

MsrpEndpoint::Records MsrpEndpoint::frames(const char* direction) const {
    Records out;
    for (const QJsonObject& r : records())
        if (r.value("dir").toString() == QLatin1String(direction)) out.push_back(r);
    return out;
}

MsrpEndpoint::Records MsrpEndpoint::events(const char* name) const {
    Records out;
    for (const QJsonObject& r : records())
        if (r.value("event").toString() == QLatin1String(name)) out.push_back(r);
    return out;
}

bool MsrpEndpoint::waitFor(const std::function<bool(const Records&)>& done, int deadlineMs) const {
    return TestSupport::spinUntil([&] { return done(records()) || !violation().empty(); },
                                  deadlineMs) &&
           violation().empty();
}

std::string MsrpEndpoint::violation() const {
    const std::string log = m_Process.log().toStdString();
    const size_t at = log.find("VIOLATION");
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

std::string header(const QJsonObject& frame, const std::string& name) {
    for (const QJsonValue& pair : frame.value("headers").toArray()) {
        const QJsonArray p = pair.toArray();
        if (p.at(0).toString().toStdString() == name) return p.at(1).toString().toStdString();
    }
    return std::string();
}

}  // namespace Interop
