#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestManager.h"

#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/both_back_ends.h"
#include "tests/meshtide/support/request_probe.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_process.h"
#include "tests/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>
#include <utime.h>

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::RequestProbe;
using TestSupport::PeerProcess;

const QDateTime kInstant(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);

bool writeFile(const QString& path, const QByteArray& content, const QDateTime& modified = QDateTime()) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
    file.close();
    if (!modified.isValid()) return true;
    utimbuf times{time_t(modified.toSecsSinceEpoch()), time_t(modified.toSecsSinceEpoch())};
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class HttpRequestTest : public ::testing::Test {
protected:
    TestSupport::CoreApplication fApp;
    Meshtide::Test::TempUserHome fHome;
    QTemporaryDir fFolder;
};

// --- Conditional downloads against Python's http.server ---------------------

class HttpConditionalDownload : public HttpRequestTest, public Meshtide::Test::OverBothBackEnds {
protected:
    void SetUp() override {
        PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("/usr/bin/python3");
        launch.package = QStringLiteral("python3");
        launch.port = PeerProcess::freeLoopbackPort();
        launch.folder = fFolder.path();
        QDir().mkpath(served(QString()));
        launch.arguments = QStringList{"-m", "http.server", "--bind", "127.0.0.1", "--directory",
                                     served(QString()), QString::number(launch.port)};
        ASSERT_TRUE(fServer.start(launch)) << qPrintable(fServer.error());
        ASSERT_TRUE(fRequest.Initialize(TWebAddress()));
    }

    QString served(const QString& name) const { return fFolder.filePath("served/" + name); }
    QString local(const QString& name) const { return fFolder.filePath("local/" + name); }
    QUrl url(const QString& name) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(fServer.port()).arg(name));
    }

    PeerProcess fServer;
    THttpRequest fRequest;
};

TEST_P(HttpConditionalDownload, UnchangedFileIsKeptByteForByte) {
    ASSERT_TRUE(writeFile(served("data.bin"), "new content", kInstant));
    ASSERT_TRUE(writeFile(local("data.bin"), "old content", kInstant));
    RequestProbe probe(fRequest);
    ASSERT_TRUE(fRequest.SetUrl(url("data.bin"), THttpRequest::eGet));
    ASSERT_TRUE(fRequest.SubmitRequest(local("data.bin")));
    ASSERT_TRUE(probe.waitDone());
    EXPECT_FALSE(probe.fError);
    // The server answers 304 only to "If-Modified-Since" with the file's time.
    EXPECT_EQ(fRequest.GetResponseHeaders().statusCode(), 304);
    EXPECT_EQ(readFile(local("data.bin")), QByteArray("old content"));
    EXPECT_EQ(QFileInfo(local("data.bin")).lastModified().toUTC(), kInstant);
    EXPECT_FALSE(QFile::exists(local("data.bin.tmp")));
}

TEST_P(HttpConditionalDownload, NewerFileReplacesItThroughTmpAndKeepsItsOwnTime) {
    ASSERT_TRUE(writeFile(served("data.bin"), "new content", kInstant.addSecs(1)));
    ASSERT_TRUE(writeFile(local("data.bin"), "old content", kInstant));
    RequestProbe probe(fRequest);
    QByteArray duringDownload;
    QObject::connect(&fRequest, &THttpRequest::sigResponseHeaderReceived, [&](const QHttpResponseHeader&) {
        if (duringDownload.isEmpty()) {
            duringDownload = readFile(local("data.bin")) + "|" +
                             (QFile::exists(local("data.bin.tmp")) ? "tmp" : "no tmp");
        }
    });
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-2);
    ASSERT_TRUE(fRequest.SetUrl(url("data.bin"), THttpRequest::eGet));
    ASSERT_TRUE(fRequest.SubmitRequest(local("data.bin")));
    ASSERT_TRUE(probe.waitDone());
    EXPECT_FALSE(probe.fError);
    EXPECT_EQ(duringDownload, QByteArray("old content|tmp"));
    EXPECT_EQ(readFile(local("data.bin")), QByteArray("new content"));
    EXPECT_FALSE(QFile::exists(local("data.bin.tmp")));
    EXPECT_GE(QFileInfo(local("data.bin")).lastModified().toUTC(), started);
}

