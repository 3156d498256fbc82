#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace Meshtide {
namespace Test {

// The fake conference server (tests/meshtide/support/fake_conference/) as
// the case's own child: started with the case's scenario, its HTTP and UDP
// ports read from its first line, its JSON-line events collected, stopped by its process id.
// It ends by itself when this process dies (its standard input closes).
// Events arrive while the Qt event loop runs (TestSupport::spinUntil).
class FakeConferenceServer {
public:
    using TPredicate = std::function<bool(const QJsonObject& event)>;

    // The scenario of a room the programs meet in (scripts/servers' and the
    // program cases'): these users with their passwords, the roster, and
    // a participant whose program ended gone after kRoomGoneSeconds
    // without a request of it open (a live client always holds its
    // stream or its next poll).
    static constexpr double kRoomGoneSeconds = 3.0;
    static QJsonObject roomScenario(const QJsonObject& users);

    FakeConferenceServer();
    ~FakeConferenceServer();
    FakeConferenceServer(const FakeConferenceServer&) = delete;
    FakeConferenceServer& operator=(const FakeConferenceServer&) = delete;

    // False, failing the test with the server's output, when it does not come up.
    bool start(const QJsonObject& scenario = QJsonObject(),
               const QString& bindAddress = QStringLiteral("127.0.0.1"));
    void stop();
    // How long the server lives at most (600 s unless set before start()).
    void setMaxSeconds(int seconds) { m_maxSeconds = seconds; }

    quint16 port() const { return m_port; }
    // The session's UDP server, on the same loopback address.
    quint16 udpPort() const { return m_udpPort; }
    qint64 pid() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    QString logPath() const;

    // A command line on its standard input; waits for its acknowledgement.
    bool control(const QJsonObject& command, int timeoutMs = 5000);

    std::vector<QJsonObject> events() const { return m_events; }
    // The first event, from the oldest on, that matches; waits for it.
    bool waitForEvent(const TPredicate& match, QJsonObject* found = nullptr, int timeoutMs = 5000);
    // Decoded messages: "in" (from a client) or "out" (to one), by command name.
    static TPredicate message(const QString& direction, const QString& command);
    // The query items of every request so far whose path ends with pathEnd
    // ("/@F/Get"), each request as "k=v&k=v" in the order sent.
    QStringList requestQueries(const QString& pathEnd) const;

private:
    void readEvents();

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
    std::vector<QJsonObject> m_events;
    quint16 m_port = 0;
    quint16 m_udpPort = 0;
    int m_maxSeconds = 600;
};

}  // namespace Test
}  // namespace Meshtide
