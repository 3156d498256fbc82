// The emergency address verification against a stand-in of the service on
// loopback (a Python http.server of the tests): the question, the session
// request, the browser address, the status stream, errors and restarts.
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/utils/system_info.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/peer_process.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/external_service_verification.h"

namespace {

using TestSupport::PeerProcess;
using Utils::ExternalServiceVerification;
using PondrelTest::MessageBoxAnswerer;
using State = ExternalServiceVerification::State;

constexpr int kRetryMs = 300;

// One answer of the service: the pieces it writes, its status and framing.
QJsonObject reply(const QStringList& pieces, int status = 200, const char* framing = "length") {
    QJsonObject answer{{"pieces", QJsonArray::fromStringList(pieces)}, {"status", status}};
    if (QLatin1String(framing) == QLatin1String("chunked")) answer["chunked"] = true;
    if (QLatin1String(framing) == QLatin1String("close")) answer["close"] = true;
    return answer;
}

QString session(const QString& redirect, const QString& status) {
    QJsonObject object{{"redirect_url", redirect}, {"token", "t0ken-xyz"}};
    if (!status.isNull()) object["status_url"] = status;
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

class VerificationTest : public ::testing::Test {
protected:
    VerificationTest() {
        ExternalServiceVerification::setStatusRetryDelay(kRetryMs);
        Utils::Browser::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        port = PeerProcess::freeLoopbackPort();
    }
    ~VerificationTest() override {
        helper.reset();
        Utils::Browser::setOpener({});
        service.stop();
    }

    QString address(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)); }
    // Starts the service with these answers per path; fails the case naming
    // python3 when it cannot start.
    bool serve(const QJsonObject& routes, const QJsonObject& tls = {}) {
        const QString folder = service.folder();
        record = folder + QStringLiteral("/requests.jsonl");
        QJsonObject config{{"routes", routes}};
        if (!tls.isEmpty()) config["tls"] = tls;
        QFile file(folder + QStringLiteral("/service.json"));
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(QJsonDocument(config).toJson());
        file.close();
        PeerProcess::TLaunch launch;
        launch.program = QStringLiteral("python3");
        launch.package = QStringLiteral("python3");
        launch.arguments = QStringList{QStringLiteral(PONDREL_VERIFICATION_SERVICE), file.fileName(),
                                       QString::number(port), record};
        launch.port = port;
        const bool started = service.start(launch);
        EXPECT_TRUE(started) << service.error().toStdString();
        return started;
    }
    // The requests the service saw, in order.
    QList<QJsonObject> requests() const {
        QList<QJsonObject> seen;
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly)) return seen;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty()) seen << QJsonDocument::fromJson(line).object();
        return seen;
    }
    int requestsTo(const char* path) const {
        int count = 0;
        for (const QJsonObject& request : requests())
            count += request.value("path").toString().startsWith(QLatin1String(path));
        return count;
    }
    // A helper for the service, its credentials "user1" and "s&cret".
    void makeHelper(bool newFormat = true) {
        helper = std::make_unique<ExternalServiceVerification>();
        helper->setUrl(address("/session"));
        helper->setCredentials(QStringLiteral("user1"), QStringLiteral("s&cret"));
        helper->setUseNewUrlFormat(newFormat);
        succeeded = std::make_unique<QSignalSpy>(helper.get(), &ExternalServiceVerification::verificationSuccessful);
        failed = std::make_unique<QSignalSpy>(helper.get(), &ExternalServiceVerification::verificationFailed);
    }
    // Asks, says Yes, and leaves the waiting window open.
    bool startAndAccept() {
        const int before = boxes.count();
        boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Yes), MessageBoxAnswerer::leaveOpen()});
        helper->start();
        return TestSupport::spinUntil([&] { return boxes.count() == before + 2; });
    }
    bool waitingShown() const { return boxes.count() >= 2 && boxes.last().box; }
    // Nothing more may arrive in this time.
    static void spinFor(int ms) { TestSupport::spinFor(ms); }
    static QStringList buttonTexts(Dialogs::MessageWindow* box) {
        QStringList texts;
        for (QPushButton* button : box->findChildren<QPushButton*>()) texts << button->text();
        return texts;
    }

    // The answerer watches the application's windows: the application first.
    const bool appReady = (TestSupport::EnsureGuiApplication(), true);
    Ovra::Test::LogCapture log;
    MessageBoxAnswerer boxes;
    PeerProcess service{QStringLiteral("verification_service")};
    quint16 port = 0;
    QString record;
    QList<QUrl> opened;
    std::unique_ptr<ExternalServiceVerification> helper;
    std::unique_ptr<QSignalSpy> succeeded;
    std::unique_ptr<QSignalSpy> failed;
};

