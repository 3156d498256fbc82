// The HTTP client's authentication, proxy and TLS paths against real peers
// (lighttpd, squid, tinyproxy, nginx, openssl s_server) and scripted ones.

#include "meshtide/bvutils/qhttp.h"
#include "tests/meshtide/support/log_lines.h"
#include "tests/meshtide/support/http_client_recorder.h"
#include "tests/meshtide/support/raw_http_peer.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/peer_recipes.h"
#include "tests/support/shared_peer.h"
#include "tests/support/nested_json.h"

#include <gtest/gtest.h>

#include <QAuthenticator>
#include <QFile>
#include <QJsonArray>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUuid>

using Meshtide::Test::HttpClientRecorder;
using Meshtide::Test::RawHttpPeer;
using TestSupport::SharedPeer;

namespace {

using Meshtide::Test::LinesOf;

// The log is read anew on each call, so a caller can poll with it while a peer is still writing.
// The filter is a plain substring match that keeps the order of the file, so a mark has to be long
// or delimited enough not to turn up in another case's lines.
QStringList linesWith(const QString& path, const QString& mark) {
    return LinesOf(path).filter(mark);
}

// A text of this case's own, to find its lines in a shared peer's log.
QString caseMark() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(12); }

// Gives credentials to every prompt of the client.
void answerPrompts(QHttp& http, const QString& user, const QString& password) {
    // The slots copy the user and password, because they run long after this function has returned
    // and its arguments may have been temporaries. Filling in the authenticator is the whole
    // answer to a prompt; a slot that leaves it as it was makes the client give up, as
    // NoChangeInThePromptEndsTheRequest shows.
    QObject::connect(&http, &QHttp::authenticationRequired,
                     [=](const QString&, quint16, QAuthenticator* authenticator) {
                         authenticator->setUser(user);
                         authenticator->setPassword(password);
                     });
    QObject::connect(&http, &QHttp::proxyAuthenticationRequired,
                     [=](const QNetworkProxy&, QAuthenticator* authenticator) {
                         authenticator->setUser(user);
                         authenticator->setPassword(password);
                     });
}

// The field comes without its line end, while each field in extra must bring its own CR LF, since
// Content-Length follows directly. The body counts 11 bytes, nine letters and two marks. On a
// connection that stays open the client has to skip exactly these before the next response, and
// the cases that compare the body would notice if they leaked into it.
QByteArray challenge(const QByteArray& status, const QByteArray& field, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + status + "\r\n" + field + "\r\n" + extra +
           "Content-Length: 11\r\n\r\nchallenge!!";
}

// The stated length matches the two bytes of the body, so the client can finish the response
// without waiting for the peer to close.
const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

class HttpClientPeerTest : public ::testing::Test {
protected:
    // The order of the members matters, for they are destroyed from the last to the first. The
    // application comes first so that it exists before the sockets and outlasts them, and the
    // recorder comes last because it refers to the client.
    TestSupport::CoreApplication app;
    RawHttpPeer peer;
    // A socket a case gives the client outlives the client.
    std::unique_ptr<QSslSocket> socket;
    QHttp http;
    HttpClientRecorder recorder{http};
};

// ---------------------------------------------------------------- authentication

class HttpClientLighttpdDigest : public HttpClientPeerTest {
protected:
    // A fatal failure in SetUp keeps the case body from running, so a server that did not come up
    // is reported with its own error text instead of as a failed request.
    void SetUp() override { ASSERT_TRUE(lighttpd.isReady()) << qPrintable(lighttpd.error()); }
    SharedPeer lighttpd{QStringLiteral("lighttpd-auth")};
};

