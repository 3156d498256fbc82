#include "tests/interop/support/peers.h"

#include <fstream>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>

#include "tests/support/event_loop_runner.h"

namespace Interop {

namespace {

constexpr int kReadyMs = 10000;

std::string python() { return "python3"; }

std::string peerScript(const char* name) { return interopSourceDir() + "/peers/" + name; }

std::string readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    return file.readAll().toStdString();
}

}  // namespace

std::string interopSourceDir() {
    const char* dir = std::getenv("PONDREL_INTEROP_DIR");
    return dir ? std::string(dir) : std::string();
}

bool startProgram(TestSupport::PeerProcess& process, const std::string& program,
                  const std::vector<std::string>& arguments, const std::string& package,
                  bool input) {
    TestSupport::PeerProcess::TLaunch launch;
    launch.program = QString::fromStdString(program);
    launch.package = QString::fromStdString(package);
    for (const std::string& argument : arguments) launch.arguments << QString::fromStdString(argument);
    launch.input = input;
    if (process.start(launch)) return true;
    ADD_FAILURE() << qPrintable(process.error());
    return false;
}

bool PythonPeer::start(unsigned short port, int answer, bool tcp) {
    std::vector<std::string> arguments;
    if (answer) arguments.insert(arguments.end(), {"--answer", std::to_string(answer)});
    if (tcp) arguments.push_back("--tcp");
    return launch("udp_peer.py", port, arguments);
}

bool PythonPeer::startSending(unsigned short port, int answer, unsigned short toPort,
                              const std::string& text) {
    const std::string path = m_Process.folder().toStdString() + "/send.txt";
    std::ofstream(path, std::ios::binary) << text;
    return launch("udp_peer.py", port,
                  {"--answer", std::to_string(answer), "--send-to", std::to_string(toPort), "--send", path});
}

bool PythonPeer::startTls(unsigned short port, const std::string& certificate,
                          const std::string& key, int delayMs) {
    return launch("tls_peer.py", port,
                  {"--cert", certificate, "--key", key, "--delay-ms", std::to_string(delayMs)});
}

bool PythonPeer::launch(const char* script, unsigned short port, std::vector<std::string> arguments) {
    m_RecordPath = m_Process.folder().toStdString() + "/records.jsonl";
    arguments.insert(arguments.begin(),
                     {peerScript(script), "--port", std::to_string(port), "--record", m_RecordPath});
    if (!startProgram(m_Process, python(), arguments, "python3")) return false;
    if (!m_Process.waitForLog(QStringLiteral("READY %1").arg(port), kReadyMs)) {
        ADD_FAILURE() << "the Python peer did not become ready on port " << port << "\n"
                      << qPrintable(m_Process.report());
        return false;
    }
    return true;
}

std::vector<PeerRecord> PythonPeer::records() const {
    std::vector<PeerRecord> out;
    for (const QByteArray& line : QByteArray::fromStdString(readFile(m_RecordPath)).split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        out.push_back({o.value("t").toDouble(), o.value("from").toInt(),
                       o.value("data").toString().toLatin1().toStdString()});
    }
    return out;
}

bool PythonPeer::waitForRecords(size_t count, int deadlineMs) const {
    return TestSupport::spinUntil([&] { return records().size() >= count; }, deadlineMs);
}

KamailioState KamailioState::load() {
    const char* path = std::getenv("PONDREL_KAMAILIO_STATE");
    if (!path) {
        ADD_FAILURE() << "PONDREL_KAMAILIO_STATE is not set: run the case through ctest, "
                         "whose fixture starts kamailio";
        return KamailioState();
    }
    return loadFrom(path);
}

