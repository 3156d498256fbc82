#include "tests/meshtide/support/session_harness.h"

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionMgr_Transport.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

#include <QDir>

#include <utility>

namespace Meshtide {
namespace Test {

namespace {
const QString kServers = QStringLiteral("Settings/Servers");
constexpr int kStepMs = 20000;

// Sends a step and waits for the manager's answer on signal: true once the
// answer is true.
template <typename TSignal>
bool answeredTrue(TSessionMgr& manager, TSignal signal, const std::function<bool()>& send) {
    int result = -1;
    QMetaObject::Connection connection =
        QObject::connect(&manager, signal, [&](bool ok) { result = ok ? 1 : 0; });
    const bool sent = send();
    const bool answered = sent && TestSupport::spinUntil([&] { return result != -1; }, kStepMs);
    QObject::disconnect(connection);
    return answered && result == 1;
}
}  // namespace

SessionHarness::SessionHarness(TSessionMgr& manager)
    : fManager(manager), fOwnServer(std::make_unique<FakeConferenceServer>()), fServer(fOwnServer.get()) {
    recordEnds();
}

SessionHarness::SessionHarness(TSessionMgr& manager, SessionHarness& sameSession)
    : fManager(manager), fServer(sameSession.fServer) {
    recordEnds();
}

SessionHarness::SessionHarness(TSessionMgr& manager, TServerElsewhere) : fManager(manager), fServer(nullptr) {
    recordEnds();
}

void SessionHarness::recordEnds() {
    TSessionMgr& manager = fManager;
    QObject::connect(&manager, &TSessionMgr::sigLeave, &fContext, [this] { fEnds << "leave"; });
    QObject::connect(&manager, &TSessionMgr::sigConnectionLost, &fContext, [this] { fEnds << "lost"; });
    QObject::connect(&manager, &TSessionMgr::sigConnectionLockedOut, &fContext, [this] { fEnds << "lockedout"; });
    QObject::connect(&manager, &TSessionMgr::sigJoin, &fContext, [this](bool joined) {
        if (!joined) fEnds << "join 0";
    });
}

bool SessionHarness::startServer(QJsonObject scenario) {
    QJsonObject users = scenario.value("users").toObject();
    users.insert("pat", "pat-secret");
    scenario.insert("users", users);
    return fServer && fServer->start(scenario);
}

DescriptionBuilder SessionHarness::webServerOnly() {
    DescriptionBuilder builder;
    builder.set(kServers, "Secure", "").set(kServers, "Content", "").set(kServers, "RevoVarazu", "");
    return builder;
}

bool SessionHarness::describe(DescriptionBuilder builder, const QString& folder) {
    const QString path = writeDescription(std::move(builder), folder);
    return !path.isEmpty() && initialise(path);
}

QString SessionHarness::writeDescription(DescriptionBuilder builder, const QString& folder) {
    if (!fServer) {
        ADD_FAILURE() << "the server is elsewhere: its description names it";
        return QString();
    }
    builder.set(kServers, "HTTP", QStringLiteral("127.0.0.1:%1").arg(fServer->port()));
    const QString path = QDir(folder).filePath("session.qxj");
    if (!builder.writeTo(path)) {
        ADD_FAILURE() << "cannot write " << qPrintable(path);
        return QString();
    }
    return path;
}

bool SessionHarness::initialise(const QString& path) {
    QString error;
    if (!fManager.Initialize(path, error)) {
        ADD_FAILURE() << "the description was not read: " << qPrintable(error);
        return false;
    }
    return true;
}

bool SessionHarness::findServer(VHttpRequestAuthenticationHandler* handler, const QString& proxy,
                                TProxySettings::EProxySettingType type) {
    return fManager.FindServer(handler, proxy, type);
}

bool SessionHarness::login() {
    return answeredTrue(fManager, &TSessionMgr::sigLogin, [this] { return fManager.Login(); });
}

bool SessionHarness::joinSession(const DescriptionBuilder& builder, const QString& folder) {
    if (fServer && fServer->port() == 0 && !startServer()) return false;
    if (!describe(builder, folder)) return false;
    if (!findServer()) {
        ADD_FAILURE() << "the web server was not found";
        return false;
    }
    if (!login()) {
        ADD_FAILURE() << "the login failed";
        return false;
    }
    return join();
}

bool SessionHarness::join() { return fServer ? joinSeenByServer() : joinReported(); }

bool SessionHarness::joinSeenByServer() {
    auto joinRequests = [this] {
        std::vector<QJsonObject> found;
        for (const QJsonObject& e : fServer->events()) {
            if (e.value("event").toString() == "request" && e.value("path").toString().endsWith("/JoinSession"))
                found.push_back(e);
        }
        return found;
    };
    const size_t before = joinRequests().size();
    if (!fManager.Join()) return false;
    if (!TestSupport::spinUntil([&] { return joinRequests().size() > before; }, kStepMs)) {
        ADD_FAILURE() << "the server saw no join";
        return false;
    }
    fJoinRequest = joinRequests().back();
    return true;
}

bool SessionHarness::joinReported() {
    if (answeredTrue(fManager, &TSessionMgr::sigJoin, [this] { return fManager.Join(); })) return true;
    ADD_FAILURE() << "the manager reported no join";
    return false;
}

bool SessionHarness::start(const DescriptionBuilder& builder, const QString& folder,
                           const std::function<void(TSessionConfig&)>& adjust) {
    return describe(builder, folder) && discoverAndJoin(adjust);
}

bool SessionHarness::start(const QString& descriptionPath, const std::function<void(TSessionConfig&)>& adjust) {
    return initialise(descriptionPath) && discoverAndJoin(adjust);
}

bool SessionHarness::discoverAndJoin(const std::function<void(TSessionConfig&)>& adjust) {
    if (adjust) adjust(fManager.Config());
    if (findServer() && login() && join()) return true;
    ADD_FAILURE() << "the session was not joined";
    return false;
}

bool SessionHarness::connect(const DescriptionBuilder& builder, const QString& folder,
                             const std::function<void(TSessionConfig&)>& adjust) {
    return start(builder, folder, adjust) && waitForConnection();
}

int SessionHarness::connectionState() const {
    TMutexLocker lock(fManager.fXportMutex);
    if (!fManager.fXportThread || !fManager.fXportThread->transport) return -1;
    return fManager.fXportThread->transport->GetConnectionState();
}

bool SessionHarness::waitForConnection(int timeoutMs) {
    return TestSupport::spinUntil([&] { return connectionState() == 2; }, timeoutMs);
}

bool SessionHarness::waitForEnd(int timeoutMs) {
    return TestSupport::spinUntil([&] { return !fEnds.isEmpty(); }, timeoutMs);
}

int SessionHarness::client() const {
    if (!fServer) return -1;
    for (const QJsonObject& e : fServer->events()) {
        if (e.value("event").toString() == "joined") return e.value("client").toInt();
    }
    return -1;
}

}  // namespace Test
}  // namespace Meshtide
