// The HTTP-client back-end's own rules, the web-service log-in and the
// connectivity check, against the fake conference server, lighttpd, squid
// and nginx.

#include "meshtide/bvutils/ConnCheck.h"
#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/Login.h"
#include "meshtide/bvutils/Timing.h"
#include "meshtide/bvutils/qhttp.h"
#include "tests/meshtide/support/log_lines.h"
#include "tests/meshtide/support/both_back_ends.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/logger_capture.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/meshtide/support/request_probe.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/peer_recipes.h"
#include "tests/support/shared_peer.h"
#include "tests/support/nested_json.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QUuid>

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::LoggerCapture;
using Meshtide::Test::RawHttpPeer;
using Meshtide::Test::RequestProbe;
using Meshtide::Test::ScriptedHandler;
using TestSupport::SharedPeer;

const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

using Meshtide::Test::LinesOf;

QString caseMark() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(12); }

// A handler that keeps the user waiting longer than a check's time-out.
class SlowHandler : public ScriptedHandler {
public:
    bool GetAuthParams(const QString& realm, bool proxy, QString& user, QString& password) override {
        TestSupport::spinFor(fDelayMs);
        return ScriptedHandler::GetAuthParams(realm, proxy, user, password);
    }
    bool AcceptSslErrors(QSslError::SslError error, const QString& issuer, const QString& validFrom,
                         const QString& validTo, const QString& subject) override {
        TestSupport::spinFor(fDelayMs);
        return ScriptedHandler::AcceptSslErrors(error, issuer, validFrom, validTo, subject);
    }
    int fDelayMs = 0;
};

class ServicesTest : public ::testing::Test {
protected:
    ~ServicesTest() override {
        THttpRequest::SetAuthenticationHandler(nullptr);
        gHttpRequestManager.UseLibForTests(0);
        THttpRequest::fgEnablePCA = false;
    }

    // Runs one request to the end: sigDone's error.
    bool run(THttpRequest& request, const QUrl& url, THttpRequest::EHttpRequestType type =
                                                         THttpRequest::eGet) {
        RequestProbe probe(request);
        EXPECT_TRUE(request.SetUrl(url, type)) << qPrintable(url.toString());
        EXPECT_TRUE(request.SubmitRequest(QString()));
        EXPECT_TRUE(probe.waitDone(30000));
        lastData = probe.fData;
        return probe.fError;
    }

    TestSupport::CoreApplication app;
    Meshtide::Test::TempUserHome home;
    QByteArray lastData;
};

// ---------------------------------------------------------------- the back-end

class HttpClientBackEnd : public ServicesTest {
protected:
    HttpClientBackEnd() { gHttpRequestManager.UseLibForTests(1); }
};

TEST_F(HttpClientBackEnd, APutSendsNoBody) {
    RawHttpPeer peer;
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk)})));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    ASSERT_TRUE(request.SetUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/put").arg(peer.port())),
                               THttpRequest::ePut));
    request.SetRequestData("a body");
    RequestProbe probe(request);
    ASSERT_TRUE(request.SubmitRequest(QString()));
    ASSERT_TRUE(probe.waitDone());
    EXPECT_FALSE(probe.fError);
    const QByteArray raw = peer.received(0);
    EXPECT_TRUE(raw.startsWith("PUT /put HTTP/1.1\r\n")) << raw.constData();
    EXPECT_TRUE(raw.endsWith("\r\n\r\n"));
    EXPECT_FALSE(raw.toLower().contains("content-length"));
}

TEST_F(HttpClientBackEnd, APostSendsItsBody) {
    RawHttpPeer peer;
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk)})));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    ASSERT_TRUE(request.SetUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/post?x=1").arg(peer.port())),
                               THttpRequest::ePost));
    request.SetRequestData("a body");
    request.SetHeader(QStringLiteral("X-Case"), QStringLiteral("one"));
    request.AppendHeader(QStringLiteral("X-Case"), QStringLiteral("two"), QLatin1Char(','));
    RequestProbe probe(request);
    ASSERT_TRUE(request.SubmitRequest(QString()));
    ASSERT_TRUE(probe.waitDone());
    const QByteArray raw = peer.received(0);
    EXPECT_TRUE(raw.startsWith("POST /post?x=1 HTTP/1.1\r\n")) << raw.constData();
    EXPECT_TRUE(raw.contains("\r\nHost: 127.0.0.1\r\n"));
    EXPECT_TRUE(raw.contains("\r\nX-Case: one, two\r\n"));
    EXPECT_TRUE(raw.endsWith("\r\n\r\na body"));
    EXPECT_EQ(probe.fData, QByteArray("ok"));
}

