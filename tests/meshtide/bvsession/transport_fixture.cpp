/*
 * Puts process-wide hooks for time, host name and name lookup in place for one case, and removes
 * them once the transport is gone. The join helpers start the fake server first, because the
 * transport is built with its address, and leave the joined transport in fTransport. Waiting
 * helpers spin until a condition holds; others search the server's event list. Whatever uses
 * fTransport or client() needs a join before it.
 */
#include "tests/meshtide/bvsession/transport_fixture.h"

#include <QCoreApplication>
#include <QEvent>

namespace Meshtide {
namespace Test {

// Time stands still at this value until a case changes it. The constructor does not reset it, so a
// change carries over to later cases in the same process.
quint64 TransportTest::gTicks = 1000;

quint64 TransportTest::fakeTicks() { return gTicks; }

TransportTest::TransportTest() {
    TSystem::SetTickSource(&fakeTicks);
    THostLookup::SetLocalHostName(QStringLiteral("meshtide-test-host"));
    THostLookup::SetResolver([this](const QString& host) {
        // Each lookup is noted, answered or not; a name other than the two below gets a result
        // without addresses.
        fAsked << host;
        QHostInfo info;
        if (host == QLatin1String("meshtide-test-host") || host == QLatin1String("conference.test")) {
            info.setAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
        }
        return info;
    });
    qRegisterMetaType<TSessionMsg>("TSessionMsg");
}

TransportTest::~TransportTest() {
    // The transport goes while the manager, the server and the hooks still exist. The resolver
    // holds this fixture's address, so it has to be removed before the fixture is gone.
    fTransport.reset();
    // What the transport let go of later goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    THostLookup::SetResolver(nullptr);
    THostLookup::SetLocalHostName(QString());
    TSystem::SetTickSource(nullptr);
}

void TransportTest::setUdp(const QString& key, const QVariant& value) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.BeginGroup(TSettings::ksUDP);
    settings.SetValue(key, value);
}

void TransportTest::setNetwork(const QString& key, const QVariant& value) {
    TSettings settings;
    settings.BeginGroup(TSettings::ksNetwork);
    settings.SetValue(key, value);
}

std::unique_ptr<TSessionTransport> TransportTest::makeTransport(const QUrl& url, const TWebAddress& proxy,
                                                               int bundleSize) {
    auto transport = std::make_unique<TSessionTransport>(nullptr, &fManager);
    EXPECT_TRUE(transport->Initialize(url, proxy, bundleSize));
    return transport;
}

bool TransportTest::join(TSessionTransport& transport, unsigned long sessionNumber, TSessionConfig::ERoles role,
                         bool secure, const QList<TContentType>& types, const QList<TAgendaItem>& agenda) {
    return transport.Join("ann", "7", "Ann Lee", "555", "ann@x", "S1", "room", "The Room", sessionNumber,
                          "client", role, "zz", types, agenda, secure);
}

// A failed ASSERT ends only this helper, so the calling case goes on. Latin-1 keeps body bytes
// above 0x7F as single characters in the JSON.
void TransportTest::joinWith(const QByteArray& body, bool secure, int status) {
    ASSERT_TRUE(fServer.start(QJsonObject{{"answers", QJsonArray{QJsonObject{
        {"path", "JoinSession"}, {"status", status}, {"body", QString::fromLatin1(body)}}}}}));
    fTransport = makeTransport(QUrl(fServer.baseUrl()));
    ASSERT_TRUE(join(*fTransport, 0, TSessionConfig::kRoleParticipant, secure));
    // Either the receive mode leaves 1 or the failure line is logged, so the wait also ends for a
    // reply that fails.
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] {
            return fTransport->GetReceiveMode() != 1 ||
                   fLog.contains("TSessionTransport::OnInitialDone(FAILING!!!)");
        },
        15000));
}

void TransportTest::joinServer(const QJsonObject& scenario, const QString& serverUrl, const TWebAddress& proxy) {
    ASSERT_TRUE(fServer.start(scenario));
    fTransport = makeTransport(QUrl(serverUrl.isEmpty() ? fServer.baseUrl() : serverUrl), proxy);
    ASSERT_TRUE(join(*fTransport));
}

QJsonObject TransportTest::joinRequest() {
    QJsonObject event;
    EXPECT_TRUE(fServer.waitForEvent(
        [](const QJsonObject& e) {
            return e.value("event").toString() == "request" && e.value("path").toString().endsWith("/JoinSession");
        },
        &event));
    return event;
}

std::vector<QJsonObject> TransportTest::requestsTo(const QString& method) const {
    std::vector<QJsonObject> found;
    for (const QJsonObject& e : fServer.events()) {
        // The slash makes the method the whole last part of the path: "r" matches "/x/r" but not
        // "/x/Server".
        if (e.value("event").toString() == "request" && e.value("path").toString().endsWith("/" + method)) {
            found.push_back(e);
        }
    }
    return found;
}

std::vector<QJsonObject> TransportTest::received(int code) const {
    std::vector<QJsonObject> found;
    for (const QJsonObject& e : fServer.events()) {
        if (e.value("event").toString() == "message" && e.value("dir").toString() == "in" &&
            e.value("code").toInt() == code) {
            found.push_back(e);
        }
    }
    return found;
}

// The count tells a reconnection from the connection before it: with 2, a transport still on its
// first connection does not end the wait.
bool TransportTest::waitForConnection(int count, int timeoutMs) {
    return TestSupport::spinUntil(
        [&] { return fTransport->GetConnectionState() == 2 && fTransport->GetConnectionCount() >= count; },
        timeoutMs);
}

int TransportTest::logCount(const QString& text) const { return fLog.texts("Transport").count(text); }

bool TransportTest::waitForLog(const QString& text, int timeoutMs) {
    if (TestSupport::spinUntil([&] { return fLog.contains(text); }, timeoutMs)) return true;
    ADD_FAILURE() << "no \"" << qPrintable(text) << "\" in:\n" << qPrintable(fLog.texts("Transport").join('\n'));
    return false;
}

int TransportTest::client() const {
    // The first join counts, even after a later one; without a join the result is -1.
    for (const QJsonObject& e : fServer.events()) {
        if (e.value("event").toString() == "joined") return e.value("client").toInt();
    }
    return -1;
}

// The bytes travel as hex because a JSON string cannot hold arbitrary bytes.
bool TransportTest::push(const QByteArray& bytes) {
    return fServer.control(QJsonObject{{"cmd", "push"}, {"client", client()}, {"raw", true},
                                       {"hex", QString::fromLatin1(bytes.toHex())}});
}

}  // namespace Test
}  // namespace Meshtide