TEST_F(HttpClientLighttpdDigest, CredentialsGivenInThePromptGetThe200) {
    answerPrompts(http, QString::fromLatin1(TestSupport::kFilesUser),
                  QString::fromLatin1(TestSupport::kFilesPassword));
    QString realm;
    QObject::connect(&http, &QHttp::authenticationRequired,
                     [&](const QString&, quint16, QAuthenticator* a) { realm = a->realm(); });
    http.setHost(QStringLiteral("127.0.0.1"), lighttpd.state().port);
    http.get(QStringLiteral("/digest/secret.txt"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(http.lastResponse().statusCode(), 200);
    // The comparison is exact, so bytes of the 401's own body would show up here as well.
    EXPECT_EQ(recorder.body, QByteArray("digest secret\n"));
    ASSERT_EQ(recorder.heads.size(), 1) << "the answered 401 is never announced";
    EXPECT_EQ(recorder.heads.first().statusCode(), 200);
}

TEST_F(HttpClientLighttpdDigest, NoChangeInThePromptEndsTheRequest) {
    int prompts = 0;
    // This slot counts and leaves the authenticator untouched, which the client takes as a
    // refusal. A count of one shows that it does not ask a second time for the same request.
    QObject::connect(&http, &QHttp::authenticationRequired,
                     [&](const QString&, quint16, QAuthenticator*) { ++prompts; });
    http.setHost(QStringLiteral("127.0.0.1"), lighttpd.state().port);
    http.get(QStringLiteral("/digest/secret.txt"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(http.error(), QHttp::AuthenticationRequiredError);
    EXPECT_EQ(http.errorString(), QStringLiteral("Authentication required"));
    EXPECT_TRUE(recorder.body.isEmpty());
}

TEST_F(HttpClientPeerTest, AChallengeSayingCloseIsAnsweredOverANewConnection) {
    // The outer array holds one script for each connection, in the order in which they are
    // accepted. The first script ends with a close after the challenge, so the repeated request
    // has to arrive on a second connection, whose bytes are then found in received(1).
    ASSERT_TRUE(peer.start(QJsonArray{
        QJsonArray{RawHttpPeer::readHead(),
                   RawHttpPeer::send(challenge("401 Unauthorized", "WWW-Authenticate: Basic realm=\"r\"",
                                               "Connection: close\r\n")),
                   RawHttpPeer::close()},
        QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk)}}));
    http.setHost(QStringLiteral("127.0.0.1"), peer.port());
    // The credentials are set ahead here, so no slot is needed to answer the challenge. They are
    // still held back until the server asks: the first request must go out without an
    // Authorization field.
    http.setUser(QStringLiteral("u"), QStringLiteral("p"));
    http.get(QStringLiteral("/closing"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_FALSE(peer.received(0).contains("Authorization:"));
    // Basic credentials are the base64 form of user, colon and password, so the expected text
    // follows from the u and p given above.
    EXPECT_TRUE(peer.received(1).contains("\r\nAuthorization: Basic dTpw\r\n")) << peer.received(1).constData();
    EXPECT_EQ(recorder.body, QByteArray("ok"));
    ASSERT_EQ(recorder.heads.size(), 1);
    EXPECT_EQ(recorder.heads.first().statusCode(), 200);
}

// The status is the part of the status line behind the version, and the field is a full header
// line without its line end, just as challenge() takes them.
struct TUnknownScheme {
    const char* status;
    const char* field;
};

class HttpClientUnknownScheme : public HttpClientPeerTest,
                                public ::testing::WithParamInterface<TUnknownScheme> {};

TEST_P(HttpClientUnknownScheme, EndsAsAnUnknownAuthenticationMethod) {
    // Each connection's script is an array inside the outer array. Braces around a single
    // QJsonArray can be taken as a copy of it instead of a list with one element, so arrayOfOne is
    // used where there is just one connection.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(), RawHttpPeer::send(challenge(GetParam().status, GetParam().field))})));
    // Credentials are on offer here so that their absence cannot be the reason for the failure.
    // The error code is the same as for an unanswered prompt, so it is the error string that tells
    // the two apart.
    answerPrompts(http, QStringLiteral("u"), QStringLiteral("p"));
    http.setHost(QStringLiteral("127.0.0.1"), peer.port());
    http.get(QStringLiteral("/bearer"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(http.error(), QHttp::AuthenticationRequiredError);
    EXPECT_EQ(http.errorString(), QStringLiteral("Unknown authentication method"));
    EXPECT_TRUE(recorder.heads.isEmpty());
}

// No proxy is set for the 407 row either; the peer itself sends that status. Both rows end with
// the same error code and text.
INSTANTIATE_TEST_SUITE_P(
    Challenges, HttpClientUnknownScheme,
    ::testing::Values(TUnknownScheme{"401 Unauthorized", "WWW-Authenticate: Bearer realm=\"x\""},
                      TUnknownScheme{"407 Proxy Authentication Required",
                                     "Proxy-Authenticate: Bearer realm=\"x\""}));

// ---------------------------------------------------------------- squid

class HttpClientSquid : public HttpClientPeerTest {
protected:
    // The scripted peer plays the origin behind squid and serves a single request. It has to be
    // started before setHost and originLines, because both use its port.
    void startOrigin() { ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{RawHttpPeer::readHead(), RawHttpPeer::send(kOk)}))); }

    // The access.log lines of this case's origin that squid let through.
    QStringList originLines(const SharedPeer& squid) const {
        // The origin's port singles out this case in a log that other cases share. The slash
        // behind it ends the number, so that port 4312 does not also match 43120. Squid logs the
        // rounds it answers with a challenge as denied, and these are dropped so that first()
        // gives the request that went through.
        QStringList served;
        for (const QString& line : linesWith(squid.state().folder + "/access.log",
                                             QStringLiteral("127.0.0.1:%1/").arg(peer.port()))) {
            if (!line.contains(QStringLiteral("_DENIED"))) served << line;
        }
        return served;
    }
};

TEST_F(HttpClientSquid, OfferingBasicAndNtlmIsAnsweredWithNtlm) {
    SharedPeer squid(QStringLiteral("squid-ntlm"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    startOrigin();
    http.setHost(QStringLiteral("127.0.0.1"), peer.port());
    // The proxy credentials are handed over together with the proxy, so this case connects no slot
    // for the prompt.
    http.setProxy(QStringLiteral("127.0.0.1"), squid.state().port, QStringLiteral("ntlmcaseuser"),
                  QStringLiteral("any-password"));
    http.get(QStringLiteral("/through-squid"));
    ASSERT_TRUE(recorder.waitForDone(1, 60000));
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(recorder.body, QByteArray("ok"));
    ASSERT_EQ(recorder.heads.size(), 1);
    // Squid writes its log in its own process, and the line may land after the client has reported
    // done. The log is therefore polled before its first line is read.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !originLines(squid).isEmpty(); }, 20000));
    // The user name in the log line shows that squid accepted the login, which the 200 from the
    // origin alone would not tell.
    EXPECT_TRUE(originLines(squid).first().contains(QStringLiteral("ntlmcaseuser")))
        << qPrintable(originLines(squid).first());
}

TEST_F(HttpClientSquid, DigestFileAuthIsAnsweredWithDigest) {
    SharedPeer squid(QStringLiteral("squid-digest"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    startOrigin();
    http.setHost(QStringLiteral("127.0.0.1"), peer.port());
    http.setProxy(QStringLiteral("127.0.0.1"), squid.state().port);
    // Here setProxy gets no credentials, so they have to come from the slot for the proxy prompt.
    answerPrompts(http, QString::fromLatin1(TestSupport::kSquidUser),
                  QString::fromLatin1(TestSupport::kSquidPassword));
    http.get(QStringLiteral("/digest-proxy"));
    ASSERT_TRUE(recorder.waitForDone(1, 60000));
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(recorder.body, QByteArray("ok"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !originLines(squid).isEmpty(); }, 20000));
    EXPECT_TRUE(originLines(squid).first().contains(QString::fromLatin1(TestSupport::kSquidUser)));
}

// ---------------------------------------------------------------- proxies

TEST_F(HttpClientPeerTest, ARecordingProxyGetsTheAbsoluteUrlAndThenTheProxyCredentials) {
    // One script with two rounds of reading and sending means that the answer to the challenge
    // must come over the same connection. The check for one connection below confirms it.
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(),
        RawHttpPeer::send(challenge("407 Proxy Authentication Required",
                                    "Proxy-Authenticate: Basic realm=\"rec\"")),
        RawHttpPeer::readHead(), RawHttpPeer::send(kOk)})));
    answerPrompts(http, QStringLiteral("pu"), QStringLiteral("pp"));
    // Nothing has to listen on port 8081, because the client connects to the proxy alone. The port
    // is there to be found again in the absolute URL that the proxy is sent.
    http.setHost(QStringLiteral("127.0.0.1"), 8081);
    http.setProxy(QStringLiteral("127.0.0.1"), peer.port());
    http.get(QStringLiteral("/a?b"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    const QByteArray raw = peer.received(0);
    // The search starts at offset 4, just behind the first request's own "GET ", and so finds the
    // start of the second one. If there is no second request the result is -1, and the assertion
    // stops the case before left() and mid() cut the recording at a wrong place.
    const int second = raw.indexOf("GET ", 4);
    ASSERT_GT(second, 0) << raw.constData();
    const QByteArray first = raw.left(second);
    const QByteArray again = raw.mid(second);
    for (const QByteArray& request : {first, again}) {
        EXPECT_TRUE(request.startsWith("GET http://127.0.0.1:8081/a?b HTTP/1.1\r\n")) << request.constData();
        EXPECT_TRUE(request.contains("\r\nProxy-Connection: keep-alive\r\n"));
    }
    // The first request has to go out bare: the credentials are sent in reply to the challenge and
    // not ahead of it.
    EXPECT_FALSE(first.contains("Proxy-Authorization"));
    EXPECT_TRUE(again.contains("\r\nProxy-Authorization: Basic " + QByteArray("pu:pp").toBase64() + "\r\n"))
        << again.constData();
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(recorder.body, QByteArray("ok"));
    ASSERT_EQ(recorder.heads.size(), 1);
    EXPECT_EQ(recorder.heads.first().statusCode(), 200);
}

TEST_F(HttpClientPeerTest, AProxyChallengeTheSlotLeavesEndsTheRequest) {
    ASSERT_TRUE(peer.start(TestSupport::arrayOfOne(QJsonArray{
        RawHttpPeer::readHead(),
        RawHttpPeer::send(challenge("407 Proxy Authentication Required",
                                    "Proxy-Authenticate: Basic realm=\"rec\""))})));
    int prompts = 0;
    // The slot leaves the authenticator as it is, so the script needs no second round. The check
    // on the port shows that the prompt names the proxy and not the host on 8081.
    QObject::connect(&http, &QHttp::proxyAuthenticationRequired,
                     [&](const QNetworkProxy& proxy, QAuthenticator*) {
                         ++prompts;
                         EXPECT_EQ(proxy.port(), peer.port());
                     });
    http.setHost(QStringLiteral("127.0.0.1"), 8081);
    http.setProxy(QStringLiteral("127.0.0.1"), peer.port());
    http.get(QStringLiteral("/refused"));
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_EQ(prompts, 1);
    // The proxy has an error code and text of its own, apart from those for an origin's 401 that
    // was left unanswered.
    EXPECT_EQ(http.error(), QHttp::ProxyAuthenticationRequiredError);
    EXPECT_EQ(http.errorString(), QStringLiteral("Proxy authentication required"));
    EXPECT_TRUE(recorder.heads.isEmpty());
}

// ---------------------------------------------------------------- TLS

// A TLS socket that trusts the test CA of a peer's folder.
std::unique_ptr<QSslSocket> socketTrusting(const QString& caPath) {
    auto socket = std::make_unique<QSslSocket>();
    // This is a copy of the socket's configuration, so a change to it has no effect until it is
    // set again below. The default configuration that other sockets start from stays as it was.
    QSslConfiguration configuration = socket->sslConfiguration();
    // The test CA is added to the list the socket already has. If the file cannot be read,
    // fromPath gives an empty list and the failure appears later, in the handshake.
    configuration.setCaCertificates(configuration.caCertificates() +
                                    QSslCertificate::fromPath(caPath));
    socket->setSslConfiguration(configuration);
    return socket;
}

class HttpClientNginx : public HttpClientPeerTest {
protected:
    void SetUp() override { ASSERT_TRUE(nginx.isReady()) << qPrintable(nginx.error()); }
    QStringList nginxLines(const QString& mark) const {
        return linesWith(nginx.state().folder + "/access.log", mark);
    }
    SharedPeer nginx{QStringLiteral("nginx-ca")};
};

TEST_F(HttpClientNginx, TwoHttpsRequestsShareOneConnection) {
    socket = socketTrusting(nginx.state().folder + "/ca.pem");
    // The mark travels in the query, where it does not change which file is served but does appear
    // in the access log. That is how the case finds its own lines among those of other cases.
    const QString mark = caseMark();
    // The socket is handed over before the requests are queued, so that it is the one that makes
    // the connection. The client gets a plain pointer; the fixture keeps the ownership.
    http.setSocket(socket.get());
    http.setHost(QStringLiteral("127.0.0.1"), QHttp::ConnectionModeHttps, nginx.state().port);
    http.get(QStringLiteral("/hello.txt?one=") + mark);
    http.get(QStringLiteral("/hello.txt?two=") + mark);
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    // The recorder collects the bodies of both requests one behind the other, hence the same text
    // twice.
    EXPECT_EQ(recorder.body, QByteArray("hello over tls\nhello over tls\n"));
    // The wait is for exactly two lines, since nginx may log the second request after the client
    // is done.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return nginxLines(mark).size() == 2; }, 20000));
    // The second column of each line is the connection. Equal values in both lines mean that the
    // second request did not open a new one.
    const QStringList lines = nginxLines(mark);
    // "<address> <connection> <request> <status>"
    EXPECT_EQ(lines.at(0).section(' ', 1, 1), lines.at(1).section(' ', 1, 1)) << qPrintable(lines.join('\n'));
    // The queue has already run dry once, so the close starts a new run with a done signal of its
    // own. That is why the wait below asks for the second one.
    http.close();
    ASSERT_TRUE(recorder.waitForDone(2));
}

TEST_F(HttpClientNginx, HttpsThroughTinyproxyTunnelsAndKeepsThePath) {
    SharedPeer tinyproxy(QStringLiteral("tinyproxy"));
    ASSERT_TRUE(tinyproxy.isReady()) << qPrintable(tinyproxy.error());
    socket = socketTrusting(nginx.state().folder + "/ca.pem");
    const QString mark = caseMark();
    http.setSocket(socket.get());
    // With an HTTPS host the client asks the proxy for a tunnel by CONNECT instead of sending it
    // an absolute URL. The TLS session still ends at nginx, so the socket needs nginx's CA and
    // nothing for the proxy.
    http.setProxy(QStringLiteral("127.0.0.1"), tinyproxy.state().port);
    http.setHost(QStringLiteral("127.0.0.1"), QHttp::ConnectionModeHttps, nginx.state().port);
    http.get(QStringLiteral("/hello.txt?tunnel=") + mark);
    ASSERT_TRUE(recorder.waitForDone());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(recorder.body, QByteArray("hello over tls\n"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !nginxLines(mark).isEmpty(); }, 20000));
    // The request reaches nginx with the bare path, not with the absolute URL that a plain HTTP
    // proxy gets.
    EXPECT_TRUE(nginxLines(mark).first().contains(
        QStringLiteral(" GET /hello.txt?tunnel=%1 HTTP/1.1 200").arg(mark)))
        << qPrintable(nginxLines(mark).first());
    // The proxy's own log shows that the request took the tunnel; nginx would answer a direct
    // connection in the same way.
    EXPECT_FALSE(linesWith(tinyproxy.state().folder + "/tinyproxy.log",
                           QStringLiteral("CONNECT 127.0.0.1:%1").arg(nginx.state().port))
                     .isEmpty());
}

// openssl s_server with a certificate of a CA the client does not trust.
class HttpClientUntrusted : public HttpClientPeerTest {
protected:
    void SetUp() override {
        TestSupport::CertificateMaker maker(dir.path());
        ASSERT_TRUE(maker.makeCa(QStringLiteral("Untrusted Test CA")));
        // The certificate names the address the client connects to, so the host check has nothing
        // to object to and the unknown CA is what remains to be reported.
        ASSERT_TRUE(maker.makeServer(QStringLiteral("server"), QStringLiteral("127.0.0.1"),
                                     {QStringLiteral("IP:127.0.0.1")}));
        TestSupport::PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("openssl");
        launch.package = QStringLiteral("openssl");
        launch.folder = dir.path();
        // The port is picked before the launch because it is needed twice: in the server's
        // argument list and in the launch data.
        launch.port = TestSupport::PeerProcess::freeLoopbackPort();
        // The -www option makes s_server answer a GET with a status page, which gives the cases a
        // 200 and a body without a file to serve.
        launch.arguments = QStringList{QStringLiteral("s_server"), QStringLiteral("-accept"),
                            QStringLiteral("127.0.0.1:%1").arg(launch.port), QStringLiteral("-cert"),
                            maker.path(QStringLiteral("server.pem")), QStringLiteral("-key"),
                            maker.path(QStringLiteral("server.key")), QStringLiteral("-www")};
        ASSERT_TRUE(server.start(launch)) << qPrintable(server.error());
    }

    // The folder is declared before the server and so is destroyed after it, which keeps the
    // certificate and key in place while the process runs.
    QTemporaryDir dir;
    TestSupport::PeerProcess server;
};

TEST_F(HttpClientUntrusted, IgnoringTheErrorsInTheSlotLetsTheRequestOn) {
    QList<QSslError> seen;
    // The errors must be ignored while the signal is being delivered, for the handshake goes on or
    // fails as soon as the slot returns.
    QObject::connect(&http, &QHttp::sslErrors, [&](const QList<QSslError>& errors) {
        seen = errors;
        http.ignoreSslErrors();
    });
    http.setHost(QStringLiteral("127.0.0.1"), QHttp::ConnectionModeHttps, server.port());
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    // This shows that the slot was really called, and that the success below is not due to a
    // certificate the client accepted anyway.
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_FALSE(recorder.doneError) << http.errorString().toStdString();
    EXPECT_EQ(http.lastResponse().statusCode(), 200);
    // The text of the status page depends on the openssl in use, so it is just checked for being
    // there.
    EXPECT_FALSE(recorder.body.isEmpty());
}

TEST_F(HttpClientUntrusted, WithoutIgnoringTheRequestFails) {
    int reports = 0;
    QObject::connect(&http, &QHttp::sslErrors, [&](const QList<QSslError>&) { ++reports; });
    http.setHost(QStringLiteral("127.0.0.1"), QHttp::ConnectionModeHttps, server.port());
    http.get(QStringLiteral("/"));
    ASSERT_TRUE(recorder.waitForDone());
    // Qt's OpenSSL back-end may report one handshake's errors twice.
    EXPECT_GE(reports, 1);
    EXPECT_TRUE(recorder.doneError);
    // A refused certificate has no error code of its own; it ends as the general failure with the
    // general text.
    EXPECT_EQ(http.error(), QHttp::UnknownError);
    EXPECT_EQ(http.errorString(), QStringLiteral("HTTP request failed"));
    EXPECT_TRUE(recorder.heads.isEmpty());
}

}  // namespace
