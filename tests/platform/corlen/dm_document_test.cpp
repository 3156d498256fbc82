// The device-management document: reading it whole or not at all, and
// fetching it from files and loopback HTTP within its limits.
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTcpServer>

#include <optional>
#include <vector>

#include "platform/corlen/dm_service/document_fetcher.h"
#include "platform/corlen/dm_service/document_reader.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/compression_bomb.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/peak_resident.h"

namespace {

using Corlen::DmService::AccountServices;
using Corlen::DmService::DocumentFetcher;
using Corlen::DmService::DocumentReader;
using Corlen::DmService::DocumentReading;
using Failure = DocumentFetcher::Failure;

// Uses every section the reader is tested on, with values that need some work: an upper-case
// transport, a host with a port, and an IPv6 address in brackets. The checks of
// ReadsEveryServiceAndFeature follow this text value by value, so the two change together.
const char* const kFullDocument = R"({
  "version": 1,
  "displayName": "Alice Example",
  "services": {
    "sip": {"registrar": "127.0.0.1:5070", "proxy": "[::1]:5080", "transport": "TCP",
            "domain": "example.test", "user": "alice.sip", "sharedLine": true},
    "xmpp": {"server": "127.0.0.1", "port": 5290, "domain": "example.test", "user": "alice.x",
             "conferenceDomain": "conference.example.test"},
    "directory": {"uri": "ldap://127.0.0.1:3890/", "base": "ou=people,dc=example,dc=test",
                  "bindDn": "uid=%u,ou=people,dc=example,dc=test", "user": "alice.l",
                  "attributes": {"displayName": "cn", "email": "mail"}},
    "conference": {"server": "http://127.0.0.1:8090/", "myRoomSession": "alice-room", "user": "alice.c"},
    "voiceMail": {"accessNumber": "*86", "messageSummaryAccount": "sip:alice@example.test"},
    "emergency": {"verificationUrl": "https://127.0.0.1:8443/verify"}
  },
  "monitoredUsers": ["sip:bob@example.test", "sip:carol@example.test"],
  "features": {"VideoCallsEnabled": true, "BannerHeight": 40, "BannerUrl": "https://b.test/",
               "ProhibitedFileExtensions": [".exe", ".bat"]}
})";