TEST_F(HttpClientBackEnd, AnEarlierRequestsErrorStillEndsTheRequest) {
    // Two submits in a row: the first one's end is reported only with an error.
    RawHttpPeer peer;
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk),
                                                 RawHttpPeer::readHead(), RawHttpPeer::send(kOk)})));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    RequestProbe probe(request);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(peer.port()));
    ASSERT_TRUE(request.SetUrl(url, THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(QString()));
    ASSERT_TRUE(request.SetUrl(url, THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(QString()));
    ASSERT_TRUE(probe.waitDone());
    TestSupport::spinFor(200);
    EXPECT_EQ(probe.fDone, 1);
    EXPECT_FALSE(probe.fError);

    const QUrl closed(QStringLiteral("http://127.0.0.1:%1/x").arg(TestSupport::PeerProcess::freeLoopbackPort()));
    THttpRequest failing;
    ASSERT_TRUE(failing.Initialize(TWebAddress()));
    RequestProbe failed(failing);
    ASSERT_TRUE(failing.SetUrl(closed, THttpRequest::eGet));
    ASSERT_TRUE(failing.SubmitRequest(QString()));
    ASSERT_TRUE(failing.SetUrl(closed, THttpRequest::eGet));
    ASSERT_TRUE(failing.SubmitRequest(QString()));
    ASSERT_TRUE(failed.waitDone());
    TestSupport::spinFor(200);
    EXPECT_EQ(failed.fDone, 1);
    EXPECT_TRUE(failed.fError);
    EXPECT_EQ(failing.GetResponseError(), int(QHttp::ConnectionRefused));
}

class HttpClientBackEndNginx : public HttpClientBackEnd {
protected:
    void SetUp() override {
        ASSERT_TRUE(nginx.isReady()) << qPrintable(nginx.error());
        handler.SetAcceptCertificates(true);
        THttpRequest::SetAuthenticationHandler(&handler);
    }
    QStringList connectionsOf(const QString& mark) const {
        QStringList numbers;
        for (const QString& line : LinesOf(nginx.state().folder + "/access.log")) {
            if (line.contains(mark)) numbers << line.section(' ', 1, 1);
        }
        return numbers;
    }
    SharedPeer nginx{QStringLiteral("nginx-ca")};
    ScriptedHandler handler;
};

TEST_F(HttpClientBackEndNginx, TwoHttpsRequestsReuseTheSocketAndHttpToHttpsReplacesIt) {
    RawHttpPeer plain;
    ASSERT_TRUE(plain.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk)})));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    EXPECT_FALSE(run(request, QUrl(QStringLiteral("http://127.0.0.1:%1/plain").arg(plain.port()))));
    EXPECT_EQ(lastData, QByteArray("ok"));
    const QString mark = caseMark();
    int questions = -1;
    for (const char* item : {"one", "two"}) {
        EXPECT_FALSE(run(request, QUrl(QStringLiteral("https://127.0.0.1:%1/hello.txt?%2=%3")
                                           .arg(nginx.state().port)
                                           .arg(QLatin1String(item), mark))))
            << request.GetResponseError();
        EXPECT_EQ(lastData, QByteArray("hello over tls\n"));
        // One handshake: the second request asks nothing.
        if (questions < 0) questions = handler.CertificateQuestions().size();
    }
    ASSERT_TRUE(TestSupport::spinUntil([&] { return connectionsOf(mark).size() == 2; }, 20000));
    EXPECT_EQ(connectionsOf(mark).at(0), connectionsOf(mark).at(1));
    EXPECT_GT(questions, 0);
    EXPECT_EQ(handler.CertificateQuestions().size(), questions);
}