TEST_F(VerificationTest, WithoutAnAddressNothingIsAskedOrSent) {
    helper = std::make_unique<ExternalServiceVerification>();
    QSignalSpy failures(helper.get(), SIGNAL(verificationFailed()));
    const std::pair<const char*, void (ExternalServiceVerification::*)()> steps[] = {
        {"start", &ExternalServiceVerification::start}, {"update", &ExternalServiceVerification::update}};
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        log.clear();
        (helper.get()->*step)();
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.contains("Cannot start external service verification, because the configured URL is empty"));
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(helper->state(), State::None);
    }
    EXPECT_EQ(failures.count(), 0);
}

TEST_F(VerificationTest, TheQuestionLeadsToTheSessionRequest) {
    ASSERT_TRUE(serve({{"/session", QJsonArray{reply({session(address("/page"), address("/status"))})}},
                       {"/status", QJsonArray{reply({"{\"statusCode\": 2}"}, 200, "chunked")}}}));
    makeHelper();
    // No ends it without a word.
    boxes.script({MessageBoxAnswerer::leaveOpen()});
    helper->start();
    ASSERT_TRUE(TestSupport::spinUntil([this] { return boxes.count() == 1; }));
    const MessageBoxAnswerer::Seen question = boxes.last();
    EXPECT_EQ(question.title, QStringLiteral("Address Verification"));
    EXPECT_EQ(question.text, QStringLiteral("Do you need to update your address?"));
    EXPECT_EQ(question.buttons, QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_TRUE(question.modal);
    EXPECT_FALSE(question.hasParent);
    helper->update();
    EXPECT_TRUE(log.contains("Trying to update while still confirming"));
    EXPECT_EQ(boxes.count(), 1);
    QTimer::singleShot(0, question.box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No), &QPushButton::click);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !boxes.last().box; }));
    EXPECT_EQ(helper->state(), State::None);
    EXPECT_EQ(failed->count() + succeeded->count(), 0);
    EXPECT_EQ(requestsTo("/session"), 0);

    ASSERT_TRUE(startAndAccept());
    const MessageBoxAnswerer::Seen waiting = boxes.last();
    EXPECT_EQ(waiting.title, QStringLiteral("Waiting..."));
    EXPECT_EQ(waiting.text, QStringLiteral("After your address has been updated you will be able to proceed."));
    EXPECT_EQ(waiting.buttons, QDialogButtonBox::Cancel);
    EXPECT_TRUE(waiting.modal);
    ASSERT_TRUE(TestSupport::spinUntil([this] { return requestsTo("/session") == 1; }));
    const QJsonObject headers = requests().first().value("headers").toObject();
    EXPECT_EQ(headers.value("User-Agent").toString(), Corlen::Utils::userAgent());
    EXPECT_EQ(headers.value("Accept").toString(), QStringLiteral("application/json"));
}

TEST_F(VerificationTest, AChallengeIsAnsweredWithTheStoredCredentials) {
    QJsonObject challenged = reply({session(address("/page"), address("/status"))});
    challenged["auth"] = "user1:s&cret";
    ASSERT_TRUE(serve({{"/session", QJsonArray{challenged}}, {"/status", QJsonArray{reply({"{\"statusCode\": 0}"})}}}));
    makeHelper();
    ASSERT_TRUE(startAndAccept());
    ASSERT_TRUE(TestSupport::spinUntil([this] { return succeeded->count() == 1; }));
    const QList<QJsonObject> seen = requests();
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen[1].value("headers").toObject().value("Authorization").toString(),
              QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("user1:s&cret").toBase64()));
}

