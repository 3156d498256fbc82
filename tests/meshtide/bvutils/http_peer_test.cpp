#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/HttpRequestManager.h"
#include "meshtide/bvutils/Settings.h"

#include "tests/meshtide/support/log_lines.h"
#include "tests/meshtide/support/both_back_ends.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/request_probe.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peer_recipes.h"
#include "tests/support/shared_peer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

using Meshtide::Test::FakeConferenceServer;
using Meshtide::Test::RequestProbe;
using Meshtide::Test::ScriptedHandler;
using TestSupport::SharedPeer;

using Meshtide::Test::LinesOf;

class PeerTest : public ::testing::Test {
protected:
    ~PeerTest() override { THttpRequest::SetAuthenticationHandler(nullptr); }

    // Runs one GET to the end: sigDone's error.
    bool get(THttpRequest& request, const QUrl& url, RequestProbe* probe = nullptr,
             const QString& file = QString()) {
        RequestProbe own(request);
        RequestProbe& p = probe ? *probe : own;
        EXPECT_TRUE(request.SetUrl(url, THttpRequest::eGet)) << qPrintable(url.toString());
        EXPECT_TRUE(request.SubmitRequest(file));
        EXPECT_TRUE(p.waitDone(30000));
        return p.fError;
    }

    TestSupport::CoreApplication fApp;
    Meshtide::Test::TempUserHome fHome;
};

// --- Cache avoidance through squid --------------------------------------------

class HttpCacheAvoidance : public PeerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(fSquid.isReady()) << qPrintable(fSquid.error());
        ASSERT_TRUE(fServer.start());
        // Read by the request manager when it starts.
        TSettings settings;
        settings.BeginGroup(TSettings::ksNetwork);
        settings.SetValue(TSettings::ksEnableProxyCacheAvoidance, 1);
    }

    TWebAddress squidAddress() const {
        return TWebAddress(QStringLiteral("127.0.0.1"), fSquid.state().port);
    }
    // This case's lines of squid's log: those naming its server's port.
    QStringList squidLines() const {
        QStringList mine;
        const QString origin = QStringLiteral("127.0.0.1:%1/").arg(fServer.port());
        for (const QString& line : LinesOf(fSquid.state().folder + "/access.log")) {
            if (line.contains(origin)) mine << line;
        }
        return mine;
    }
    QUrl at(const QString& path) const { return QUrl(fServer.baseUrl() + path); }

    SharedPeer fSquid{QStringLiteral("squid")};
    FakeConferenceServer fServer;
};

TEST_F(HttpCacheAvoidance, FreshValueOnServicePathsAndQueriesOnTheWire) {
    THttpRequest viaSquid;
    ASSERT_TRUE(viaSquid.Initialize(squidAddress()));
    for (const char* path : {"/bv/bv.dll/EnumServices", "/bv/bv.dll/EnumServices", "/x?a=1", "/x"}) {
        get(viaSquid, at(path));
    }
    THttpRequest direct;
    ASSERT_TRUE(direct.Initialize(TWebAddress()));
    EXPECT_FALSE(get(direct, at("/bv/bv.dll/EnumServices?direct=1")));
    EXPECT_FALSE(direct.GetUrl().toString().contains("pCa="));

    QStringList lines;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return (lines = squidLines()).size() >= 4; }, 10000))
        << qPrintable(lines.join('\n'));
    ASSERT_EQ(lines.size(), 4) << qPrintable(lines.join('\n'));
    const QRegularExpression value(QStringLiteral("pCa=([A-Za-z0-9+/]{22})(\\s|&|$)"));
    const QString first = value.match(lines[0]).captured(1);
    const QString second = value.match(lines[1]).captured(1);
    EXPECT_TRUE(lines[0].contains("/bv/bv.dll/EnumServices?pCa=")) << qPrintable(lines[0]);
    EXPECT_EQ(first.size(), 22) << qPrintable(lines[0]);
    EXPECT_EQ(second.size(), 22) << qPrintable(lines[1]);
    EXPECT_NE(first, second);
    EXPECT_TRUE(lines[2].contains(QRegularExpression("/x\\?a=1&pCa=[A-Za-z0-9+/]{22}"))) << qPrintable(lines[2]);
    EXPECT_FALSE(lines[3].contains("pCa")) << qPrintable(lines[3]);
    EXPECT_FALSE(lines.join('\n').contains("direct=1"));
}

TEST_F(HttpCacheAvoidance, LaterRequestWithoutAProxyDoesNotPassSquid) {
    {
        THttpRequest viaSquid;
        ASSERT_TRUE(viaSquid.Initialize(squidAddress()));
        get(viaSquid, at("/bv/bv.dll/EnumServices?first=1"));
    }
    THttpRequest direct;
    ASSERT_TRUE(direct.Initialize(TWebAddress()));
    EXPECT_FALSE(get(direct, at("/bv/bv.dll/EnumServices?second=1")));
    ASSERT_TRUE(fServer.waitForEvent([](const QJsonObject& e) {
        return e.value("query").toArray().contains(QJsonArray{"second", "1"});
    }));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !squidLines().isEmpty(); }, 10000));
    EXPECT_TRUE(squidLines().join('\n').contains("first=1"));
    EXPECT_FALSE(squidLines().join('\n').contains("second=1"));
}