// Against lighttpd's Digest realm "Files".
class HttpClientBackEndCredentials : public HttpClientBackEnd {
protected:
    void SetUp() override {
        ASSERT_TRUE(lighttpd.isReady()) << qPrintable(lighttpd.error());
        THttpRequest::SetAuthenticationHandler(&handler);
    }
    QUrl at(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(lighttpd.state().port).arg(path));
    }
    bool stored() const {
        QString user, password;
        bool proxy = false;
        return THttpRequest::fgAuthParamList.Find(QStringLiteral("127.0.0.1"), QStringLiteral("Files"),
                                                  user, password, proxy);
    }
    SharedPeer lighttpd{QStringLiteral("lighttpd-auth")};
    ScriptedHandler handler;
};

TEST_F(HttpClientBackEndCredentials, WhatTheHandlerGaveIsStoredAfterSuccessAndAnswersTheNextPrompt) {
    handler.SetCredentials(QString::fromLatin1(TestSupport::kFilesUser),
                           QString::fromLatin1(TestSupport::kFilesPassword));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    RequestProbe probe(request);
    bool storedBeforeTheEnd = true;
    probe.fOnDone = [&] { storedBeforeTheEnd = false; };
    QObject::connect(&request, &THttpRequest::sigResponseHeaderReceived,
                     [&](const QHttpResponseHeader&) { storedBeforeTheEnd = stored(); });
    ASSERT_TRUE(request.SetUrl(at("/digest/secret.txt"), THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(QString()));
    ASSERT_TRUE(probe.waitDone());
    EXPECT_FALSE(probe.fError);
    EXPECT_FALSE(storedBeforeTheEnd);
    EXPECT_EQ(probe.fData, QByteArray("digest secret\n"));
    EXPECT_TRUE(stored());
    EXPECT_EQ(handler.CredentialQuestions(), QStringList{QStringLiteral("Files")});

    THttpRequest next;
    ASSERT_TRUE(next.Initialize(TWebAddress()));
    EXPECT_FALSE(run(next, at("/digest/secret.txt")));
    EXPECT_EQ(handler.CredentialQuestions().size(), 1) << "answered from the stored entry";
}

TEST_F(HttpClientBackEndCredentials, AfterAFailedRequestNothingIsStored) {
    handler.SetCredentials(QString::fromLatin1(TestSupport::kFilesUser), QStringLiteral("wrong"));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    EXPECT_TRUE(run(request, at("/digest/secret.txt")));
    EXPECT_EQ(request.GetResponseError(), int(QHttp::AuthenticationRequiredError));
    EXPECT_FALSE(stored());
    EXPECT_FALSE(request.WasCancelled());
}

TEST_F(HttpClientBackEndCredentials, ARefusedPromptCancels) {
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    EXPECT_TRUE(run(request, at("/digest/secret.txt")));
    EXPECT_TRUE(request.WasCancelled());
    EXPECT_FALSE(stored());
}

// ---------------------------------------------------------------- log-in

class LoginTest : public ServicesTest {
protected:
    QJsonObject scenario(const QJsonObject& extra = {}) const {
        QJsonObject s{{"users", QJsonObject{{"u1", "pw1"}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it) s.insert(it.key(), it.value());
        return s;
    }
    QUrl base() const { return QUrl(server.baseUrl() + "/?site=7"); }
    // The queries of the requests to one web service, in order.
    QList<QJsonObject> requestsTo(const QString& method) const {
        QList<QJsonObject> found;
        for (const QJsonObject& event : server.events()) {
            if (event.value("event").toString() == "request" &&
                event.value("path").toString().endsWith("/" + method)) {
                found << event;
            }
        }
        return found;
    }
    bool waitFor(const int& value, int wanted) {
        return TestSupport::spinUntil([&] { return value == wanted; }, 20000);
    }

    FakeConferenceServer server;
    TLogin login;
    int loggedIn = -1;
    int loggedOut = -1;
    int signals_ = 0;

    void connectLogin() {
        QObject::connect(&login, &TLogin::sigLoggedIn, [this](int code) {
            loggedIn = code;
            ++signals_;
        });
        QObject::connect(&login, &TLogin::sigLoggedOut, [this](int code) {
            loggedOut = code;
            ++signals_;
        });
    }
};

TEST_F(LoginTest, EqualNoncesSwitchCacheAvoidanceOnAndTheLoginCarriesTheDigest) {
    ASSERT_TRUE(server.start(scenario({{"authenticate", QJsonObject{{"repeat_nonce", "N1"}}}})));
    connectLogin();
    LoggerCapture log;
    ASSERT_TRUE(login.Initialize(base(), TWebAddress()));
    ASSERT_TRUE(login.Login("u1", "pw1"));
    ASSERT_TRUE(waitFor(signals_, 1));
    EXPECT_EQ(loggedIn, 0);
    EXPECT_EQ(login.State(), 4);
    EXPECT_TRUE(THttpRequest::fgEnablePCA);
    EXPECT_EQ(requestsTo("Authenticate").size(), 3);
    ASSERT_EQ(requestsTo("Login").size(), 1);
    EXPECT_EQ(login.SessionPrefix().left(1), QStringLiteral("S"));

    // The Login URL as the request layer traced it to the library's log.
    bool seen = false;
    for (const auto& entry : log.entries()) {
        if (entry.text.contains("/bv/bv.dll/Login")) seen = true;
        EXPECT_FALSE(entry.text.contains("pw1")) << qPrintable(entry.text);
        EXPECT_FALSE(entry.text.contains("dJzEXDeyS5yJXa")) << qPrintable(entry.text);
    }
    EXPECT_TRUE(seen);
}

TEST_F(LoginTest, TheLoginQueryFollowsTheBaseUrlsOwnItems) {
    gHttpRequestManager.UseLibForTests(1);
    THttpRequest::fgEnablePCA = true;  // straight to the Login
    auto okWith = [](const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body;
    };
    RawHttpPeer peer;
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(okWith("N1")),
                                                 RawHttpPeer::readHead(), RawHttpPeer::send(okWith("S1"))})));
    connectLogin();
    ASSERT_TRUE(login.Initialize(QUrl(QStringLiteral("http://127.0.0.1:%1/?site=7").arg(peer.port())),
                                 TWebAddress()));
    ASSERT_TRUE(login.Login("u1", "pw1"));
    ASSERT_TRUE(waitFor(signals_, 1));
    EXPECT_EQ(loggedIn, 0);
    EXPECT_EQ(login.SessionPrefix(), QStringLiteral("S1"));
    const QByteArray raw = peer.received(0);
    EXPECT_TRUE(raw.startsWith("GET /bv/bv.dll/Authenticate?site=7 HTTP/1.1\r\n")) << raw.constData();
    EXPECT_TRUE(raw.contains("GET /bv/bv.dll/Login?site=7&u=u1&n=N1&d=dJzEXDeyS5yJXa+/sCHWUQ%3D%3D HTTP/1.1\r\n"))
        << raw.constData();
}