TEST_F(VerificationTest, TheSessionReplyOpensThePageAndFollowsTheStatus) {
    const QString page = address("/page?x=1");
    const QString elsewhere = QStringLiteral("http://127.0.0.2:%1/page").arg(port);
    const struct {
        const char* name;
        QString sessionBody;
        int status;
        bool newFormat;
        QString expectedPage;  // empty: none opened
        bool withCredentials;
        int failures;
    } cases[] = {
        {"new format", session(page, address("/status")), 200, true, page, true, 0},
        {"old format", session(page, address("/status")), 200, false, page, true, 0},
        {"plain http elsewhere", session(elsewhere, address("/status")), 200, true, elsewhere, false, 0},
        {"html error", "<html><body>Internal error</body></html>", 500, true, QString(), false, 1},
        {"no status address", session(page, QString()), 200, true, page, true, 1},
        // The session's answer is bounded as it comes in.
        {"an answer past 64 KiB", session(page, address("/status")) + QString(64 * 1024, ' '), 200, true, QString(),
         false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.stop();
        if (!record.isEmpty()) QFile::remove(record);
        opened.clear();
        log.clear();
        ASSERT_TRUE(serve({{"/session", QJsonArray{reply({c.sessionBody}, c.status)}},
                           {"/status", QJsonArray{reply({"{\"statusCode\": 2}"}, 200, "chunked")}}}));
        makeHelper(c.newFormat);
        const int boxesBefore = boxes.count();
        boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Yes), MessageBoxAnswerer::leaveOpen()});
        helper->start();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return boxes.count() == boxesBefore + 2; }));
        QPointer<Dialogs::MessageWindow> waiting = boxes.last().box;
        if (c.failures) {
            ASSERT_TRUE(TestSupport::spinUntil([&] { return failed->count() == 1 && !waiting; }));
        } else {
            ASSERT_TRUE(TestSupport::spinUntil([&] { return requestsTo("/status") >= 1; }));
            EXPECT_EQ(failed->count(), 0);
        }
        if (c.expectedPage.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
        } else {
            ASSERT_EQ(opened.size(), 1);
            const QUrl shown = opened[0];
            EXPECT_EQ(shown.host(), QUrl(c.expectedPage).host());
            EXPECT_EQ(shown.path(), QStringLiteral("/page"));
            const QUrlQuery query(shown);
            if (!c.withCredentials) {
                EXPECT_TRUE(shown.userName().isEmpty());
                EXPECT_FALSE(query.hasQueryItem("pwd"));
                EXPECT_TRUE(log.contains("opened without the credentials"));
            } else if (c.newFormat) {
                const auto items = query.queryItems(QUrl::FullyDecoded);
                ASSERT_EQ(items.size(), 3);
                EXPECT_EQ(items[0], qMakePair(QStringLiteral("x"), QStringLiteral("1")));
                EXPECT_EQ(items[1], qMakePair(QStringLiteral("username"), QStringLiteral("user1")));
                EXPECT_EQ(items[2], qMakePair(QStringLiteral("pwd"), QStringLiteral("s&cret")));
            } else {
                EXPECT_EQ(shown.query(), QStringLiteral("x=1"));
                EXPECT_EQ(shown.userName(), QStringLiteral("user1"));
                EXPECT_EQ(shown.password(), QStringLiteral("s&cret"));
            }
            EXPECT_TRUE(log.contains("redirectUrl: " + c.expectedPage.toStdString()));
        }
        if (!c.failures) {
            EXPECT_TRUE(log.contains("m_StatusUrl: " + address("/status").toStdString()));
        }
        for (const char* secret : {"s&cret", "t0ken-xyz", "Internal error", "redirect_url"})
            EXPECT_FALSE(log.contains(secret)) << secret;
        helper.reset();
        delete waiting.data();
    }
}