KamailioState KamailioState::loadFrom(const std::string& path) {
    KamailioState state;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(readFile(path))).object();
    if (o.isEmpty()) {
        ADD_FAILURE() << "no kamailio state in " << path << ": did the fixture's setup fail?";
        return state;
    }
    state.loaded = true;
    state.pid = o.value("pid").toInt();
    state.sipPort = static_cast<unsigned short>(o.value("sip_port").toInt());
    state.tlsPort = static_cast<unsigned short>(o.value("tls_port").toInt());
    state.run = o.value("run").toString().toStdString();
    state.domain = o.value("domain").toString().toStdString();
    state.ctl = o.value("ctl").toString().toStdString();
    state.log = o.value("log").toString().toStdString();
    state.ca = o.value("ca").toString().toStdString();
    for (const QJsonValue& u : o.value("users").toArray())
        state.users.emplace_back(u.toObject().value("user").toString().toStdString(),
                                 u.toObject().value("password").toString().toStdString());
    return state;
}

OwnKamailio::OwnKamailio(const std::string& config, const std::string& qop,
                         const std::vector<std::string>& settings, const std::vector<std::string>& users)
    : m_Launcher(QStringLiteral("kamailio-launcher")) {
    m_StatePath = m_Launcher.folder().toStdString() + "/kamailio.json";
    std::vector<std::string> arguments{interopSourceDir() + "/peers/kamailio.py", "up", "--state",
                                       m_StatePath, "--config", config, "--qop", qop};
    for (const std::string& s : settings) {
        arguments.push_back("--set");
        arguments.push_back(s);
    }
    if (!users.empty()) {
        std::string names;
        for (const std::string& user : users) names += (names.empty() ? "" : ",") + user;
        arguments.push_back("--users");
        arguments.push_back(names);
    }
    if (!startProgram(m_Launcher, "python3", arguments, "python3") || !m_Launcher.waitForExit(60000) ||
        m_Launcher.exitCode() != 0) {
        ADD_FAILURE() << "kamailio did not start:\n" << qPrintable(m_Launcher.log());
        return;
    }
    state = KamailioState::loadFrom(m_StatePath);
}

OwnKamailio::~OwnKamailio() {
    if (state.loaded) launcher("down");
}

bool OwnKamailio::launcher(const char* command) {
    TestSupport::PeerProcess step(QStringLiteral("kamailio-launcher-%1").arg(QLatin1String(command)));
    if (!startProgram(step, "python3",
                      {interopSourceDir() + "/peers/kamailio.py", command, "--state", m_StatePath},
                      "python3") ||
        !step.waitForExit(45000) || step.exitCode() != 0) {
        ADD_FAILURE() << "kamailio " << command << " failed:\n" << qPrintable(step.log());
        return false;
    }
    return true;
}

bool OwnKamailio::pause() { return state.loaded && launcher("pause"); }

bool OwnKamailio::resume() {
    if (!state.loaded || !launcher("resume")) return false;
    state = KamailioState::loadFrom(m_StatePath);
    return state.loaded;
}

std::string KamailioState::passwordOf(const std::string& user) const {
    for (const auto& account : users)
        if (account.first == user) return account.second;
    return std::string();
}

std::string KamailioState::kamcmd(const std::vector<std::string>& arguments) const {
    const QString program = TestSupport::PeerProcess::findProgram(QStringLiteral("kamcmd"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "kamcmd is not installed: install the Debian package kamailio";
        return std::string();
    }
    QStringList all{"-s", QString::fromStdString(ctl)};
    for (const std::string& a : arguments) all << QString::fromStdString(a);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, all);
    // The loops keep turning meanwhile: the stack under test answers kamailio.
    if (!TestSupport::spinUntil([&p] { return p.state() == QProcess::NotRunning; }, 20000)) {
        p.kill();
        p.waitForFinished(2000);
        ADD_FAILURE() << "kamcmd did not answer within 20 s";
    }
    return p.readAll().toStdString();
}

std::string KamailioState::tm(const char* command, const std::string& method,
                              const std::string& uri, const std::string& extraHeaders,
                              const std::string& body) const {
    const std::string headers = "From: <sip:harness@" + domain + ">\r\nTo: <" + uri + ">\r\n" +
                                extraHeaders + "Content-Type: text/plain\r\n";
    return kamcmd({command, method, uri, ".", ".", headers, body});
}