TEST_F(LoginTest, DifferentNoncesLeadToALoginWithTheFirst) {
    ASSERT_TRUE(server.start(scenario({{"answers", QJsonArray{
        QJsonObject{{"path", "Authenticate"}, {"body", "A1"}},
        QJsonObject{{"path", "Authenticate"}, {"body", "A2"}}}}})));
    connectLogin();
    ASSERT_TRUE(login.Initialize(base(), TWebAddress()));
    ASSERT_TRUE(login.Login("u1", "pw1"));
    ASSERT_TRUE(waitFor(signals_, 1));
    EXPECT_FALSE(THttpRequest::fgEnablePCA);
    ASSERT_EQ(requestsTo("Login").size(), 1);
    EXPECT_EQ(requestsTo("Authenticate").size(), 2);
    EXPECT_TRUE(QJsonDocument(requestsTo("Login").first()).toJson().contains("\"A1\""));
    // The fake server knows no canned nonce.
    EXPECT_EQ(loggedIn, gHttpRequestManager.GetLibType() == 1 ? 403 : 201);
}

class LoginRefused : public LoginTest, public Meshtide::Test::OverBothBackEnds {};

INSTANTIATE_TEST_SUITE_P(BackEnds, LoginRefused, Meshtide::Test::BothBackEnds(),
                         Meshtide::Test::BackEndName);

TEST_P(LoginRefused, AForbiddenLoginGivesItsCodeAndStaysLoggedOut) {
    ASSERT_TRUE(server.start(scenario({{"users", QJsonObject{{"u1", "other"}}}})));
    connectLogin();
    ASSERT_TRUE(login.Initialize(base(), TWebAddress()));
    ASSERT_TRUE(login.Login("u1", "pw1"));
    ASSERT_TRUE(waitFor(signals_, 1));
    // Qt's code for 403 over the network back-end.
    EXPECT_EQ(loggedIn, HttpClient() ? 403 : 201);
    EXPECT_EQ(login.State(), 0);
}