TEST_F(VerificationTest, OnlyAFinalNumericCodeEndsTheWait) {
    const struct {
        const char* name;
        QJsonArray statusReplies;
        int successes;
        int failures;
        int statusRequests;  // at least
    } cases[] = {
        {"2 then 0", {reply({"{\"statusCode\": 2}", "{\"statusCode\": 0}"}, 200, "chunked")}, 1, 0, 1},
        {"30", {reply({"{\"statusCode\": 30}"}, 200, "close")}, 0, 1, 1},
        {"empty object", {reply({"{}", "{\"statusCode\": 30}"}, 200, "chunked")}, 0, 1, 1},
        {"code as text", {reply({"{\"statusCode\": \"0\"}", "{\"statusCode\": 30}"}, 200, "chunked")}, 0, 1, 1},
        {"no object", {reply({"[0]", "{\"statusCode\": 30}"}, 200, "chunked")}, 0, 1, 1},
        {"error reply", {reply({"{\"error\": \"unavailable\"}"}, 500), reply({"{\"statusCode\": 0}"}, 200, "chunked")}, 1, 0, 2},
        {"split object", {reply({"{\"status", "Code\": 0}"}, 200, "chunked")}, 1, 0, 1},
        {"two in one piece", {reply({"{\"statusCode\": 2}{\"statusCode\": 30}"}, 200, "close")}, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.stop();
        if (!record.isEmpty()) QFile::remove(record);
        ASSERT_TRUE(serve({{"/session", QJsonArray{reply({session(address("/page"), address("/status"))})}},
                           {"/status", c.statusReplies}}));
        makeHelper();
        const int boxesBefore = boxes.count();
        boxes.script({MessageBoxAnswerer::press(QDialogButtonBox::Yes), MessageBoxAnswerer::leaveOpen()});
        helper->start();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return boxes.count() == boxesBefore + 2; }));
        QPointer<Dialogs::MessageWindow> waiting = boxes.last().box;
        ASSERT_TRUE(TestSupport::spinUntil([&] { return succeeded->count() + failed->count() > 0; }));
        // Nothing more comes from the aborted stream.
        spinFor(kRetryMs * 2);
        EXPECT_EQ(succeeded->count(), c.successes);
        EXPECT_EQ(failed->count(), c.failures);
        EXPECT_EQ(helper->state(), State::None);
        EXPECT_GE(requestsTo("/status"), c.statusRequests);
        EXPECT_TRUE(TestSupport::spinUntil([&] { return !waiting; }));
    }
}

TEST_F(VerificationTest, AnEndedStreamIsAskedForAgainAfterThePause) {
    ASSERT_TRUE(serve({{"/session", QJsonArray{reply({session(address("/page"), address("/status"))})}},
                       {"/status", QJsonArray{reply({"{\"statusCode\": 2}"}), reply({"{\"statusCode\": 2}"}),
                                              reply({"{\"statusCode\": 0}"})}}}));
    makeHelper();
    ASSERT_TRUE(startAndAccept());
    ASSERT_TRUE(TestSupport::spinUntil([this] { return succeeded->count() == 1; }, 10000));
    const QList<QJsonObject> seen = requests();
    QList<double> times;
    for (const QJsonObject& request : seen)
        if (request.value("path").toString() == QLatin1String("/status")) times << request.value("time").toDouble();
    ASSERT_EQ(times.size(), 3);
    for (int i = 1; i < times.size(); ++i) EXPECT_GE((times[i] - times[i - 1]) * 1000, kRetryMs * 0.95);
}

TEST_F(VerificationTest, ARefusingStatusPortIsAskedAtThePaceWithOneErrorPerRound) {
    const QString refusing = QStringLiteral("http://127.0.0.1:%1/status").arg(PeerProcess::freeLoopbackPort());
    ASSERT_TRUE(serve({{"/session", QJsonArray{reply({session(address("/page"), refusing)})}}}));
    makeHelper();
    ASSERT_TRUE(startAndAccept());
    ASSERT_TRUE(TestSupport::spinUntil([this] { return log.count("ConnectionRefusedError") >= 3; }, 10000));
    const size_t rounds = log.count(refusing.toStdString()) - 1;  // less the "m_StatusUrl: " line
    size_t errors = 0;
    for (const auto& line : log.lines())
        errors += line.level == Ovra::Test::LogCapture::error() &&
                  line.message.find("external_service_verification") != std::string::npos;
    EXPECT_GE(rounds, 3u);
    EXPECT_LE(errors, rounds);
    EXPECT_GE(errors + 1, rounds);
    EXPECT_EQ(failed->count(), 0);
    EXPECT_TRUE(waitingShown());
}

