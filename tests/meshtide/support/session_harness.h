#pragma once

#include "meshtide/bvutils/ProxySettings.h"

#include "tests/meshtide/support/description_builder.h"
#include "tests/meshtide/support/fake_conference_server.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class TSessionConfig;
class TSessionMgr;
class VHttpRequestAuthenticationHandler;

namespace Meshtide {
namespace Test {

// Drives one session manager the way the program does: a description of the
// builder's user ("pat") with the web server at the case's fake server, then
// discovery, login and join, each step waited for on the manager's signals.
// The ends of a connection are recorded in order: "leave", "lost",
// "lockedout", "join 0".
class SessionHarness {
public:
    explicit SessionHarness(TSessionMgr& manager);
    // Another manager of the same session: it joins the server of that
    // harness, which starts and stops it.
    SessionHarness(TSessionMgr& manager, SessionHarness& sameSession);
    // A manager joining a session whose server another process runs (a
    // second participant program): the description names the server, and
    // the join counts once the manager reports it.
    struct TServerElsewhere {};
    SessionHarness(TSessionMgr& manager, TServerElsewhere);

    // The builder's user knows its password at the server.
    bool startServer(QJsonObject scenario = QJsonObject());
    // A description naming only the web server, the others taking its route.
    static DescriptionBuilder webServerOnly();
    // Writes the description into folder, the web server at the case's
    // server, and initialises the manager with it.
    bool describe(DescriptionBuilder builder, const QString& folder);
    // The description file describe() writes, for another participant; its
    // path, empty when it cannot be written.
    QString writeDescription(DescriptionBuilder builder, const QString& folder);
    // Initialises the manager with a description file.
    bool initialise(const QString& path);
    bool findServer(VHttpRequestAuthenticationHandler* handler = nullptr, const QString& proxy = QString(),
                    TProxySettings::EProxySettingType type = TProxySettings::kDirectConnection);
    // True once the manager reports a successful login.
    bool login();
    // All of the above with an HTTP-only description; then the join, true
    // once the server has seen the join request (in joinRequest()).
    bool joinSession(const DescriptionBuilder& builder, const QString& folder);
    bool join();
    // Described (the description changed by adjust before the join),
    // discovered, logged in and joined.
    bool start(const DescriptionBuilder& builder, const QString& folder,
               const std::function<void(TSessionConfig&)>& adjust = {});
    // The same with a description file another participant wrote.
    bool start(const QString& descriptionPath, const std::function<void(TSessionConfig&)>& adjust = {});
    // Started, until the transport has had command 1.
    bool connect(const DescriptionBuilder& builder, const QString& folder,
                 const std::function<void(TSessionConfig&)>& adjust = {});
    // Until the transport has had command 1 (connection state 2).
    bool waitForConnection(int timeoutMs = 20000);
    // The transport's connection state read under the transport lock; -1
    // without a transport.
    int connectionState() const;
    bool waitForEnd(int timeoutMs = 20000);

    FakeConferenceServer& server() { return *fServer; }
    QJsonObject joinRequest() const { return fJoinRequest; }
    QStringList ends() const { return fEnds; }
    // The joined client's id at the server; -1 with the server elsewhere.
    int client() const;

private:
    void recordEnds();
    bool joinSeenByServer();
    bool joinReported();
    bool discoverAndJoin(const std::function<void(TSessionConfig&)>& adjust);

    TSessionMgr& fManager;
    std::unique_ptr<FakeConferenceServer> fOwnServer;
    // Null with the server elsewhere.
    FakeConferenceServer* fServer;
    QJsonObject fJoinRequest;
    QStringList fEnds;
    // The recording of the ends goes with the harness.
    QObject fContext;
};

}  // namespace Test
}  // namespace Meshtide