TEST_P(LoginRefused, AFailedLogoutStaysLoggedInAndLogoutWorksAgain) {
    ASSERT_TRUE(server.start(scenario({{"answers", QJsonArray{QJsonObject{{"path", "Logout"}, {"status", 500}}}}})));
    connectLogin();
    ASSERT_TRUE(login.Initialize(base(), TWebAddress()));
    ASSERT_TRUE(login.Login("u1", "pw1"));
    ASSERT_TRUE(waitFor(signals_, 1));
    ASSERT_EQ(loggedIn, 0);
    ASSERT_TRUE(login.Logout());
    ASSERT_TRUE(waitFor(signals_, 2));
    EXPECT_EQ(loggedOut, HttpClient() ? 500 : 401);
    EXPECT_EQ(login.State(), 4);
    EXPECT_FALSE(login.SessionPrefix().isEmpty());
    ASSERT_TRUE(login.Logout());
    ASSERT_TRUE(waitFor(signals_, 3));
    EXPECT_EQ(loggedOut, 0);
    EXPECT_EQ(login.State(), 0);
    EXPECT_TRUE(login.SessionPrefix().isEmpty());
}

TEST_F(LoginTest, AZeroByteEndsAReplysText) {
    ASSERT_TRUE(server.start(scenario({{"answers", QJsonArray{
        QJsonObject{{"path", "Login"}, {"body", QString::fromLatin1("S42\0junk", 8)}}}}})));
    connectLogin();
    ASSERT_TRUE(login.Initialize(base(), TWebAddress()));
    ASSERT_TRUE(login.Login("u1", "pw1"));
    ASSERT_TRUE(waitFor(signals_, 1));
    EXPECT_EQ(loggedIn, 0);
    EXPECT_EQ(login.SessionPrefix(), QStringLiteral("S42"));
}

TEST_F(LoginTest, RefusedCallsSendNothing) {
    ASSERT_TRUE(server.start(scenario()));
    EXPECT_FALSE(login.Login("u1", "pw1")) << "before Initialize";
    ASSERT_TRUE(login.Initialize(base(), TWebAddress()));
    EXPECT_FALSE(login.Initialize(base(), TWebAddress()));
    EXPECT_FALSE(login.Login("u1", QString()));
    EXPECT_FALSE(login.Login(QString(), "pw1"));
    EXPECT_FALSE(login.Logout());
    ASSERT_TRUE(login.Login("u1", "pw1"));
    EXPECT_FALSE(login.Login("u1", "pw1")) << "while one is running";
    connectLogin();
    ASSERT_TRUE(waitFor(signals_, 1));
    EXPECT_EQ(requestsTo("Login").size(), 1);
    EXPECT_FALSE(login.Login("u1", "pw1")) << "while logged in";
    login.Shutdown();
    EXPECT_EQ(login.State(), 0);
    EXPECT_TRUE(login.Initialize(base(), TWebAddress()));
}

// A real squid between the client and the server caches the Authenticate
// answer: the log-in notices and later requests avoid caches.
TEST_F(LoginTest, ACachingProxyIsNoticedAndLaterRequestsAvoidIt) {
    SharedPeer squid(QStringLiteral("squid-cache"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    ASSERT_TRUE(server.start(scenario({{"authenticate", QJsonObject{{"cache_control", true}}}})));
    const TWebAddress proxy(QStringLiteral("127.0.0.1"), squid.state().port);
    connectLogin();
    ASSERT_TRUE(login.Initialize(base(), proxy));
    ASSERT_TRUE(login.Login("u1", "pw1"));
    ASSERT_TRUE(waitFor(signals_, 1));
    EXPECT_TRUE(THttpRequest::fgEnablePCA);

    THttpRequest later;
    ASSERT_TRUE(later.Initialize(proxy));
    EXPECT_FALSE(run(later, QUrl(server.baseUrl() + "/bv/bv.dll/EnumServices")));
    const QString origin = QStringLiteral("127.0.0.1:%1/bv/bv.dll/EnumServices").arg(server.port());
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return !LinesOf(squid.state().folder + "/access.log").filter(origin).isEmpty();
    }, 20000));
    EXPECT_TRUE(LinesOf(squid.state().folder + "/access.log").filter(origin).first().contains("pCa="));
}