TEST_F(VerificationTest, CancellingTheWaitFailsOnceAndClosesTheWindow) {
    ASSERT_TRUE(serve({{"/session", QJsonArray{reply({session(address("/page"), address("/status"))})}},
                       {"/status", QJsonArray{reply({"{\"statusCode\": 2}"})}}}));
    makeHelper();
    ASSERT_TRUE(startAndAccept());
    ASSERT_TRUE(TestSupport::spinUntil([this] { return helper->state() == State::WaitingStatus; }));
    QPointer<Dialogs::MessageWindow> waiting = boxes.last().box;
    QTimer::singleShot(0, waiting->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), &QPushButton::click);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !waiting; }));
    spinFor(kRetryMs * 2);
    EXPECT_EQ(failed->count(), 1);
    EXPECT_EQ(succeeded->count(), 0);
    EXPECT_EQ(helper->state(), State::None);
}

TEST_F(VerificationTest, ASelfSignedServiceIsRefused) {
    TestSupport::CertificateMaker certificates(service.folder());
    ASSERT_TRUE(certificates.makeSelfSigned(QStringLiteral("service"), QStringLiteral("127.0.0.1"),
                                            {QStringLiteral("IP:127.0.0.1")}))
        << certificates.error().toStdString();
    ASSERT_TRUE(serve({{"/session", QJsonArray{reply({session(address("/page"), address("/status"))})}}},
                      {{"cert", certificates.path("service.pem")}, {"key", certificates.path("service.key")}}));
    makeHelper();
    helper->setUrl(QStringLiteral("https://127.0.0.1:%1/session").arg(port));
    ASSERT_TRUE(startAndAccept());
    ASSERT_TRUE(TestSupport::spinUntil([this] { return log.contains("SslHandshakeFailedError"); }, 10000));
    EXPECT_TRUE(log.contains("self signed") || log.contains("self-signed")) << "each TLS error is logged";
    EXPECT_FALSE(log.contains("Ignoring QSslError::NoError"));
    EXPECT_EQ(helper->state(), State::None);
    spinFor(kRetryMs);
    EXPECT_TRUE(waitingShown());
    EXPECT_EQ(failed->count(), 0);
    EXPECT_TRUE(opened.isEmpty());
    QPointer<Dialogs::MessageWindow> waiting = boxes.last().box;
    QTimer::singleShot(0, waiting->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), &QPushButton::click);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return failed->count() == 1 && !waiting; }));
}

TEST_F(VerificationTest, ANewRunReplacesTheRunningOne) {
    ASSERT_TRUE(serve({{"/session", QJsonArray{reply({session(address("/page"), address("/status"))})}},
                       {"/status", QJsonArray{reply({"{\"statusCode\": 2}", "{\"statusCode\": 2}", "{\"statusCode\": 0}"},
                                                    200, "chunked")}}}));
    makeHelper();
    ASSERT_TRUE(startAndAccept());
    ASSERT_TRUE(TestSupport::spinUntil([this] { return requestsTo("/status") == 1; }));
    QPointer<Dialogs::MessageWindow> firstWaiting = boxes.last().box;
    // update: the old stream is let go, a new session request goes out.
    boxes.script({MessageBoxAnswerer::leaveOpen()});
    helper->update();
    EXPECT_FALSE(firstWaiting);
    ASSERT_TRUE(TestSupport::spinUntil([this] { return requestsTo("/session") == 2; }));
    ASSERT_TRUE(TestSupport::spinUntil([this] { return succeeded->count() == 1; }, 10000));
    spinFor(500);
    EXPECT_EQ(succeeded->count(), 1);
    EXPECT_EQ(failed->count(), 0);

    // start while a waiting window is shown deletes it before asking.
    boxes.script({MessageBoxAnswerer::leaveOpen()});
    helper->update();
    ASSERT_TRUE(TestSupport::spinUntil([this] { return waitingShown() && boxes.last().title == "Waiting..."; }));
    QPointer<Dialogs::MessageWindow> shown = boxes.last().box;
    boxes.script({MessageBoxAnswerer::leaveOpen()});
    helper->start();
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Address Verification"));
}

}  // namespace