// --- HttpCertificates, against nginx on 127.0.0.1 and 127.0.0.2 --------------------

class HttpCertificates : public PeerTest, public Meshtide::Test::OverBothBackEnds {
protected:
    void SetUp() override { ASSERT_TRUE(fNginx.isReady()) << qPrintable(fNginx.error()); }

    QUrl at(const char* host) const {
        return QUrl(QStringLiteral("https://%1:%2/hello.txt").arg(host).arg(fNginx.state().port));
    }
    QSslCertificate certificate() const {
        return QSslCertificate::fromPath(fNginx.state().folder + "/server.pem").value(0);
    }
    // The connection numbers nginx logged for this case's requests.
    QStringList connections(const QString& marker) const {
        QStringList numbers;
        for (const QString& line : LinesOf(fNginx.state().folder + "/access.log")) {
            if (line.contains(marker)) numbers << line.section(' ', 1, 1);
        }
        return numbers;
    }

    SharedPeer fNginx{QStringLiteral("nginx-tls")};
    ScriptedHandler fHandler;
};

INSTANTIATE_TEST_SUITE_P(BackEnds, HttpCertificates, Meshtide::Test::BothBackEnds(),
                         Meshtide::Test::BackEndName);

TEST_P(HttpCertificates, AcceptedOnceForItsHostAndErrors) {
    fHandler.SetAcceptCertificates(true);
    THttpRequest::SetAuthenticationHandler(&fHandler);
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    RequestProbe probe(request);
    QObject::connect(&request, &THttpRequest::sigStopTimeoutForUserPrompt,
                     [this] { fHandler.Note("stop timeout"); });
    // The process id too: the back-ends' cases run at once and share the peer.
    const QString marker = QStringLiteral("%1-%2-").arg(QDateTime::currentMSecsSinceEpoch())
                               .arg(QCoreApplication::applicationPid());
    QUrl first = at("127.0.0.1");
    first.setQuery("case=" + marker);
    EXPECT_FALSE(get(request, first, &probe));
    EXPECT_EQ(probe.fData, QByteArray("hello over tls\n"));

    const auto questions = fHandler.CertificateQuestions();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(fHandler.Events(), (QStringList{"stop timeout",
                                              QString("certificate %1").arg(int(questions[0].fError))}));
    EXPECT_EQ(questions[0].fError, QSslError::SelfSignedCertificate);
    EXPECT_EQ(questions[0].fIssuer, QString::fromLatin1(TestSupport::kTlsOrganisation));
    EXPECT_EQ(questions[0].fSubject, "127.0.0.1");
    EXPECT_EQ(questions[0].fValidFrom, certificate().effectiveDate().date().toString(Qt::TextDate));
    EXPECT_EQ(questions[0].fValidTo, certificate().expiryDate().date().toString(Qt::TextDate));

    // A new handshake to the same host asks nothing.
    EXPECT_FALSE(get(request, first));
    EXPECT_EQ(fHandler.CertificateQuestions().size(), 1);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return connections(marker).size() == 2; }, 10000));
    EXPECT_NE(connections(marker)[0], connections(marker)[1]);

    // Another host with the same certificate asks again.
    EXPECT_FALSE(get(request, at("127.0.0.2")));
    EXPECT_GT(fHandler.CertificateQuestions().size(), 1);
}

TEST_P(HttpCertificates, RefusedOrUnaskedTheRequestFailsWithTheReport) {
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    EXPECT_TRUE(get(request, at("127.0.0.1")));
    QList<QSslError> errors;
    ASSERT_TRUE(request.GetResponseSslErrors(errors));
    EXPECT_EQ(errors.value(0).error(), QSslError::SelfSignedCertificate);

    THttpRequest::SetAuthenticationHandler(&fHandler);
    EXPECT_TRUE(get(request, at("127.0.0.1")));
    EXPECT_EQ(fHandler.CertificateQuestions().size(), 1);
    EXPECT_TRUE(get(request, at("127.0.0.1")));
    EXPECT_EQ(fHandler.CertificateQuestions().size(), 2);
}

// --- HttpCredentials against lighttpd and squid ----------------------------------------

class HttpCredentials : public PeerTest {
protected:
    void SetUp() override { ASSERT_TRUE(fFiles.isReady()) << qPrintable(fFiles.error()); }

    QUrl at(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(fFiles.state().port).arg(path));
    }

    SharedPeer fFiles{QStringLiteral("lighttpd-auth")};
    ScriptedHandler fHandler;
};