std::string KamailioState::tmRequest(const std::string& method, const std::string& uri,
                                     const std::string& extraHeaders,
                                     const std::string& body) const {
    return tm("tm.t_uac_wait_block", method, uri, extraHeaders, body);
}

std::string KamailioState::tmStart(const std::string& method, const std::string& uri,
                                   const std::string& extraHeaders, const std::string& body) const {
    return tm("tm.t_uac_start", method, uri, extraHeaders, body);
}

std::string KamailioState::logTail() const {
    const std::string all = readFile(log);
    return all.size() > 6000 ? all.substr(all.size() - 6000) : all;
}

SippSession::SippSession() : m_Process(QStringLiteral("sipp")) {}

bool SippSession::start(const SippRun& run) {
    m_Run = run;
    const std::string folder = m_Process.folder().toStdString();
    m_Errors = folder + "/errors.log";
    std::string scenario = readFile(interopSourceDir() + "/scenarios/" + run.scenario);
    if (scenario.empty()) {
        ADD_FAILURE() << "no scenario " << run.scenario;
        return false;
    }
    for (const auto& field : run.fields)
        for (size_t at; (at = scenario.find("@" + field.first + "@")) != std::string::npos;)
            scenario.replace(at, field.first.size() + 2, field.second);
    const std::string scenarioPath = folder + "/" + run.scenario;
    {
        QFile file(QString::fromStdString(scenarioPath));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(scenario.data(), static_cast<qint64>(scenario.size())) !=
                static_cast<qint64>(scenario.size())) {
            ADD_FAILURE() << "cannot write " << scenarioPath;
            return false;
        }
    }
    std::vector<std::string> arguments{
        run.remote,       "-sf", scenarioPath,
        "-i",             "127.0.0.1", "-p", std::to_string(run.port),
        "-mi",            "127.0.0.1", "-mp", std::to_string(run.mediaPort),
        "-cp",            std::to_string(run.controlPort), "-nostdin",
        "-m",             std::to_string(run.calls),
        "-timeout",       std::to_string(run.timeoutSeconds) + "s", "-timeout_error",
        "-trace_err",     "-error_file", m_Errors};
    arguments.insert(arguments.end(), run.extra.begin(), run.extra.end());
    m_Started = startProgram(m_Process, "sipp", arguments, "sip-tester");
    return m_Started;
}

SippResult SippSession::finish() {
    SippResult result;
    if (!m_Started) return result;
    // sipp ends by itself: its own timeout, plus a margin for starting.
    if (!m_Process.waitForExit((m_Run.timeoutSeconds + 10) * 1000)) {
        m_Process.stop();
        ADD_FAILURE() << "sipp did not end within its time-out";
    }
    result.exitCode = m_Process.exitCode();
    result.passed = result.exitCode == 0;
    result.output = m_Process.report().toStdString() + "----- sipp error trace -----\n" + readFile(m_Errors);
    m_Started = false;
    return result;
}

SippResult runSipp(const SippRun& run) {
    SippSession session;
    if (!session.start(run)) return SippResult();
    return session.finish();
}

static PublishAnswer runSipMessage(const QStringList& arguments);

PublishAnswer publishMessageSummary(const KamailioState& state, const std::string& user, const std::string& body,
                                    const std::string& password, const std::string& etag) {
    QStringList arguments{QString::fromStdString(peerScript("sip_message.py")),
                          "--method", "PUBLISH", "--to", QString::number(state.sipPort),
                          "--user", QString::fromStdString(user), "--host", QString::fromStdString(state.domain),
                          "--content-type", "application/simple-message-summary", "--header",
                          "Event: message-summary", "--header", "Expires: 3600", "--body-hex",
                          QString::fromLatin1(QByteArray::fromStdString(body).toHex())};
    if (!password.empty())
        arguments << "--from-user" << QString::fromStdString(user) << "--password" << QString::fromStdString(password);
    if (!etag.empty()) arguments << "--header" << QString::fromStdString("SIP-If-Match: " + etag);
    return runSipMessage(arguments);
}

