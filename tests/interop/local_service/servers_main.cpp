// pondrel_servers, what scripts/servers runs: a whole local service to sign
// Pondrel in to, on 127.0.0.1 with free ports and generated configurations.
// kamailio (registrar, proxy, presence, dialog events, message summary),
// prosody (XMPP with multi-user chat and offline messages), slapd (the users
// and a few dozen sample people) and the tests' conference server (one per
// user, the user's own room, which the others join by its address), each
// started by the tests' own starter; users alice, bob and carol with one
// generated password on all of them; one device-management document per
// user served over HTTP on loopback. It prints what to type in the login
// window and runs until SIGINT (Ctrl+C), SIGTERM or SIGHUP, then stops every
// server by its process id.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/interop/local_service/directory_people.h"
#include "tests/interop/support/peers.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "platform/mac/trust_settings.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/document_server.h"
#include "tests/support/slapd_peer.h"
#include "tests/ui/pc/support/prosody_peer.h"

namespace {

constexpr const char* kSipDomain = "example.test";
constexpr const char* kXmppDomain = "localhost";
constexpr int kConferenceLifetimeSeconds = 10 * 365 * 24 * 3600;

int g_SignalPipe[2] = {-1, -1};

void onSignal(int number) {
    const char byte = char(number);
    (void)!::write(g_SignalPipe[1], &byte, 1);
}

// The stop signals, delivered on the event loop through a socket pair.
class StopSignals {
public:
    StopSignals() {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_SignalPipe) != 0) return;
        m_Notifier = std::make_unique<QSocketNotifier>(g_SignalPipe[0], QSocketNotifier::Read);
        QObject::connect(m_Notifier.get(), &QSocketNotifier::activated, [this] {
            char byte = 0;
            if (::read(g_SignalPipe[0], &byte, 1) == 1) {
                m_Received = byte;
                QCoreApplication::quit();
            }
        });
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (int number : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(number, &action, nullptr);
    }
    // The signal that asked to stop; 0 while none did.
    int received() const { return m_Received; }

private:
    std::unique_ptr<QSocketNotifier> m_Notifier;
    int m_Received = 0;
};