TEST_P(HttpConditionalDownload, FileInAMissingFolderIsWrittenThereAndStamped) {
    ASSERT_TRUE(writeFile(served("pic.png"), "picture", kInstant));
    RequestProbe probe(fRequest);
    ASSERT_TRUE(fRequest.SetUrl(url("pic.png"), THttpRequest::eGet));
    ASSERT_TRUE(fRequest.SubmitRequest(local("a/b/pic.png")));
    ASSERT_TRUE(probe.waitDone());
    EXPECT_FALSE(probe.fError);
    EXPECT_EQ(readFile(local("a/b/pic.png")), QByteArray("picture"));
    EXPECT_EQ(QFileInfo(local("a/b/pic.png")).lastModified().toUTC(), kInstant);
    EXPECT_EQ(fRequest.GetResponseFileName(), local("a/b/pic.png"));
}

TEST_P(HttpConditionalDownload, OnlyARequestWithoutAFileReportsArrivingBytes) {
    ASSERT_TRUE(writeFile(served("big.bin"), QByteArray(300000, 'x')));
    {
        RequestProbe probe(fRequest);
        ASSERT_TRUE(fRequest.SetUrl(url("big.bin"), THttpRequest::eGet));
        ASSERT_TRUE(fRequest.SubmitRequest(local("big.bin")));
        ASSERT_TRUE(probe.waitDone());
        EXPECT_EQ(probe.fReadyReads, 0);
        EXPECT_EQ(readFile(local("big.bin")).size(), 300000);
    }
    THttpRequest streaming;
    ASSERT_TRUE(streaming.Initialize(TWebAddress()));
    RequestProbe probe(streaming);
    ASSERT_TRUE(streaming.SetUrl(url("big.bin"), THttpRequest::eGet));
    ASSERT_TRUE(streaming.SubmitRequest(QString()));
    ASSERT_TRUE(probe.waitDone());
    EXPECT_FALSE(probe.fError);
    EXPECT_GE(probe.fReadyReads, 1);
    EXPECT_EQ(probe.fData + streaming.GetResponseData(), QByteArray(300000, 'x'));
}

TEST_P(HttpConditionalDownload, NotFoundIsAFailedRequestWithItsHeaderReadable) {
    RequestProbe probe(fRequest);
    ASSERT_TRUE(fRequest.SetUrl(url("missing.bin"), THttpRequest::eGet));
    ASSERT_TRUE(fRequest.SubmitRequest(local("missing.bin")));
    ASSERT_TRUE(probe.waitDone());
    if (HttpClient()) {
        // Every complete answer ends without a request error there.
        EXPECT_FALSE(probe.fError);
        EXPECT_EQ(fRequest.GetResponseError(), 0);
    } else {
        EXPECT_TRUE(probe.fError);
        EXPECT_EQ(fRequest.GetResponseError(), int(QNetworkReply::ContentNotFoundError));
        EXPECT_EQ(fRequest.GetResponseError(), 203);
    }
    const QHttpResponseHeader header = fRequest.GetResponseHeaders();
    EXPECT_TRUE(header.isValid());
    EXPECT_EQ(header.statusCode(), 404);
    EXPECT_EQ(header.majorVersion(), 1);
    EXPECT_FALSE(QFile::exists(local("missing.bin")));
    EXPECT_FALSE(QFile::exists(local("missing.bin.tmp")));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, HttpConditionalDownload, Meshtide::Test::BothBackEnds(),
                         Meshtide::Test::BackEndName);

// --- Life cycle --------------------------------------------------------------

class HttpLifecycle : public HttpRequestTest {
protected:
    FakeConferenceServer fServer;
    QUrl enumServices() const { return QUrl(fServer.baseUrl() + "/bv/bv.dll/EnumServices"); }
};