TEST_F(HttpCredentials, PromptIsAnsweredFromTheStoredEntryWithoutAsking) {
    ASSERT_TRUE(THttpRequest::fgAuthParamList.Add("127.0.0.1", "FILES", TestSupport::kFilesUser,
                                                  TestSupport::kFilesPassword, false));
    THttpRequest::SetAuthenticationHandler(&fHandler);
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    for (const char* path : {"/basic/secret.txt", "/digest/secret.txt"}) {
        RequestProbe probe(request);
        EXPECT_FALSE(get(request, at(path), &probe))
            << path << " " << request.GetResponseError() << qPrintable(request.GetResponseHeaders().toString());
        EXPECT_TRUE(probe.fData.endsWith("secret\n")) << path;
    }
    EXPECT_TRUE(fHandler.CredentialQuestions().isEmpty());
}

TEST_F(HttpCredentials, WorkerThreadGetsItsOwnNetworkAccessManagerAndItsPromptsAnswered) {
    ASSERT_TRUE(THttpRequest::fgAuthParamList.Add("127.0.0.1", "files", TestSupport::kFilesUser,
                                                  TestSupport::kFilesPassword, false));
    QNetworkAccessManager* mainManager = gHttpRequestManager.GetNam();
    QPointer<QNetworkAccessManager> workerManager;
    bool distinct = false;
    bool failed = true;
    QByteArray body;
    const QUrl url = at("/digest/secret.txt");
    std::unique_ptr<QThread> worker(QThread::create([&] {
        THttpRequest request;
        request.Initialize(TWebAddress());
        RequestProbe probe(request);
        request.SetUrl(url, THttpRequest::eGet);
        request.SubmitRequest(QString());
        probe.waitDone(30000);
        failed = probe.fError;
        body = probe.fData;
        workerManager = gHttpRequestManager.GetNam();
        distinct = workerManager && workerManager.data() != mainManager;
    }));
    worker->start();
    // isFinished() turns true while finished() is still being emitted: wait
    // for the thread's real end.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return worker->isFinished(); }, 40000));
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_FALSE(failed);
    EXPECT_EQ(body, QByteArray("digest secret\n"));
    EXPECT_TRUE(distinct);
    // Dropped as the thread ended.
    EXPECT_TRUE(workerManager.isNull());
    worker.reset();
}

TEST_F(HttpCredentials, WithoutAnEntryOrAHandlerTheRequestFails) {
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    EXPECT_TRUE(get(request, at("/basic/secret.txt")));
    EXPECT_EQ(request.GetResponseError(), int(QNetworkReply::AuthenticationRequiredError));

    THttpRequest::SetAuthenticationHandler(&fHandler);
    fHandler.SetCredentials(TestSupport::kFilesUser, TestSupport::kFilesPassword);
    THttpRequest second;
    ASSERT_TRUE(second.Initialize(TWebAddress()));
    EXPECT_FALSE(get(second, at("/digest/secret.txt")));
    EXPECT_EQ(fHandler.CredentialQuestions(), QStringList{"Files"});
}

TEST_F(HttpCredentials, ProxyPromptIsAnsweredFromAProxyEntry) {
    SharedPeer squid(QStringLiteral("squid-auth"));
    ASSERT_TRUE(squid.isReady()) << qPrintable(squid.error());
    FakeConferenceServer server;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(THttpRequest::fgAuthParamList.Add("127.0.0.1", "Proxy", TestSupport::kSquidUser,
                                                  TestSupport::kSquidPassword, true));
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress(QStringLiteral("127.0.0.1"), squid.state().port)));
    EXPECT_FALSE(get(request, QUrl(server.baseUrl() + "/bv/bv.dll/EnumServices")))
        << request.GetResponseError();
    EXPECT_EQ(request.GetResponseHeaders().statusCode(), 200);
}

// --- Cancelling a slow download --------------------------------------------------

class HttpSlowDownload : public PeerTest, public Meshtide::Test::OverBothBackEnds {};

INSTANTIATE_TEST_SUITE_P(BackEnds, HttpSlowDownload, Meshtide::Test::BothBackEnds(),
                         Meshtide::Test::BackEndName);

TEST_P(HttpSlowDownload, CancelDuringASlowDownloadEndsOnceAndLeavesNoFile) {
    SharedPeer nginx(QStringLiteral("nginx-slow"));
    ASSERT_TRUE(nginx.isReady()) << qPrintable(nginx.error());
    QTemporaryDir folder;
    const QString file = folder.filePath("big.bin");
    THttpRequest request;
    ASSERT_TRUE(request.Initialize(TWebAddress()));
    RequestProbe probe(request);
    bool cancelled = false;
    QObject::connect(&request, &THttpRequest::sigDataReadProgress, [&](qint64 done, qint64) {
        if (done > 0 && !cancelled) {
            cancelled = true;
            request.CancelRequest();
        }
    });
    ASSERT_TRUE(request.SetUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/big.bin").arg(nginx.state().port)),
                               THttpRequest::eGet));
    ASSERT_TRUE(request.SubmitRequest(file));
    ASSERT_TRUE(probe.waitDone(30000));
    TestSupport::spinFor(200);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(probe.fDone, 1);
    EXPECT_TRUE(probe.fError);
    EXPECT_EQ(request.GetResponseError(),
              HttpClient() ? int(QHttp::Aborted) : int(QNetworkReply::OperationCanceledError));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + ".tmp"));
}

}  // namespace
