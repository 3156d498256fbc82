#pragma once

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionTransport.h"
#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/System.h"
#include "meshtide/bvutils/Timing.h"

#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace Meshtide {
namespace Test {

// A transport of the case against the case's own fake conference server,
// with the tick source and the local host name under the case's control.
class TransportTest : public ::testing::Test {
protected:
    TransportTest();
    ~TransportTest() override;

    static quint64 fakeTicks();
    static quint64 gTicks;

    void setUdp(const QString& key, const QVariant& value);
    void setNetwork(const QString& key, const QVariant& value);

    std::unique_ptr<TSessionTransport> makeTransport(const QUrl& url = QUrl("http://127.0.0.1:1/"),
                                                     const TWebAddress& proxy = TWebAddress(),
                                                     int bundleSize = 65536);
    bool join(TSessionTransport& transport, unsigned long sessionNumber = 0,
              TSessionConfig::ERoles role = TSessionConfig::kRoleParticipant, bool secure = false,
              const QList<TContentType>& types = {}, const QList<TAgendaItem>& agenda = {});

    // Joins against a server that answers with this body; returns once the
    // reply has been handled.
    void joinWith(const QByteArray& body, bool secure = false, int status = 200);
    // Starts the server with the scenario and joins the transport of fTransport.
    void joinServer(const QJsonObject& scenario = QJsonObject(), const QString& serverUrl = QString(),
                    const TWebAddress& proxy = TWebAddress());
    QJsonObject joinRequest();
    // Requests of one method ("r", "CreateConnection", "JoinSession") the server saw.
    std::vector<QJsonObject> requestsTo(const QString& method) const;
    // The messages of one command code the server received over HTTP.
    std::vector<QJsonObject> received(int code) const;
    // Spins until the transport is connected (command 1) for the nth time.
    bool waitForConnection(int count = 1, int timeoutMs = 15000);
    int logCount(const QString& text) const;
    // Spins until the transport's log holds the text; fails the case with
    // the log when it does not come.
    bool waitForLog(const QString& text, int timeoutMs = 20000);
    // The joined client's id at the server, and bytes pushed to it as they
    // stand (pieces of messages too).
    int client() const;
    bool push(const QByteArray& bytes);

    TestSupport::CoreApplication fApp;
    TempUserHome fHome;
    LoggerCapture fLog;
    TSessionMgr fManager;
    FakeConferenceServer fServer;
    std::unique_ptr<TSessionTransport> fTransport;
    QStringList fAsked;
};

}  // namespace Test
}  // namespace Meshtide