// Cancellation, which both back-ends must survive.
class HttpCancellation : public HttpLifecycle, public Meshtide::Test::OverBothBackEnds {};

INSTANTIATE_TEST_SUITE_P(BackEnds, HttpCancellation, Meshtide::Test::BothBackEnds(),
                         Meshtide::Test::BackEndName);

TEST_P(HttpCancellation, ShutdownInsideSigDoneEndsCleanly) {
    ASSERT_TRUE(fServer.start());
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    RequestProbe probe(request);
    probe.fOnDone = [&] { request.Shutdown(); };
    ASSERT_TRUE(request.SetUrl(enumServices(), THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(QString()));
    ASSERT_TRUE(probe.waitDone());
    TestSupport::spinFor(100);
    EXPECT_EQ(probe.fDone, 1);
    EXPECT_EQ(request.GetResponseError(), 500);
    EXPECT_TRUE(request.Initialize(TWebAddress()));
}

TEST_P(HttpCancellation, DeletingTheRequestInsideSigDoneEndsCleanly) {
    ASSERT_TRUE(fServer.start());
    auto* request = new THttpRequest;
    ASSERT_TRUE(request->Initialize(TWebAddress()));
    int done = 0;
    QObject::connect(request, &THttpRequest::sigDone, [&](bool) {
        ++done;
        delete request;
        request = nullptr;
    });
    ASSERT_TRUE(request->SetUrl(enumServices(), THttpRequest::eGet));
    ASSERT_TRUE(request->SubmitRequest(QString()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return done > 0; }, 15000));
    TestSupport::spinFor(100);
    EXPECT_EQ(done, 1);
}

TEST_P(HttpCancellation, ShutdownOfARunningRequestReportsNothing) {
    ASSERT_TRUE(fServer.start(QJsonObject{{"enum_services", QJsonObject{{"delay", 0.3}}}}));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    RequestProbe probe(request);
    ASSERT_TRUE(request.SetUrl(enumServices(), THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(QString()));
    request.Shutdown();
    TestSupport::spinFor(600);
    EXPECT_EQ(probe.fDone, 0);
}

TEST_P(HttpCancellation, BodyBrokenOffLeavesNoPartialFile) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n"
                          "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n" +
                          QByteArray(500, 'h'));
            socket->flush();
            socket->disconnectFromHost();
        });
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/file").arg(server.serverPort()));
    const QString fresh = fFolder.filePath("fresh.bin");
    const QString older = fFolder.filePath("older.bin");
    ASSERT_TRUE(writeFile(older, "older content", kInstant));

    for (const QString& target : {fresh, older}) {
        THttpRequest request;
        ASSERT_TRUE(request.Initialize(TWebAddress()));
        RequestProbe probe(request);
        ASSERT_TRUE(request.SetUrl(url, THttpRequest::eGet));
        ASSERT_TRUE(request.SubmitRequest(target));
        ASSERT_TRUE(probe.waitDone()) << qPrintable(target);
        EXPECT_TRUE(probe.fError) << qPrintable(target);
        EXPECT_FALSE(QFile::exists(target + ".tmp")) << qPrintable(target);
    }
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(readFile(older), QByteArray("older content"));
    EXPECT_EQ(QFileInfo(older).lastModified().toUTC(), kInstant);
}

TEST_F(HttpLifecycle, SecondInitializeKeepsTheFirstBackEnd) {
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress(QStringLiteral("127.0.0.1"), 3128)));
    EXPECT_FALSE(request.Initialize(TWebAddress(QStringLiteral("127.0.0.9"), 9)));
    quint16 port = 0;
    EXPECT_EQ(request.GetProxyAddress().GetAddress(port), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, 3128);
}

TEST_F(HttpLifecycle, SetUrlAcceptsHttpAndHttpsOnly) {
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    struct TCase {
        const char* url;
        bool accepted;
    } const cases[] = {{"ftp://127.0.0.1/x", false}, {"/relative/path", false}, {"", false},
                       {"http://127.0.0.1/x", true}, {"https://127.0.0.1/x", true},
                       {"file:///etc/passwd", false}};
    for (const TCase& c : cases) {
        EXPECT_EQ(request.SetUrl(QUrl(QString::fromLatin1(c.url)), THttpRequest::eGet), c.accepted)
            << c.url;
    }
}