// Reads the full document once and compares each section with what was written, including the
// values the reader splits or normalises.
TEST(DmDocument, ReadsEveryServiceAndFeature) {
    const DocumentReading reading = DocumentReader::read(kFullDocument);
    // The account is optional and is dereferenced below, so a refusal ends the test here and
    // prints its reason.
    ASSERT_TRUE(reading.account) << reading.error.toStdString();
    EXPECT_TRUE(reading.error.isEmpty());
    // An empty list shows that each key of the document above is known to the reader; a key it no
    // longer knew would turn up here by name.
    EXPECT_TRUE(reading.ignoredKeys.isEmpty()) << reading.ignoredKeys.join(',').toStdString();
    const AccountServices& a = *reading.account;
    EXPECT_EQ(a.version, 1);
    EXPECT_EQ(a.displayName, QStringLiteral("Alice Example"));
    ASSERT_TRUE(a.sip);
    EXPECT_EQ(a.sip->registrar, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(a.sip->registrarPort, 5070);
    // The brackets only keep the colons of an IPv6 address apart from the port, so "[::1]:5080"
    // yields the host ::1 without them.
    EXPECT_EQ(a.sip->proxy, QStringLiteral("::1"));
    EXPECT_EQ(a.sip->proxyPort, 5080);
    // Written as "TCP" in the document; the reader hands it on in lower case, so users of the
    // account need to compare one spelling only.
    EXPECT_EQ(a.sip->transport, QStringLiteral("tcp"));
    EXPECT_EQ(a.sip->domain, QStringLiteral("example.test"));
    EXPECT_EQ(a.sip->user, QStringLiteral("alice.sip"));
    EXPECT_TRUE(a.sip->sharedLine);
    ASSERT_TRUE(a.xmpp);
    EXPECT_EQ(a.xmpp->server, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(a.xmpp->port, 5290);
    EXPECT_EQ(a.xmpp->domain, QStringLiteral("example.test"));
    EXPECT_EQ(a.xmpp->user, QStringLiteral("alice.x"));
    EXPECT_EQ(a.xmpp->conferenceDomain, QStringLiteral("conference.example.test"));
    ASSERT_TRUE(a.directory);
    EXPECT_EQ(a.directory->uri, QStringLiteral("ldap://127.0.0.1:3890/"));
    EXPECT_EQ(a.directory->base, QStringLiteral("ou=people,dc=example,dc=test"));
    // The %u placeholder is passed on as it is: reading does not fill in the user.
    EXPECT_EQ(a.directory->bindDn, QStringLiteral("uid=%u,ou=people,dc=example,dc=test"));
    EXPECT_EQ(a.directory->user, QStringLiteral("alice.l"));
    // The map leads from the program's name for a field to the directory's attribute, here from
    // email to mail.
    EXPECT_EQ(a.directory->attributes.value(QStringLiteral("email")), QStringLiteral("mail"));
    EXPECT_EQ(a.directory->attributes.size(), 2);
    ASSERT_TRUE(a.conference);
    EXPECT_EQ(a.conference->server, QStringLiteral("http://127.0.0.1:8090/"));
    EXPECT_EQ(a.conference->myRoomSession, QStringLiteral("alice-room"));
    EXPECT_EQ(a.conference->user, QStringLiteral("alice.c"));
    ASSERT_TRUE(a.voiceMail);
    EXPECT_EQ(a.voiceMail->accessNumber, QStringLiteral("*86"));
    EXPECT_EQ(a.voiceMail->messageSummaryAccount, QStringLiteral("sip:alice@example.test"));
    ASSERT_TRUE(a.emergency);
    EXPECT_EQ(a.emergency->verificationUrl, QStringLiteral("https://127.0.0.1:8443/verify"));
    EXPECT_EQ(a.monitoredUsers,
              (QStringList{QStringLiteral("sip:bob@example.test"), QStringLiteral("sip:carol@example.test")}));
    EXPECT_EQ(a.features.value(QStringLiteral("VideoCallsEnabled")), QVariant(true));
    // Compared through toInt(), so the check does not depend on which numeric type the variant
    // holds.
    EXPECT_EQ(a.features.value(QStringLiteral("BannerHeight")).toInt(), 40);
    EXPECT_EQ(a.features.value(QStringLiteral("BannerUrl")), QVariant(QStringLiteral("https://b.test/")));
    EXPECT_EQ(a.features.value(QStringLiteral("ProhibitedFileExtensions")).toStringList(),
              (QStringList{QStringLiteral(".exe"), QStringLiteral(".bat")}));
}

// Tells two kinds of absence apart: a section that is left out gives an empty optional, while a
// field left out of a section that is there gets a default.
TEST(DmDocument, MissingSectionsAreMissingServicesAndFieldsTakeTheirDefaults) {
    const DocumentReading bare = DocumentReader::read(R"({"version": 1})");
    ASSERT_TRUE(bare.account) << bare.error.toStdString();
    // One check for six optionals: it fails as soon as one of them holds a value.
    EXPECT_FALSE(bare.account->sip || bare.account->xmpp || bare.account->directory ||
                 bare.account->conference || bare.account->voiceMail || bare.account->emergency);
    EXPECT_TRUE(bare.account->features.isEmpty());

    // Each section here has just the field that cannot be left out.
    const DocumentReading least = DocumentReader::read(
        R"({"version": 1, "services": {"sip": {"registrar": "sip.example.test"}, "xmpp": {"server": "127.0.0.1"}}})");
    ASSERT_TRUE(least.account) << least.error.toStdString();
    EXPECT_EQ(least.account->sip->registrarPort, 0);
    EXPECT_EQ(least.account->sip->transport, QStringLiteral("udp"));
    EXPECT_TRUE(least.account->sip->proxy.isEmpty());
    EXPECT_TRUE(least.account->sip->user.isEmpty());
    EXPECT_FALSE(least.account->sip->sharedLine);
    // Unlike the SIP port, this one is filled in at once, with the standard XMPP client port.
    EXPECT_EQ(least.account->xmpp->port, 5222);
    EXPECT_TRUE(least.account->xmpp->conferenceDomain.isEmpty());
}

// An unknown key does not cost the account, which lets a document carry keys this client does not
// read. They are reported by their dotted path, at the top level as well as inside a service.
TEST(DmDocument, UnknownKeysAreLeftAsideAndNamed) {
    const DocumentReading reading = DocumentReader::read(
        R"({"version": 1, "colour": "blue", "services": {"fax": {}, "sip": {"registrar": "127.0.0.1", "codec": "x"}}})");
    ASSERT_TRUE(reading.account) << reading.error.toStdString();
    ASSERT_TRUE(reading.account->sip);
    // The list is copied and sorted, since the order in which the keys are reported is not part of
    // what is tested.
    QStringList ignored = reading.ignoredKeys;
    ignored.sort();
    EXPECT_EQ(ignored, (QStringList{QStringLiteral("colour"), QStringLiteral("services.fax"),
                                    QStringLiteral("services.sip.codec")}));
}

// Qt leaks the first value of a repeated key: the document is refused
// before Qt reads it (the case's process ends under the leak check).
TEST(DmDocument, ARepeatedKeyRefusesTheWholeDocument) {
    // The byte is counted from zero: the first "x" opens at byte 15, its object closes at byte 27,
    // and the quote that opens the second "x" is byte 30.
    const DocumentReading reading = DocumentReader::read(R"({"version": 1, "x": {"a": 1}, "x": {"b": [2]}})");
    EXPECT_FALSE(reading.account);
    EXPECT_EQ(reading.error, QStringLiteral("not a JSON document (a repeated key at byte 30)"));
}

struct BadDocument {
    const char* document;
    const char* error;  // the start of the reason
};

// Shows that there is no half-read account: one wrong value anywhere gives no account, a reason
// that begins with the path of the value, and no ignored keys.
TEST(DmDocument, AnyWrongValueRefusesTheWholeDocument) {
    // Puts a service into a document that is otherwise in order and also sets a feature. The cases
    // built with it therefore show that the good parts are not handed out beside the bad one.
    auto services = [](const char* inner) {
        return QByteArray(R"({"version": 1, "features": {"ChatEnabled": true}, "services": {)") + inner + "}}";
    };
    // Each pair holds a document and the beginning of its reason. The cases go from broken JSON
    // through the version to single fields. Ports are refused at both ends, 0 and 70000, the
    // latter being above the 65535 a port can hold. The control character is written as a JSON
    // escape, because a raw one would already fail as JSON and never reach the check of the field.
    // The last name has 3000 letters against a limit of 2048.
    const std::vector<std::pair<QByteArray, const char*>> cases{
        {"", "not a JSON document"},
        {"{\"version\": 1", "not a JSON document"},
        {"[1]", "not a JSON object"},
        {"{}", "version: missing"},
        {R"({"version": "1"})", "version: not a whole number"},
        {R"({"version": 1.5})", "version: not a whole number"},
        {R"({"version": 2, "services": {}})", "version: unknown version 2 (this client reads version 1)"},
        {R"({"version": 1, "services": []})", "services: not an object"},
        {services(R"("sip": {})"), "services.sip.registrar: missing"},
        {services(R"("sip": {"registrar": ""})"), "services.sip.registrar: empty"},
        {services(R"("sip": {"registrar": "alice@127.0.0.1"})"), "services.sip.registrar: not a host"},
        {services(R"("sip": {"registrar": "127.0.0.1:70000"})"), "services.sip.registrar: not a host"},
        {services(R"("sip": {"registrar": "127.0.0.1:0"})"), "services.sip.registrar: not a host"},
        {services(R"("sip": {"registrar": "127.0.0.1;lr"})"), "services.sip.registrar: not a host"},
        {services(R"("sip": {"registrar": "127.0.0.1", "transport": "sctp"})"), "services.sip.transport: not udp"},
        {services(R"("sip": {"registrar": "127.0.0.1", "sharedLine": "yes"})"),
         "services.sip.sharedLine: not true or false"},
        {services(R"("sip": {"registrar": "127.0.0.1", "user": "a b"})"), "services.sip.user: not a plain name"},
        {services(R"("sip": {"registrar": 5060})"), "services.sip.registrar: not a text"},
        {services(R"("xmpp": {"server": "127.0.0.1", "port": 0})"), "services.xmpp.port: not a port"},
        {services(R"("xmpp": {"server": "127.0.0.1", "port": "5222"})"), "services.xmpp.port: not a port"},
        {services(R"("xmpp": {"server": "x y"})"), "services.xmpp.server: not a host"},
        {services(R"("directory": {"uri": "http://127.0.0.1/", "base": "dc=x"})"), "services.directory.uri: not a ldap"},
        {services(R"("directory": {"uri": "ldap://127.0.0.1/"})"), "services.directory.base: missing"},
        {services(R"("directory": {"uri": "ldap://127.0.0.1/", "base": "dc=x", "attributes": {"email": "mail)(x"}})"),
         "services.directory.attributes.email: not an attribute name"},
        {services(R"("conference": {"server": "ftp://127.0.0.1/"})"), "services.conference.server: not a http"},
        {services(R"("voiceMail": {"accessNumber": "86; rm"})"), "services.voiceMail.accessNumber: not a number"},
        {services(R"("voiceMail": {"messageSummaryAccount": "alice"})"), "services.voiceMail.messageSummaryAccount: not a SIP"},
        {services(R"("emergency": {"verificationUrl": "javascript:void"})"), "services.emergency.verificationUrl: not a http"},
        {services("\"sip\": {\"registrar\": \"127.0.0.1\", \"domain\": \"a\\u0007b\"}"),
         "services.sip.domain: holds a control"},
        {R"({"version": 1, "monitoredUsers": ["bob"]})", "monitoredUsers: bob is not a SIP address"},
        {R"({"version": 1, "monitoredUsers": "sip:bob@x"})", "monitoredUsers: not a list of texts"},
        {R"({"version": 1, "features": {"BannerUrl": {"a": 1}}})", "features.BannerUrl: not a flag"},
        {R"({"version": 1, "features": {"Names": [1, 2]}})", "features.Names: not a list of texts"},
        {R"({"version": 1, "displayName": ")" + QByteArray(3000, 'a') + "\"}", "displayName: longer than 2048"},
    };
    // The document itself is the trace, so a failure shows which case it belongs to.
    for (const auto& [document, error] : cases) {
        SCOPED_TRACE(document.toStdString());
        const DocumentReading reading = DocumentReader::read(document);
        EXPECT_FALSE(reading.account);
        // Only the beginning is compared, so the rest of a reason can be worded freely while the
        // path and the kind of fault stay fixed.
        EXPECT_TRUE(reading.error.startsWith(QString::fromUtf8(error))) << reading.error.toStdString();
        EXPECT_TRUE(reading.ignoredKeys.isEmpty());
    }
}

// Fetching: files and loopback HTTP.
class DmFetch : public ::testing::Test {
protected:
    // Turns the asynchronous fetch into a call that returns its result, and checks on the way what
    // holds for every fetch in these tests: the result comes after fetch() has returned, and
    // exactly once. The checks are non-fatal, since gtest's fatal ones cannot be used in a
    // function that returns a value.
    DocumentFetcher::Result fetch(const QUrl& url, const DocumentFetcher::Limits& limits = {},
                                  const QString& user = QString(), const QString& password = QString()) {
        // A new fetcher for each call, so neither limits nor credentials carry over from one fetch
        // to the next.
        DocumentFetcher fetcher;
        fetcher.setLimits(limits);
        fetcher.setCredentials(user, password);
        std::optional<DocumentFetcher::Result> result;
        int reports = 0;
        // The lambda writes to locals of this function, which is fine because the fetcher that
        // calls it is local too.
        QObject::connect(&fetcher, &DocumentFetcher::finished, [&](const DocumentFetcher::Result& r) {
            result = r;
            ++reports;
        });
        fetcher.fetch(url);
        // Holds for immediate refusals as well, such as an unsupported address: a caller may
        // connect or store things after fetch() without missing the result.
        EXPECT_FALSE(result) << "reported before the event loop turned";
        // Ten seconds is only the point at which the test gives up; the fetcher's own timeout is
        // set through the limits.
        EXPECT_TRUE(TestSupport::spinUntil([&]() { return result.has_value(); }, 10000));
        // Keeps the event loop turning a little longer, so that a second report would be counted
        // and fail the next check.
        TestSupport::spinFor(50);
        EXPECT_EQ(reports, 1);
        // After a timeout there is no result, and an empty one is returned instead of reading an
        // unset optional.
        return result.value_or(DocumentFetcher::Result{});
    }

    // Writes the content to a file of its own and gives its address. The counter makes the names
    // differ, dm-1.json, dm-2.json and so on, so a test can hold several. The file is closed when
    // the function returns, so its content is on disk before a fetch opens it.
    QUrl fileWith(const QByteArray& content) {
        const QString path = m_Dir.filePath(QStringLiteral("dm-%1.json").arg(++m_Files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QUrl::fromLocalFile(path);
    }

    // The first member, so it is built before the server and destroyed after it: Qt's sockets and
    // event loop need a running application object.
    TestSupport::CoreApplication m_App;
    // Removed with its content when the fixture goes, which also clears the certificates and
    // documents the tests put there.
    QTemporaryDir m_Dir;
    int m_Files = 0;
    TestSupport::DocumentServer m_Server;
};

// The limit is inclusive: with 10 bytes allowed, ten pass and eleven are refused.
TEST_F(DmFetch, ReadsFilesWithinTheSizeLimit) {
    DocumentFetcher::Limits small;
    small.maxBytes = 10;
    const DocumentFetcher::Result ok = fetch(fileWith("0123456789"), small);
    EXPECT_TRUE(ok.ok()) << ok.error.toStdString();
    EXPECT_EQ(ok.document, QByteArray("0123456789"));

    const DocumentFetcher::Result large = fetch(fileWith("0123456789A"), small);
    EXPECT_EQ(large.failure, Failure::TooLarge);
    EXPECT_TRUE(large.error.contains(QStringLiteral("larger than 10 bytes"))) << large.error.toStdString();
    // A document that is too large is dropped entirely; its first 10 bytes are not handed over.
    EXPECT_TRUE(large.document.isEmpty());

    const DocumentFetcher::Result missing = fetch(QUrl::fromLocalFile(m_Dir.filePath(QStringLiteral("none"))));
    EXPECT_EQ(missing.failure, Failure::Unreachable);
    // The reason names the file, so a user can see which path was tried.
    EXPECT_TRUE(missing.error.contains(QStringLiteral("none"))) << missing.error.toStdString();

    // A folder, a device or a pipe is no document.
    EXPECT_EQ(fetch(QUrl::fromLocalFile(m_Dir.path())).failure, Failure::Unreachable);
    // This device never ends and reports no useful size. The expected failure is Unreachable and
    // not TooLarge, so it has to be refused for what it is, not after reading up to the limit.
    EXPECT_EQ(fetch(QUrl::fromLocalFile(QStringLiteral("/dev/zero"))).failure, Failure::Unreachable);
}

// Sets up one path for each way a server can answer, then fetches them all under the same tight
// limits: 1024 bytes, half a second and three redirects.
TEST_F(DmFetch, FetchesOverHttpWithinItsLimits) {
    ASSERT_TRUE(m_Server.listen());
    m_Server.serve(QStringLiteral("/alice.json"), QByteArray(R"({"version": 1})"));
    TestSupport::DocumentServer::Answer moved;
    moved.status = 302;
    moved.location = m_Server.url(QStringLiteral("/alice.json")).toUtf8();
    m_Server.serve(QStringLiteral("/moved"), moved);
    TestSupport::DocumentServer::Answer big;
    // Twice the limit of 1024 set below.
    big.body = QByteArray(2048, ' ');
    m_Server.serve(QStringLiteral("/big"), big);
    TestSupport::DocumentServer::Answer unannounced;
    unannounced.body = QByteArray(4096, ' ');
    // Without an announced length the fetcher can only notice the excess by counting the bytes as
    // they arrive.
    unannounced.withoutLength = true;
    m_Server.serve(QStringLiteral("/unannounced"), unannounced);
    TestSupport::DocumentServer::Answer promised;
    promised.body = "{";
    // The body is a single byte, so only the announcement can give this one away: it must be
    // refused without waiting for the rest.
    promised.announcedLength = 100000000;
    m_Server.serve(QStringLiteral("/promised"), promised);
    TestSupport::DocumentServer::Answer silent;
    silent.silent = true;
    m_Server.serve(QStringLiteral("/silent"), silent);
    TestSupport::DocumentServer::Answer loopA, loopB;
    // /a and /b point at each other, a circle that ends only through the limit on redirects.
    loopA.status = loopB.status = 302;
    loopA.location = m_Server.url(QStringLiteral("/b")).toUtf8();
    loopB.location = m_Server.url(QStringLiteral("/a")).toUtf8();
    m_Server.serve(QStringLiteral("/a"), loopA);
    m_Server.serve(QStringLiteral("/b"), loopB);

    DocumentFetcher::Limits limits;
    limits.maxBytes = 1024;
    limits.timeoutMs = 500;
    limits.maxRedirects = 3;

    const DocumentFetcher::Result ok = fetch(QUrl(m_Server.url(QStringLiteral("/alice.json"))), limits);
    EXPECT_TRUE(ok.ok()) << ok.error.toStdString();
    EXPECT_EQ(ok.document, QByteArray(R"({"version": 1})"));

    // A single redirect is within the three allowed, and the document is the one found at its end.
    const DocumentFetcher::Result redirected = fetch(QUrl(m_Server.url(QStringLiteral("/moved"))), limits);
    EXPECT_TRUE(redirected.ok()) << redirected.error.toStdString();
    EXPECT_EQ(redirected.document, QByteArray(R"({"version": 1})"));

    struct Case {
        const char* path;
        Failure failure;
        const char* error;
    };
    // The texts tell apart the three ways of being too large: a real body over the limit, one
    // found out while counting, and one that was only announced. The 500 ms of the limits appear
    // as 0.5 s.
    const std::vector<Case> cases{
        {"/nothing", Failure::Unreachable, "answered 404"},
        {"/big", Failure::TooLarge, "more than 1024"},
        {"/unannounced", Failure::TooLarge, "larger than 1024 bytes"},
        {"/promised", Failure::TooLarge, "announces 100000000 bytes"},
        {"/silent", Failure::TooSlow, "did not answer within 0.5 s"},
        {"/a", Failure::TooManyRedirects, "redirects more than 3 times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const DocumentFetcher::Result result = fetch(QUrl(m_Server.url(QString::fromLatin1(c.path))), limits);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_TRUE(result.error.contains(QString::fromLatin1(c.error))) << result.error.toStdString();
        // The reason gives the address that was asked for, also after redirects: the circle is
        // reported as /a, wherever it was stopped.
        EXPECT_TRUE(result.error.contains(m_Server.url(QString::fromLatin1(c.path)))) << result.error.toStdString();
        EXPECT_TRUE(result.document.isEmpty());
    }
    // Three redirects lead along /a, /b, /a, /b, and the fourth is refused, so /a is asked twice.
    // The bound leaves room for one repeated request and still catches a circle that is not
    // stopped.
    EXPECT_LE(m_Server.requestCount(QStringLiteral("/a")), 3);
}

// A compressed document is never inflated: the fetcher asks for the body as
// it is and refuses one sent compressed anyway, holding no more than the
// compressed bytes. 64 MiB of zeros deflate to 64 KiB, within the limit.
TEST_F(DmFetch, ACompressedDocumentIsRefusedWithoutInflatingIt) {
    ASSERT_TRUE(m_Server.listen());
    TestSupport::DocumentServer::Answer bomb;
    // The shift gives 64 MiB, or 67108864 bytes, as the size after inflating.
    bomb.body = TestSupport::compressionBomb(qint64(64) << 20);
    bomb.contentEncoding = "deflate";
    // Makes sure the body really is small. With a large one the refusal and the memory check below
    // would say nothing about inflating.
    ASSERT_LT(bomb.body.size(), 256 * 1024);
    m_Server.serve(QStringLiteral("/bomb"), bomb);
    // The same body without a length, so that the refusal cannot rest on the announced size.
    TestSupport::DocumentServer::Answer chunkedBomb = bomb;
    chunkedBomb.withoutLength = true;
    m_Server.serve(QStringLiteral("/bomb-unannounced"), chunkedBomb);

    for (const char* path : {"/bomb", "/bomb-unannounced"}) {
        SCOPED_TRACE(path);
        // The peak is a high-water mark of the whole process, so it is reset before each fetch.
        // Otherwise the memory used to build the body, or by the first path, would hide a rise.
        const qint64 before = TestSupport::restartPeakResident();
        const DocumentFetcher::Result result = fetch(QUrl(m_Server.url(QString::fromLatin1(path))));
        // The allowed growth is 16 MiB, given in KiB. Holding the 64 MiB of the inflated body
        // would go far beyond it, while the compressed body and the usual buffers stay below.
        EXPECT_LT(TestSupport::peakResidentKiB() - before, 16 * 1024) << "peak resident KiB";
        // Not TooLarge: the compressed body fits the default limits, and it is the encoding that
        // is refused.
        EXPECT_EQ(result.failure, Failure::Unreachable);
        EXPECT_TRUE(result.error.contains(QStringLiteral("answered in the deflate encoding"))) << result.error.toStdString();
        EXPECT_TRUE(result.document.isEmpty());
        // Qt sends a request again once when a busy server's connection ends
        // before its answer; each one asks for the body as it is.
        const QList<QByteArray> asked = m_Server.headerValues(QString::fromLatin1(path), "Accept-Encoding");
        // Without a recorded request the loop below would check nothing and pass.
        EXPECT_FALSE(asked.isEmpty());
        for (const QByteArray& value : asked) EXPECT_EQ(value, QByteArray("identity"));
    }
}

// Separates an address that could work but does not answer from one the fetcher does not handle at
// all.
TEST_F(DmFetch, UnreachableAndForeignAddressesAreToldApart) {
    // Listening for a moment gets a free port from the system; once closed, nothing answers there
    // and a connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const DocumentFetcher::Result refused = fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/dm.json").arg(port)));
    EXPECT_EQ(refused.failure, Failure::Unreachable);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("cannot be fetched"))) << refused.error.toStdString();

    // The last address has a supported scheme but no host, and it is turned away like a foreign
    // scheme instead of failing later as unreachable.
    for (const char* address : {"ftp://127.0.0.1/dm.json", "sip:127.0.0.1", "http:///dm.json"}) {
        SCOPED_TRACE(address);
        const DocumentFetcher::Result foreign = fetch(QUrl(QString::fromLatin1(address)));
        EXPECT_EQ(foreign.failure, Failure::UnsupportedAddress);
        EXPECT_TRUE(foreign.error.contains(QStringLiteral("not an http:, https: or file: address")));
    }
}

// A server that asks who fetches gets the account's name and password
// once; a wrong pair ends in its 401.
TEST_F(DmFetch, AnswersTheServersChallengeOnceWithTheAccountsCredentials) {
    ASSERT_TRUE(m_Server.listen());
    TestSupport::DocumentServer::Answer guarded;
    guarded.body = R"({"version": 1})";
    // The header value the server waits for: the word Basic and the Base64 form of name and
    // password joined by a colon.
    guarded.authorization = "Basic " + QByteArray("alice:secret").toBase64();
    m_Server.serve(QStringLiteral("/alice.json"), guarded);
    const QUrl url(m_Server.url(QStringLiteral("/alice.json")));

    // The braces stand for the default limits.
    const DocumentFetcher::Result ok = fetch(url, {}, QStringLiteral("alice"), QStringLiteral("secret"));
    EXPECT_TRUE(ok.ok()) << ok.error.toStdString();
    EXPECT_EQ(ok.document, guarded.body);

    // The wrong pair is sent once. The server's second 401 must end the fetch; answering it with
    // the same pair again would go on for ever.
    const DocumentFetcher::Result wrong = fetch(url, {}, QStringLiteral("alice"), QStringLiteral("guess"));
    EXPECT_EQ(wrong.failure, Failure::Unreachable);
    EXPECT_TRUE(wrong.error.contains(QStringLiteral("answered 401"))) << wrong.error.toStdString();
    // Without a name and password there is nothing to answer with, so the first 401 is final.
    const DocumentFetcher::Result nobody = fetch(url);
    EXPECT_TRUE(nobody.error.contains(QStringLiteral("answered 401"))) << nobody.error.toStdString();
    // Asked, answered once each, never more.
    EXPECT_EQ(m_Server.requestCount(QStringLiteral("/alice.json")), 5);
}

// Over plain HTTP to another machine the password stays here: the proxy
// plays that machine.
TEST_F(DmFetch, ThePasswordNeverCrossesTheNetworkInTheClear) {
    ASSERT_TRUE(m_Server.listen());
    TestSupport::DocumentServer::Answer guarded;
    guarded.authorization = "Basic " + QByteArray("alice:secret").toBase64();
    // Served under the whole address, because a request sent to an HTTP proxy names the full URL
    // and not just the path.
    m_Server.serve(QStringLiteral("http://dm.example.test/alice.json"), guarded);
    // The application proxy belongs to the whole process, so it is kept here and put back right
    // after the fetch, before the checks. No fatal check stands in between that could skip this
    // and leave later tests going through a closed port.
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_Server.port()));
    const DocumentFetcher::Result result = fetch(QUrl(QStringLiteral("http://dm.example.test/alice.json")), {},
                                                 QStringLiteral("alice"), QStringLiteral("secret"));
    QNetworkProxy::setApplicationProxy(before);
    // The pair given is the right one and would have been accepted, so ending in 401 means that
    // the fetcher kept it back.
    EXPECT_TRUE(result.error.contains(QStringLiteral("answered 401"))) << result.error.toStdString();
    // There is one entry for each request received, and an empty one means that no Authorization
    // header came with it.
    for (const QByteArray& sent : m_Server.authorizations(QStringLiteral("http://dm.example.test/alice.json")))
        EXPECT_TRUE(sent.isEmpty()) << sent.constData();
}

// The program's proxy carries the fetch: the loopback server plays the
// proxy, so the document's host is never looked up here.
TEST_F(DmFetch, GoesThroughTheProgramsProxy) {
    ASSERT_TRUE(m_Server.listen());
    // Registered under the full URL, as the proxy sees it.
    m_Server.serve(QStringLiteral("http://dm.example.test/alice.json"), QByteArray(R"({"version": 1})"));
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_Server.port()));
    const DocumentFetcher::Result result = fetch(QUrl(QStringLiteral("http://dm.example.test/alice.json")));
    // Put back before the checks, so the tests that follow fetch directly again.
    QNetworkProxy::setApplicationProxy(before);
    // Names under .test are reserved and do not resolve, so a fetch that reaches the document can
    // only have gone through the proxy.
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.document, QByteArray(R"({"version": 1})"));
    EXPECT_EQ(m_Server.requestCount(QStringLiteral("http://dm.example.test/alice.json")), 1);
}

// openssl s_server answering from the folder's files over HTTPS with a server
// certificate of the folder's CA: refused while the CA is not trusted,
// fetched once it is.
TEST_F(DmFetch, HttpsVerifiesTheServersCertificate) {
    TestSupport::CertificateMaker certificates(m_Dir.path());
    ASSERT_TRUE(certificates.makeCa(QStringLiteral("Device Management Test CA")));
    ASSERT_TRUE(certificates.makeServer(QStringLiteral("server"), QStringLiteral("dm.example.test"),
                                        {QStringLiteral("IP:127.0.0.1")}));
    // With -HTTP the file is the whole answer, its length included.
    QFile document(m_Dir.filePath(QStringLiteral("alice.json")));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    // The body {"version": 1} is 14 bytes long. The length in the header has to follow when the
    // body changes, or the client cuts it short or waits for more.
    document.write("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: 14\r\n\r\n"
                   R"({"version": 1})");
    // Closing writes out the buffered text before the server process reads the file.
    document.close();
    QProcess server;
    QByteArray output;
    // Both the certificate files named below and the requested /alice.json are looked up relative
    // to this folder.
    server.setWorkingDirectory(m_Dir.path());
    // Joins both output streams, so the ACCEPT line is found whichever one it is printed to.
    server.setProcessChannelMode(QProcess::MergedChannels);
    // Output can arrive in pieces, so it is gathered and searched as a whole. Reading it also
    // keeps the pipe from filling up and stalling the server.
    QObject::connect(&server, &QProcess::readyRead, [&] { output += server.readAll(); });
    // Port 0 lets the system choose a free one; the number is then known only from what the server
    // prints.
    server.start(QStringLiteral("openssl"), {QStringLiteral("s_server"), QStringLiteral("-HTTP"),
                                             QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"),
                                             QStringLiteral("-cert"), QStringLiteral("server.pem"),
                                             QStringLiteral("-key"), QStringLiteral("server.key")});
    ASSERT_TRUE(server.waitForStarted(10000)) << "openssl is missing (Debian package openssl)";
    const QRegularExpression accept(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch match;
    // Waiting for the ACCEPT line does two things: it shows that the server is listening, and it
    // leaves the port in match, which is assigned inside the condition and used for the URL below.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return (match = accept.match(QString::fromLatin1(output))).hasMatch(); },
                                       15000))
        << output.constData();
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/alice.json").arg(match.captured(1)));

    // The server is the same for both fetches. Only the trust in its CA changes in between, so a
    // difference in the result can come from nothing else.
    const DocumentFetcher::Result untrusted = fetch(url);
    EXPECT_EQ(untrusted.failure, Failure::Unreachable);
    // Looks for the TLS reason, since Unreachable alone would also fit a server that is not there.
    EXPECT_TRUE(untrusted.error.contains(QStringLiteral("SSL"), Qt::CaseInsensitive)) << untrusted.error.toStdString();
    EXPECT_TRUE(untrusted.document.isEmpty());

    ASSERT_TRUE(certificates.trustCa());
    // This is a new fetcher, so it starts its connection after the CA has been added.
    const DocumentFetcher::Result trusted = fetch(url);
    EXPECT_TRUE(trusted.ok()) << trusted.error.toStdString();
    EXPECT_EQ(trusted.document, QByteArray(R"({"version": 1})"));
    // The server runs until it is stopped. Waiting for its end lets it go before the fixture
    // removes the folder it works in. When a fatal check above returns early, the QProcess
    // destructor ends it instead.
    server.kill();
    server.waitForFinished(5000);
}

}  // namespace