// ---------------------------------------------------------------- connectivity

struct TOutcome {
    bool success;
    int code;
    int retry;
    bool operator==(const TOutcome& other) const {
        return success == other.success && code == other.code && retry == other.retry;
    }
};

void PrintTo(const TOutcome& o, std::ostream* os) {
    *os << "(" << o.success << ", " << o.code << ", " << o.retry << ")";
}

class ConnCheckTest : public ServicesTest {
protected:
    ConnCheckTest() {
        QObject::connect(&check, &TConnCheck::sigCanConnect, [this](bool success, int code, int retry) {
            outcomes.push_back({success, code, retry});
        });
    }
    bool checkOnce(const QUrl& url, const TWebAddress& proxy = TWebAddress(), int timeout = 20000) {
        if (!check.CheckUrl(url, proxy, timeout)) return false;
        return TestSupport::spinUntil([&] { return !outcomes.empty(); }, 40000);
    }
    QUrl serverUrl() const { return QUrl(server.baseUrl() + "/"); }

    FakeConferenceServer server;
    TConnCheck check;
    std::vector<TOutcome> outcomes;
    ScriptedHandler handler;
};

struct TStatusRow {
    int libType;
    int status;
    TOutcome outcome;
};

class ConnCheckStatus : public ConnCheckTest, public ::testing::WithParamInterface<TStatusRow> {};

TEST_P(ConnCheckStatus, IsClassified) {
    gHttpRequestManager.UseLibForTests(GetParam().libType);
    ASSERT_TRUE(server.start(QJsonObject{{"enum_services", QJsonObject{{"status", GetParam().status}}}}));
    ASSERT_TRUE(checkOnce(serverUrl()));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes.front(), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Table, ConnCheckStatus,
                         ::testing::Values(TStatusRow{1, 200, {true, 200, 1}},
                                           TStatusRow{1, 404, {true, 404, 1}},
                                           TStatusRow{1, 503, {true, 503, 1}},
                                           TStatusRow{1, 500, {false, 500, 1}},
                                           TStatusRow{1, 403, {false, 403, 1}},
                                           TStatusRow{8, 200, {true, 200, 1}},
                                           TStatusRow{8, 404, {false, 203, 1}}));

TEST_F(ConnCheckTest, ProxyCredentialsSquidKeepsRefusingAskForMoreAttempts) {
    gHttpRequestManager.UseLibForTests(1);
    SharedPeer squid(QStringLiteral("squid-auth"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    ASSERT_TRUE(server.start());
    handler.SetCredentials(QString::fromLatin1(TestSupport::kSquidUser), QStringLiteral("wrong"));
    THttpRequest::SetAuthenticationHandler(&handler);
    ASSERT_TRUE(checkOnce(serverUrl(), TWebAddress(QStringLiteral("127.0.0.1"), squid.state().port)));
    EXPECT_EQ(outcomes.front(), (TOutcome{false, 9, 2}));
}

TEST_F(ConnCheckTest, AHandlerThatGivesNothingEndsTheAttempts) {
    gHttpRequestManager.UseLibForTests(1);
    SharedPeer squid(QStringLiteral("squid-auth"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    ASSERT_TRUE(server.start());
    THttpRequest::SetAuthenticationHandler(&handler);
    ASSERT_TRUE(checkOnce(serverUrl(), TWebAddress(QStringLiteral("127.0.0.1"), squid.state().port)));
    EXPECT_EQ(outcomes.front().retry, 0);
    EXPECT_FALSE(outcomes.front().success);
}

TEST_F(ConnCheckTest, ACertificateTheHandlerRefusesEndsTheAttempts) {
    gHttpRequestManager.UseLibForTests(1);
    SharedPeer nginx(QStringLiteral("nginx-ca"));
    ASSERT_TRUE(nginx.isReady()) << qPrintable(nginx.error());
    THttpRequest::SetAuthenticationHandler(&handler);
    ASSERT_TRUE(checkOnce(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(nginx.state().port))));
    EXPECT_EQ(outcomes.front().retry, 0);
    EXPECT_FALSE(outcomes.front().success);
    EXPECT_EQ(handler.CertificateQuestions().size(), 1);
}

TEST_F(ConnCheckTest, ASilentServerTimesOutOnceAndALateAnswerIsIgnored) {
    ASSERT_TRUE(server.start(QJsonObject{{"enum_services", QJsonObject{{"delay", 1.0}}}}));
    LoggerCapture log;
    ASSERT_TRUE(checkOnce(serverUrl(), TWebAddress(), 100));
    TestSupport::spinFor(1500);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes.front(), (TOutcome{false, 0, 1}));
    const QString url = server.baseUrl() + "/bv/bv.dll/EnumServices";
    EXPECT_TRUE(log.contains(QStringLiteral("Connection check to %1 via direct").arg(url)));
    EXPECT_TRUE(log.contains(QStringLiteral("Connection check to %1 via direct timed out!").arg(url)));
}

TEST_F(ConnCheckTest, TwoChecksInARowReportOnceForTheSecond) {
    RawHttpPeer silent;
    ASSERT_TRUE(silent.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(),
                                                   RawHttpPeer::waitFile(QStringLiteral("never"))})));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(check.CheckUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silent.port())),
                               TWebAddress(), 20000));
    ASSERT_TRUE(checkOnce(serverUrl()));
    TestSupport::spinFor(600);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes.front(), (TOutcome{true, 200, 1}));
}