TEST_F(HttpLifecycle, WithoutABackEndEveryOperationAnswersItsDefault) {
    THttpRequest request;
    EXPECT_EQ(request.GetResponseTotalLength(), THttpRequest::kUnknownLength);
    EXPECT_EQ(request.GetResponseError(), 500);
    EXPECT_EQ(request.GetResponseBytesReceived(), 0);
    EXPECT_FALSE(request.SetUrl(QUrl("http://127.0.0.1/"), THttpRequest::eGet));
    EXPECT_FALSE(request.SubmitRequest(QString()));
    EXPECT_FALSE(request.IsBusy());
    EXPECT_FALSE(request.GetResponseHeaders().isValid());
    EXPECT_TRUE(request.GetResponseData().isEmpty());
    EXPECT_TRUE(request.GetUrl().isEmpty());
    QList<QSslError> errors{QSslError(QSslError::CertificateExpired)};
    EXPECT_FALSE(request.GetResponseSslErrors(errors));
    EXPECT_EQ(errors.size(), 1);
    request.Shutdown();
}

TEST_F(HttpLifecycle, TheNetworkBackEndStaysSelected) {
    THttpRequest::DisableLib(4);
    THttpRequest::DisableLib(2);
    EXPECT_EQ(THttpRequest::GetLibType(), 8);
    EXPECT_FALSE(gHttpRequestManager.CheckLibType(1));
    EXPECT_TRUE(gHttpRequestManager.CheckLibType(8));
    THttpRequest::DisableLib(8);
    EXPECT_EQ(THttpRequest::GetLibType(), 8);
}

// --- Headers and secrets, seen by the fake conference server ------------------

class HttpHeadersOnTheWire : public HttpRequestTest {
protected:
    // The fields of the one request the server saw at this path.
    QJsonObject fieldsOf(const QString& path) {
        QJsonObject event;
        EXPECT_TRUE(fServer.waitForEvent(
            [&](const QJsonObject& e) {
                return e.value("event").toString() == "request" && e.value("path").toString() == path;
            },
            &event));
        return event.value("fields").toObject();
    }

    bool send(THttpRequest& request, const QString& path, const std::function<void()>& prepare) {
        RequestProbe probe(request);
        if (!request.SetUrl(QUrl(fServer.baseUrl() + path), THttpRequest::eGet)) return false;
        prepare();
        return request.SubmitRequest(QString()) && probe.waitDone();
    }

    FakeConferenceServer fServer;
};

TEST_F(HttpHeadersOnTheWire, AppendAndHeadersBeforeSetUrl) {
    ASSERT_TRUE(fServer.start());
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    request.SetHeader("X-Early", "dropped");
    ASSERT_TRUE(send(request, "/bv/bv.dll/EnumServices", [&] {
        request.SetHeader("X-Late", "sent");
        request.SetHeader("X-Pair", "a=1");
        request.AppendHeader("X-Pair", "b=2", ';');
        request.AppendHeader("X-Single", "b=2", ';');
        request.SetHeader("X-Gone", "x");
        request.RemoveHeader("X-Gone");
    }));
    const QJsonObject fields = fieldsOf("/bv/bv.dll/EnumServices");
    EXPECT_FALSE(fields.contains("X-Early"));
    EXPECT_EQ(fields.value("X-Late").toString(), "sent");
    EXPECT_EQ(fields.value("X-Pair").toString(), "a=1; b=2");
    EXPECT_EQ(fields.value("X-Single").toString(), "b=2");
    EXPECT_FALSE(fields.contains("X-Gone"));
}