PublishAnswer registerContactFor(const KamailioState& state, const std::string& user, const std::string& password,
                                 const std::string& aorUser, const std::string& contact) {
    return runSipMessage({QString::fromStdString(peerScript("sip_message.py")), "--method", "REGISTER", "--to",
                          QString::number(state.sipPort), "--user", QString::fromStdString(aorUser), "--host",
                          QString::fromStdString(state.domain), "--content-type", "text/plain", "--header",
                          QString::fromStdString("Contact: <" + contact + ">"), "--header", "Expires: 60",
                          "--from-user", QString::fromStdString(user), "--password",
                          QString::fromStdString(password)});
}

std::unique_ptr<QProcess> inviteAssertingIdentity(const KamailioState& state, const std::string& user,
                                                  const std::string& password, const std::string& aorUser,
                                                  const std::string& asserted) {
    return inviteWithHeader(state, user, password, aorUser, "P-Asserted-Identity: <" + asserted + ">");
}

std::unique_ptr<QProcess> inviteWithHeader(const KamailioState& state, const std::string& user,
                                           const std::string& password, const std::string& aorUser,
                                           const std::string& header) {
    const QByteArray offer = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                             "m=audio 9 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    auto peer = std::make_unique<QProcess>();
    peer->start(QString::fromStdString(python()),
                {QString::fromStdString(peerScript("sip_message.py")), "--method", "INVITE", "--to",
                 QString::number(state.sipPort), "--user", QString::fromStdString(aorUser), "--host",
                 QString::fromStdString(state.domain), "--content-type", "application/sdp", "--header",
                 QString::fromStdString("Contact: <sip:" + user + "@127.0.0.1:9>"), "--header",
                 QString::fromStdString(header), "--body-hex",
                 QString::fromLatin1(offer.toHex()), "--from-user", QString::fromStdString(user), "--password",
                 QString::fromStdString(password)});
    return peer;
}

static PublishAnswer runSipMessage(const QStringList& arguments) {
    PublishAnswer answer;
    QProcess peer;
    peer.start(QString::fromStdString(python()), arguments);
    if (!peer.waitForFinished(30000)) return answer;
    answer.exitCode = peer.exitCode();
    const QString out = QString::fromUtf8(peer.readAllStandardOutput());
    answer.output = out.toStdString();
    const int at = out.indexOf("SIP-ETag: ");
    if (at >= 0) answer.etag = out.mid(at + 10).section('\n', 0, 0).trimmed().toStdString();
    return answer;
}

bool startBaresipAccount(TestSupport::PeerProcess& baresip, const KamailioState& state, size_t account,
                         const std::vector<std::string>& arguments) {
    const std::pair<std::string, std::string>& user = state.users.at(account);
    // The password goes to a file of the peer's, never onto a command line.
    const QString passwordFile = baresip.folder() + "/password";
    QFile file(passwordFile);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << qPrintable(passwordFile);
        return false;
    }
    file.write(QByteArray::fromStdString(user.second));
    file.close();
    std::vector<std::string> all = {interopSourceDir() + "/peers/baresip_ua.py", "--folder",
                                    baresip.folder().toStdString() + "/ua", "--user", user.first, "--domain",
                                    state.domain, "--registrar", std::to_string(state.sipPort), "--answermode",
                                    "auto", "--password-file", passwordFile.toStdString()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    if (!startProgram(baresip, "python3", all, "python3")) return false;
    if (!baresip.waitForLog("READY", 30000)) {
        ADD_FAILURE() << qPrintable(baresip.report());
        return false;
    }
    const std::string aor = user.first + "@" + state.domain;
    const bool registered = TestSupport::spinUntil(
        [&] { return state.kamcmd({"ul.lookup", "location", aor}).find("Contact") != std::string::npos; }, 15000);
    if (!registered) ADD_FAILURE() << state.logTail() << qPrintable(baresip.report());
    return registered;
}

}  // namespace Interop