TEST_F(ConnCheckTest, AnInvalidUrlStartsNothing) {
    EXPECT_FALSE(check.CheckUrl(QUrl(), TWebAddress(), 100));
    TestSupport::spinFor(200);
    EXPECT_TRUE(outcomes.empty());
}

// The check's time-out must leave room for connecting (and a TLS handshake) on a loaded
// machine before the prompt stops it; the handler then outlasts it.
constexpr int kCheckTimeoutMs = 3000;
constexpr int kSlowHandlerMs = 4500;

TEST_F(ConnCheckTest, ASlowCredentialHandlerStillHasItsAnswerUsed) {
    gHttpRequestManager.UseLibForTests(1);
    SharedPeer squid(QStringLiteral("squid-auth"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    ASSERT_TRUE(server.start());
    SlowHandler slow;
    slow.fDelayMs = kSlowHandlerMs;
    slow.SetCredentials(QString::fromLatin1(TestSupport::kSquidUser),
                        QString::fromLatin1(TestSupport::kSquidPassword));
    THttpRequest::SetAuthenticationHandler(&slow);
    LoggerCapture log;
    const TWebAddress proxy(QStringLiteral("127.0.0.1"), squid.state().port);
    ASSERT_TRUE(checkOnce(serverUrl(), proxy, kCheckTimeoutMs));
    EXPECT_EQ(outcomes.front(), (TOutcome{true, 200, 1}));
    EXPECT_TRUE(log.contains(QStringLiteral("Connection check to %1/bv/bv.dll/EnumServices via 127.0.0.1:%2 succeeded")
                                 .arg(server.baseUrl())
                                 .arg(squid.state().port)));
}

class ConnCheckSlowCertificate : public ConnCheckTest, public Meshtide::Test::OverBothBackEnds {};

INSTANTIATE_TEST_SUITE_P(BackEnds, ConnCheckSlowCertificate, Meshtide::Test::BothBackEnds(),
                         Meshtide::Test::BackEndName);

TEST_P(ConnCheckSlowCertificate, ASlowCertificateHandlerStillHasItsAnswerUsed) {
    SharedPeer nginx(QStringLiteral("nginx-ca"));
    ASSERT_TRUE(nginx.isReady()) << qPrintable(nginx.error());
    SlowHandler slow;
    slow.fDelayMs = kSlowHandlerMs;
    slow.SetAcceptCertificates(true);
    THttpRequest::SetAuthenticationHandler(&slow);
    ASSERT_TRUE(checkOnce(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(nginx.state().port)),
                          TWebAddress(), kCheckTimeoutMs));
    // nginx has no EnumServices: its 404 proves it reachable over the HTTP
    // client's back-end; the network back-end reports it as an error.
    EXPECT_EQ(outcomes.front(), HttpClient() ? (TOutcome{true, 404, 1}) : (TOutcome{false, 203, 1}));
}

}  // namespace