TEST_F(HttpHeadersOnTheWire, ExistingResponseFileAsksWhetherItWasModified) {
    ASSERT_TRUE(fServer.start());
    const QString file = fFolder.filePath("services.txt");
    ASSERT_TRUE(writeFile(file, "cached", kInstant));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    RequestProbe probe(request);
    ASSERT_TRUE(request.SetUrl(QUrl(fServer.baseUrl() + "/bv/bv.dll/EnumServices"), THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(file));
    ASSERT_TRUE(probe.waitDone());
    EXPECT_EQ(fieldsOf("/bv/bv.dll/EnumServices").value("If-Modified-Since").toString(),
              "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST_F(HttpHeadersOnTheWire, DebugLinesHoldNoSecret) {
    const QString password = "Pw-in-the-url";
    const QString digest = "Digest-of-the-login";
    ASSERT_TRUE(fServer.start(QJsonObject{{"answers", QJsonArray{
        QJsonObject{{"path", "EnumServices"}, {"status", 401},
                    {"fields", QJsonObject{{"WWW-Authenticate", "Basic realm=\"Files\""}}}},
        QJsonObject{{"path", "Authenticate"}, {"status", 200},
                    {"fields", QJsonObject{{"Set-Cookie", "session=Cookie-from-server"}}}}}}}));
    ASSERT_TRUE(THttpRequest::fgAuthParamList.Add("127.0.0.1", "Files", "user", "Stored-basic-pw", false));

    TestSupport::QtMessageCapture capture;
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    // Challenged, answered from the stored credentials.
    ASSERT_TRUE(send(request, "/bv/bv.dll/EnumServices", [] {}));
    EXPECT_EQ(request.GetResponseError(), 0);
    {
        RequestProbe probe(request);
        QUrl url(fServer.baseUrl() + "/bv/bv.dll/Authenticate");
        url.setUserName("user");
        url.setPassword(password);
        ASSERT_TRUE(request.SetUrl(url, THttpRequest::eGet));
        request.SetHeader("Cookie", "session=Cookie-of-client");
        request.SetHeader("Authorization", "Basic c2VjcmV0OnNlY3JldA==");
        request.SetHeader("Proxy-Authorization", "Basic cHJveHk6cHJveHk=");
        ASSERT_TRUE(request.SubmitRequest(QString()));
        ASSERT_TRUE(probe.waitDone());
        request.GetResponseHeaders();
    }
    ASSERT_TRUE(send(request, "/bv/bv.dll/Login?u=user&n=nonce&d=" + digest, [] {}));
    request.GetResponseHeaders();
    // The collaboration user handle in a session path.
    const QString handle = "Handle-of-user";
    ASSERT_TRUE(send(request, "/bv/bv.dll/" + handle + "/@F/Put?t=s", [] {}));
    ASSERT_TRUE(send(request, "/bv/bv.dll/@F/Get?t=rsc", [] {}));

    const QStringList debug = capture.texts(QtDebugMsg);
    ASSERT_FALSE(debug.isEmpty());
    const QString all = debug.join('\n');
    EXPECT_TRUE(all.contains("THttpRequestQNetworkHelper::SubmitRequest("));
    EXPECT_TRUE(all.contains("/bv/bv.dll/*/@F/Put?t=s"));
    EXPECT_TRUE(all.contains("/bv/bv.dll/@F/Get?t=rsc"));
    EXPECT_TRUE(all.contains("/bv/bv.dll/EnumServices"));
    EXPECT_EQ(fServer.requestQueries("/" + handle + "/@F/Put"), QStringList{"t=s"});
    for (const QString& secret : {handle, password, digest, QString("Stored-basic-pw"), QString("Cookie-from-server"),
                                  QString("Cookie-of-client"), QString("c2VjcmV0OnNlY3JldA=="),
                                  QString("cHJveHk6cHJveHk="), QString("dXNlcjpTdG9yZWQtYmFzaWMtcHc=")}) {
        for (const QString& line : debug) EXPECT_FALSE(line.contains(secret)) << qPrintable(line);
    }
    // The server did get them: the masking is in the log only.
    EXPECT_EQ(fieldsOf("/bv/bv.dll/Authenticate").value("Cookie").toString(), "session=Cookie-of-client");
}

}  // namespace