void say(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray documentFor(const QString& user, const QStringList& others, quint16 sipPort, quint16 xmppPort,
                       const QString& directoryUrl, const QString& conferenceUrl) {
    QJsonObject services;
    services.insert(QStringLiteral("sip"),
                    QJsonObject{{QStringLiteral("registrar"), QStringLiteral("127.0.0.1:%1").arg(sipPort)},
                                {QStringLiteral("transport"), QStringLiteral("udp")},
                                {QStringLiteral("domain"), QLatin1String(kSipDomain)}});
    services.insert(QStringLiteral("xmpp"),
                    QJsonObject{{QStringLiteral("server"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("port"), xmppPort},
                                {QStringLiteral("domain"), QLatin1String(kXmppDomain)},
                                {QStringLiteral("conferenceDomain"),
                                 QStringLiteral("conference.%1").arg(QLatin1String(kXmppDomain))}});
    services.insert(
        QStringLiteral("directory"),
        QJsonObject{{QStringLiteral("uri"), directoryUrl},
                    {QStringLiteral("base"), QLatin1String(TestSupport::Slapd::kPeopleDn)},
                    {QStringLiteral("bindDn"),
                     QStringLiteral("uid=%u,%1").arg(QLatin1String(TestSupport::Slapd::kPeopleDn))},
                    {QStringLiteral("attributes"),
                     QJsonObject{{QStringLiteral("displayName"), QStringLiteral("displayName")},
                                 {QStringLiteral("email"), QStringLiteral("mail")},
                                 {QStringLiteral("phone"), QStringLiteral("telephoneNumber")},
                                 {QStringLiteral("imAddress"), QStringLiteral("labeledURI")}}}});
    services.insert(QStringLiteral("conference"),
                    QJsonObject{{QStringLiteral("server"), conferenceUrl + '/'},
                                {QStringLiteral("myRoomSession"), user + QStringLiteral("-room")}});
    services.insert(QStringLiteral("voiceMail"),
                    QJsonObject{{QStringLiteral("messageSummaryAccount"),
                                 QStringLiteral("sip:%1@%2").arg(user, QLatin1String(kSipDomain))}});
    QJsonArray monitored;
    for (const QString& other : others) monitored << QStringLiteral("sip:%1@%2").arg(other, QLatin1String(kSipDomain));
    // The call settings the core carries out itself.
    const QJsonObject features{{QStringLiteral("CallSettingsEnabled"), true},
                               {QStringLiteral("DoNotDisturbServiceEnabled"), true},
                               {QStringLiteral("CallForwardingAlwaysServiceEnabled"), true},
                               {QStringLiteral("CallForwardingBusyServiceEnabled"), true},
                               {QStringLiteral("CallForwardingNoAnswerServiceEnabled"), true},
                               {QStringLiteral("HideNumberServiceEnabled"), true},
                               // Rung through the registrar: further contacts of the
                               // user's address, remote office and the availability rules.
                               {QStringLiteral("SimultaneousRingServiceEnabled"), true},
                               {QStringLiteral("RemoteOfficeServiceEnabled"), true},
                               {QStringLiteral("AnywhereServiceEnabled"), true},
                               {QStringLiteral("PresenceRulesEnabled"), true},
                               // Holding calls and the own video in the call windows.
                               {QStringLiteral("CallHandlingEnabled1"), true},
                               // The team-telephony lines of the others: their callers shown, their
                               // ringing calls picked up.
                               {QStringLiteral("BlfPickupAllowed"), true},
                               {QStringLiteral("BlfRemoteCallerShown"), true}};
    QJsonObject document{{QStringLiteral("version"), 1},
                         {QStringLiteral("displayName"), user},
                         {QStringLiteral("services"), services},
                         {QStringLiteral("monitoredUsers"), monitored},
                         {QStringLiteral("features"), features}};
    // Carol assists Alice (the SIP server lets her call as Alice).
    if (user == QLatin1String("carol")) {
        document.insert(QStringLiteral("executives"),
                        QJsonArray{QStringLiteral("sip:alice@%1").arg(QLatin1String(kSipDomain))});
        QJsonObject assisting = features;
        assisting.insert(QStringLiteral("ExecutiveFeaturesEnabled"), true);
        document.insert(QStringLiteral("features"), assisting);
    }
    return QJsonDocument(document).toJson();
}

// Prosody with STARTTLS on a certificate of "localhost" that a CA of this
// run signs, the users with their passwords, each other in their rosters
// and vCards that name them as the directory does, with the SIP address
// they are called at. The CA goes into the program's trusted folder (trustedCa names
// the file, for its removal at the end); without the right to write there
// the script says what to do. Empty, or why prosody did not start.
QString startProsody(PondrelTest::Prosody& prosody, const QString& folder,
                     const QList<QPair<QString, QString>>& users, const QString& sipDomain, QString& trustedCa) {
    const QString certificates = folder + QStringLiteral("/certs");
    QDir().mkpath(certificates);
    TestSupport::CertificateMaker maker(certificates);
    if (!maker.makeCa(QStringLiteral("Pondrel local service CA")) ||
        !maker.makeServer(QStringLiteral("xmpp"), QLatin1String(kXmppDomain),
                          {QStringLiteral("DNS:") + QLatin1String(kXmppDomain)}))
        return QStringLiteral("no certificate for prosody: ") + maker.error();
    PondrelTest::Prosody::Options options;
    options.domain = QLatin1String(kXmppDomain);
    options.users.clear();
    for (const auto& user : users) {
        options.users << user.first;
        options.passwords.insert(user.first, user.second);
        QStringList others;
        for (const auto& other : users)
            if (other.first != user.first) others << other.first;
        options.rosters.insert(user.first, others);
        const LocalService::UserNames names = LocalService::userNames(user.first);
        options.vCards.insert(user.first, {names.given, names.surname, names.mail,
                                           QStringLiteral("sip:%1@%2").arg(user.first, sipDomain)});
    }
    options.certificate = maker.path(QStringLiteral("xmpp.pem"));
    options.key = maker.path(QStringLiteral("xmpp.key"));
    if (!prosody.start(folder, options)) return QStringLiteral("prosody did not start: ") + prosody.error();
    // A file of this run's own: another local service running beside it
    // keeps its CA, and neither takes the other's away when it stops.
    const QString trusted = Mac::trustedCertificatesFolder();
    const QString file =
        trusted + QStringLiteral("/pondrel-local-service-ca-%1.pem").arg(QCoreApplication::applicationPid());
    QFile::remove(file);
    if (QDir().mkpath(trusted) && QFile::copy(maker.caPath(), file)) {
        trustedCa = file;
    } else {
        say(QStringLiteral("Note: %1 cannot be written; start Pondrel with PONDREL_TRUSTED_CERTS_DIR=%2 "
                           "so that it trusts the XMPP server.")
                .arg(trusted, certificates));
    }
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PONDREL_INTEROP_DIR"))
        qputenv("PONDREL_INTEROP_DIR", PONDREL_INTEROP_SOURCE_DIR);
    StopSignals stops;
    QTemporaryDir run(QDir::tempPath() + QStringLiteral("/pondrel-servers-XXXXXX"));
    if (!run.isValid()) {
        say(QStringLiteral("FAILED: no run folder"));
        return 1;
    }
    int status = 1;
    // Each server goes with its object, by its process id; the last started
    // is stopped first.
    {
        say(QStringLiteral("Starting kamailio, prosody, slapd and the conference servers..."));
        const std::vector<std::string> names{"alice", "bob", "carol"};
        // --no-telephone-events: the proxy takes telephone-event out of every
        // offer and answer, so the programs' tones go by SIP INFO.
        const bool withoutEvents = app.arguments().contains(QStringLiteral("--no-telephone-events"));
        std::vector<std::string> settings;
        if (withoutEvents) settings.push_back("STRIP_TELEPHONE_EVENTS=1");
        // Carol assists Alice: she may call on Alice's behalf.
        settings.push_back("ASSISTANTS=alice:carol");
        auto kamailio = std::make_unique<Interop::OwnKamailio>("sip_service.cfg", "0", settings, names);
        QList<QPair<QString, QString>> users;
        for (const auto& account : kamailio->state.users)
            users << qMakePair(QString::fromStdString(account.first), QString::fromStdString(account.second));

        PondrelTest::Prosody prosody;
        TestSupport::Slapd slapd;
        // One conference server per user: each holds one session, the
        // user's own room; every user may log in to each.
        std::vector<std::unique_ptr<Meshtide::Test::FakeConferenceServer>> rooms;
        TestSupport::DocumentServer documents;
        const QString xmppFolder = run.filePath(QStringLiteral("xmpp"));
        // The CA of prosody's certificate, while it is in the program's
        // trusted folder.
        QString trustedCa;
        const QString ldapFolder = run.filePath(QStringLiteral("ldap"));
        QDir().mkpath(xmppFolder);
        QDir().mkpath(ldapFolder);
        QString failure;
        if (!kamailio->state.loaded) {
            failure = QStringLiteral("kamailio did not start");
        } else {
            failure = startProsody(prosody, xmppFolder, users, QString::fromStdString(kamailio->state.domain),
                                   trustedCa);
        }
        if (failure.isEmpty()) {
            slapd.setPeople(LocalService::directoryLdif(users, QLatin1String(kXmppDomain)));
            if (!slapd.start(ldapFolder)) failure = QStringLiteral("slapd did not start: ") + slapd.error();
        }
        QJsonObject conferenceUsers;
        for (const auto& user : users) conferenceUsers.insert(user.first, user.second);
        for (int i = 0; failure.isEmpty() && i < users.size(); ++i) {
            rooms.push_back(std::make_unique<Meshtide::Test::FakeConferenceServer>());
            rooms.back()->setMaxSeconds(kConferenceLifetimeSeconds);
            if (!rooms.back()->start(Meshtide::Test::FakeConferenceServer::roomScenario(conferenceUsers)))
                failure = QStringLiteral("the conference server did not start");
        }
        if (failure.isEmpty() && !documents.listen()) failure = QStringLiteral("no port for the documents");

        if (!failure.isEmpty()) {
            say(QStringLiteral("FAILED: ") + failure);
        } else if (stops.received()) {
            status = 0;
        } else {
            for (int i = 0; i < users.size(); ++i) {
                const auto& user = users.at(i);
                QStringList others;
                for (const auto& other : users)
                    if (other.first != user.first) others << other.first;
                documents.serve(QStringLiteral("/%1.json").arg(user.first),
                                documentFor(user.first, others, kamailio->state.sipPort, prosody.port(), slapd.url(),
                                            rooms.at(size_t(i))->baseUrl()));
            }
            say(QString());
            say(QStringLiteral("The local service is ready. In Pondrel's login window type a login URL, "
                               "then its user and password:"));
            for (const auto& user : users)
                say(QStringLiteral("    login URL %1   user %2   password %3")
                        .arg(documents.url(QStringLiteral("/%1.json").arg(user.first)), user.first, user.second));
            QStringList roomPids;
            for (int i = 0; i < users.size(); ++i)
                roomPids << QStringLiteral("%1_room=%2").arg(users.at(i).first).arg(rooms.at(size_t(i))->pid());
            say(QStringLiteral("process ids: kamailio=%1 prosody=%2 slapd=%3 %4")
                    .arg(kamailio->state.pid)
                    .arg(prosody.pid())
                    .arg(slapd.pid())
                    .arg(roomPids.join(QLatin1Char(' '))));
            for (int i = 0; i < users.size(); ++i)
                say(QStringLiteral("    %1's room: %2/%1-room").arg(users.at(i).first, rooms.at(size_t(i))->baseUrl()));
            if (withoutEvents)
                say(QStringLiteral("Calls agree no telephone events: the dial pad's tones go by SIP INFO."));
            say(QStringLiteral("Press Ctrl+C to stop every server."));
            app.exec();
            status = 0;
        }
        if (stops.received()) say(QStringLiteral("Stopping every server (signal %1)...").arg(stops.received()));
        for (const auto& room : rooms) room->stop();
        if (slapd.pid() > 0 && !slapd.stop()) status = 1;
        // prosody stops as its object goes, kamailio here.
        kamailio.reset();
        if (!trustedCa.isEmpty()) QFile::remove(trustedCa);
    }
    say(status == 0 ? QStringLiteral("Every server stopped.") : QStringLiteral("Stopped, with failures."));
    return status;
}
