// scripts/servers and its old name scripts/sip-server as a user runs them:
// the script prints the login URLs, a core signs in as alice through one,
// and whichever stop signal reaches the script, none of its servers is left.
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cerrno>
#include <map>
#include <memory>
#include <string>

#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "tests/support/tone_endpoints.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/sip/sip_call.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "tests/interop/support/interop_test.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"

namespace {

using Corlen::Sessions::SessionManagerBase;
using TestSupport::spinUntil;

struct ScriptCase {
    const char* script;
    int signal;
    bool signIn;
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.script << " signal " << c.signal; }

std::string nameOf(const ::testing::TestParamInfo<ScriptCase>& info) {
    const std::string script = info.param.script;
    const char* signal = info.param.signal == SIGTERM ? "Term" : info.param.signal == SIGHUP ? "Hup" : "Int";
    return (script == "servers" ? std::string("Servers") : std::string("SipServer")) + signal;
}

bool gone(qint64 pid) { return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH; }
bool groupGone(qint64 pid) { return ::killpg(pid_t(pid), 0) == -1 && errno == ESRCH; }

// One run of a script as a user starts it in a terminal, its CA put into
// the given trusted folder; killed at the end when still running.
class ScriptRun {
public:
    ~ScriptRun() {
        if (script.state() != QProcess::NotRunning) {
            script.kill();
            script.waitForFinished(5000);
        }
    }
    // Starts the script and reads what it prints until it is ready.
    bool start(const char* name, const QString& trustedFolder, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PONDREL_SERVERS_PROGRAM"), QStringLiteral(PONDREL_SERVERS_PROGRAM));
        // Where the script puts the CA of its XMPP server for the program.
        environment.insert(QStringLiteral("PONDREL_TRUSTED_CERTS_DIR"), trustedFolder);
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&script, &QProcess::readyRead, [this] { output += script.readAll(); });
        script.start(QStringLiteral("bash"),
                     QStringList{QStringLiteral(PONDREL_SOURCE_DIR "/scripts/") + QLatin1String(name)} + arguments);
        const bool ready = spinUntil(
            [this] { return output.contains("Press Ctrl+C") || script.state() == QProcess::NotRunning; }, 90000);
        return ready && output.contains("Press Ctrl+C");
    }
    // Sends the signal and waits until the script has ended.
    bool stop(int signal) {
        return ::kill(pid_t(script.processId()), signal) == 0 &&
               spinUntil([&] { return script.state() == QProcess::NotRunning; }, 60000);
    }

    QString loginUrlOf(const QString& user, QString& password) const {
        const QRegularExpression line(QStringLiteral("login URL (\\S+)   user %1   password (\\S+)").arg(user));
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(output));
        password = match.captured(2);
        return match.captured(1);
    }

    std::map<std::string, qint64> serverPids() const {
        std::map<std::string, qint64> pids;
        const QRegularExpression pair(QStringLiteral("(\\w+)=(\\d+)"));
        const int at = output.indexOf("process ids:");
        const QString line = QString::fromUtf8(output.mid(at, output.indexOf('\n', at) - at));
        for (auto it = pair.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            pids[match.captured(1).toStdString()] = match.captured(2).toLongLong();
        }
        return pids;
    }

    QProcess script;
    QByteArray output;
};

// The CA certificates in the trusted folder, as the program reads them.
QList<QSslCertificate> trustedCas(const QTemporaryDir& folder) {
    QList<QSslCertificate> cas;
    for (const QString& file : QDir(folder.path()).entryList(QDir::Files))
        cas << QSslCertificate::fromPath(folder.filePath(file));
    return cas;
}

// A core signed in as the user through the run's login URL; true when its
// XMPP sub-session connects with the folder's CAs trusted.
bool xmppConnects(const ScriptRun& run, const QTemporaryDir& trusted, unsigned short sipPort) {
    QTemporaryDir settings;
    for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(type, settings.path());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(trustedCas(trusted));
    QSslConfiguration::setDefaultConfiguration(tls);
    QString password;
    const QString url = run.loginUrlOf(QStringLiteral("alice"), password);
    if (url.isEmpty()) return false;
    Corlen::Client core(nullptr, nullptr, QString(), false);
    core.setSipLocalPort(sipPort);
    Corlen::Utils::Credentials::UserCredentials credentials;
    credentials.setCredentials(Corlen::Utils::Credentials::Platform,
                               Corlen::Utils::Credentials::CredentialsData(QStringLiteral("alice"), password));
    core.signin(credentials, url, nullptr, nullptr);
    if (!spinUntil([&] { return core.getSession() && core.getSession()->isOperating(); }, 20000)) return false;
    const Corlen::Sessions::SubSession* xmpp = core.getSession()->getXmppSubSession();
    const bool connected =
        xmpp && spinUntil([&] { return xmpp->getState() == Corlen::Sessions::SubSession::Connected; }, 20000);
    core.signout();
    spinUntil([&] { return core.getSession() == nullptr; }, 10000);
    return connected;
}

// The cases sign a whole core in, which runs under the program's
// QApplication: a joined room makes the sharing manager's widget actions.
class CoreTest : public Interop::InteropTest {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureGuiApplication(); }
};

class ServersScriptTest : public CoreTest, public ::testing::WithParamInterface<ScriptCase> {
protected:
    bool start() { return run.start(GetParam().script, trusted.path()); }
    QString loginUrlOf(const QString& user, QString& password) const { return run.loginUrlOf(user, password); }
    std::map<std::string, qint64> serverPids() const { return run.serverPids(); }

    QTemporaryDir trusted;
    ScriptRun run;
    QProcess& script = run.script;
    QByteArray& output = run.output;
};

TEST_P(ServersScriptTest, EveryServerStopsOnTheSignal) {
    ASSERT_TRUE(start()) << output.constData();
    const std::map<std::string, qint64> pids = serverPids();
    // kamailio, prosody, slapd and a conference server for each user's room.
    ASSERT_EQ(pids.size(), 6u) << output.constData();
    for (const auto& [name, pid] : pids) EXPECT_FALSE(gone(pid)) << name << " is not running";

    if (GetParam().signIn) {
        QTemporaryDir settings;
        for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(type, settings.path());
        QString password;
        const QString url = loginUrlOf(QStringLiteral("alice"), password);
        ASSERT_FALSE(url.isEmpty()) << output.constData();
        addSecret(password.toStdString());
        Corlen::Client core(nullptr, nullptr, QString(), false);
        core.setSipLocalPort(ports.first());
        Corlen::Utils::Credentials::UserCredentials credentials;
        credentials.setCredentials(Corlen::Utils::Credentials::Platform,
                                   Corlen::Utils::Credentials::CredentialsData(QStringLiteral("alice"), password));
        core.signin(credentials, url, nullptr, nullptr);
        ASSERT_TRUE(spinUntil([&] { return core.getSession() && core.getSession()->isOperating(); }, 20000))
            << core.signinErrorText().toStdString() << output.constData();
        ASSERT_NE(core.account(), nullptr);
        EXPECT_TRUE(core.account()->sip && core.account()->xmpp && core.account()->directory &&
                    core.account()->conference);
        EXPECT_NE(core.getSession()->getSearchController(), nullptr);
        // The call settings the core carries out are the account's.
        using Corlen::Services::CallSettingsObject;
        const Corlen::Services::CallSettingsHandler* services = core.getSession()->getCallSettingsHandler();
        ASSERT_NE(services, nullptr);
        for (CallSettingsObject::Type type :
             {CallSettingsObject::DoNotDisturb, CallSettingsObject::CallForwardingAlways,
              CallSettingsObject::CallForwardingBusy, CallSettingsObject::CallForwardingNoAnswer,
              CallSettingsObject::HideNumber, CallSettingsObject::CallWaiting, CallSettingsObject::SimultaneousRing,
              CallSettingsObject::RemoteOffice, CallSettingsObject::Anywhere})
            EXPECT_NE(services->getCallSettingsObject(type), nullptr) << type;
        EXPECT_EQ(services->getCallSettingsObject(CallSettingsObject::AnonymousCallRejection), nullptr);
        // The XMPP server's certificate is trusted as the program trusts it,
        // and the roster holds the other two.
        const QList<QSslCertificate> ca = trustedCas(trusted);
        EXPECT_EQ(ca.size(), 1);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(ca);
        QSslConfiguration::setDefaultConfiguration(tls);
        // Invitations to her room carry its address; the rooms button opens it.
        const Corlen::Contacts::ContactPtr own = core.getSession()->contactsManager()->getOwnContact();
        ASSERT_TRUE(own);
        EXPECT_TRUE(own->getDataValue(QStringLiteral("roomMeshtideAddress")).toString().endsWith("/alice-room"));
        Corlen::Controllers::CommunicationSession* room = nullptr;
        QObject::connect(core.getSession()->getCommsSessionController(),
                         &Corlen::Controllers::CommsSessionController::sessionCreated,
                         [&](Corlen::Controllers::CommunicationSession* session, bool) { room = session; });
        ASSERT_NE(core.getSession()->myroomController(), nullptr);
        core.getSession()->myroomController()->startMyRoom(QString());
        ASSERT_NE(room, nullptr);
        EXPECT_TRUE(room->isOwnMyRoomSession());
        EXPECT_TRUE(spinUntil([&] { return room->getParticipants()->rowCount() == 1; }, 20000));
        core.signout();
        ASSERT_TRUE(spinUntil([&] { return core.getSession() == nullptr; }, 10000));
        core.signin(credentials, url, nullptr, nullptr);
        ASSERT_TRUE(spinUntil([&] { return core.getSession() && core.getSession()->isOperating(); }, 20000))
            << core.signinErrorText().toStdString() << output.constData();
        const Corlen::Sessions::SubSession* xmpp = core.getSession()->getXmppSubSession();
        ASSERT_NE(xmpp, nullptr);
        EXPECT_TRUE(spinUntil([&] { return xmpp->getState() == Corlen::Sessions::SubSession::Connected; }, 20000));
        EXPECT_TRUE(spinUntil([&] {
            const auto contacts = core.getSession()->contactsManager();
            return contacts->getContactByJid(QStringLiteral("bob@localhost")) &&
                   contacts->getContactByJid(QStringLiteral("carol@localhost"));
        }, 20000));
        // Bob's vCard names him as the directory does and gives the SIP
        // address a call from his row goes to.
        Corlen::Contacts::ContactPtr bob =
            core.getSession()->contactsManager()->getContactByJid(QStringLiteral("bob@localhost"));
        ASSERT_TRUE(bob);
        EXPECT_TRUE(spinUntil([&] { return bob->workPhone().startsWith(QLatin1String("sip:bob@")); }, 20000))
            << bob->workPhone().toStdString();
        EXPECT_EQ(bob->getSecondNameText(), QStringLiteral("Local"));
        core.signout();
        ASSERT_TRUE(spinUntil([&] { return core.getSession() == nullptr; }, 10000));
    }

    ASSERT_TRUE(run.stop(GetParam().signal)) << output.constData();
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("Every server stopped.")) << output.constData();
    EXPECT_TRUE(QDir(trusted.path()).entryList(QDir::Files).isEmpty()) << "the CA stayed trusted";
    for (const auto& [name, pid] : pids) {
        EXPECT_TRUE(gone(pid)) << name << " " << pid << " is still running";
        EXPECT_TRUE(groupGone(pid)) << "a process of " << name << "'s group is still running";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ServersScriptTest,
                         ::testing::Values(ScriptCase{"servers", SIGTERM, true}, ScriptCase{"servers", SIGHUP, false},
                                           ScriptCase{"servers", SIGINT, false},
                                           ScriptCase{"sip-server", SIGTERM, false},
                                           ScriptCase{"sip-server", SIGHUP, false}),
                         nameOf);

// Two local services at once on one machine (a second terminal, or one left
// running): each trusts its own XMPP server's CA, and the first to stop
// takes only its own away, so the other's users still sign in to chat.
class LocalServicesTogether : public CoreTest {};

TEST_F(LocalServicesTogether, TheFirstToStopLeavesTheOthersCaTrusted) {
    QTemporaryDir trusted;
    ScriptRun first;
    ScriptRun second;
    ASSERT_TRUE(first.start("servers", trusted.path())) << first.output.constData();
    ASSERT_TRUE(second.start("servers", trusted.path())) << second.output.constData();
    EXPECT_EQ(trustedCas(trusted).size(), 2);
    ASSERT_TRUE(first.stop(SIGTERM)) << first.output.constData();
    EXPECT_EQ(trustedCas(trusted).size(), 1);
    QString password;
    second.loginUrlOf(QStringLiteral("alice"), password);
    addSecret(password.toStdString());
    EXPECT_TRUE(xmppConnects(second, trusted, ports.first())) << second.output.constData();
    ASSERT_TRUE(second.stop(SIGTERM)) << second.output.constData();
    EXPECT_TRUE(trustedCas(trusted).isEmpty());
}

// scripts/servers --no-telephone-events, for trying SIP INFO tones by hand:
// Alice's call to Bob agrees no telephone events, and her dial pad's digit
// reaches Bob's core and plays on his speaker.
class ServersScriptOptions : public CoreTest {};

TEST_F(ServersScriptOptions, WithoutTelephoneEventsADigitGoesByInfoAndPlays) {
    QTemporaryDir trusted;
    ScriptRun run;
    ASSERT_TRUE(run.start("servers", trusted.path(), {QStringLiteral("--no-telephone-events")}))
        << run.output.constData();
    EXPECT_TRUE(run.output.contains("tones go by SIP INFO")) << run.output.constData();
    QTemporaryDir settings;
    for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(type, settings.path());
    using Corlen::MediaEngine::Audio::ToneEndpoints;
    using Corlen::Sessions::Sip::SipCall;
    struct User {
        std::unique_ptr<Corlen::Client> core;
        std::shared_ptr<ToneEndpoints> speaker = std::make_shared<ToneEndpoints>(440, true);
        QPointer<SipCall> offered;
    };
    User alice, bob;
    unsigned short port = ports.first();
    // Named apart: a lambda cannot capture a structured binding before C++20.
    for (const auto& entry : {std::make_pair("alice", &alice), std::make_pair("bob", &bob)}) {
        const char* name = entry.first;
        User* user = entry.second;
        QString password;
        const QString url = run.loginUrlOf(QLatin1String(name), password);
        ASSERT_FALSE(url.isEmpty()) << run.output.constData();
        addSecret(password.toStdString());
        user->core.reset(new Corlen::Client(nullptr, nullptr, QString(), false));
        user->core->setSipLocalPort(port++);
        Corlen::Utils::Credentials::UserCredentials credentials;
        credentials.setCredentials(Corlen::Utils::Credentials::Platform,
                                   Corlen::Utils::Credentials::CredentialsData(QLatin1String(name), password));
        QObject::connect(user->core.get(), &Corlen::Client::sessionOpened, [user](SessionManagerBase& session) {
            QObject::connect(session.getCommsSessionController(),
                             &Corlen::Controllers::CommsSessionController::sessionCreated,
                             [user](Corlen::Controllers::CommunicationSession* created, bool incoming) {
                                 if (incoming) user->offered = qobject_cast<SipCall*>(created->getCall());
                             });
        });
        user->core->signin(credentials, url, nullptr, nullptr);
        ASSERT_TRUE(spinUntil([&] { return user->core->getSession() && user->core->getSession()->isOperating(); },
                              20000))
            << user->core->signinErrorText().toStdString();
        user->core->sipSession()->calls()->audioEngine().setEchoCancellation(false);
        user->core->sipSession()->calls()->audioEngine().setEndpoints(user->speaker);
    }
    QPointer<SipCall> outgoing = alice.core->sipSession()->calls()->placeCall(QStringLiteral("bob"));
    ASSERT_TRUE(outgoing);
    ASSERT_TRUE(spinUntil([&] { return bob.offered; }, 15000));
    bob.offered->accept();
    const auto active = [](const QPointer<SipCall>& call) {
        return call && call->getCallState() == Corlen::MediaEngine::CallBasePtr::Active;
    };
    ASSERT_TRUE(spinUntil([&] { return active(outgoing) && active(bob.offered); }, 15000));
    ASSERT_TRUE(outgoing->agreedAudio() && bob.offered->agreedAudio());
    EXPECT_FALSE(outgoing->agreedAudio()->telephoneEvent.isSet());
    EXPECT_FALSE(bob.offered->agreedAudio()->telephoneEvent.isSet());
    int received = -1;
    QObject::connect(bob.offered.data(), &SipCall::dtmfReceived, [&](int tone) { received = tone; });
    outgoing->sendDTMF(7);
    EXPECT_TRUE(spinUntil([&] { return received == 7; }, 10000));
    EXPECT_TRUE(spinUntil([&] {
        return Corlen::MediaEngine::Audio::soundedDigit(bob.speaker->recording()->last(300),
                                                        Corlen::MediaEngine::Audio::RecordedAudio::kRate) == 7;
    }, 10000));
    outgoing->close();
    EXPECT_TRUE(spinUntil([&] { return !active(bob.offered); }, 10000));
    for (User* user : {&alice, &bob}) {
        user->core->signout();
        EXPECT_TRUE(spinUntil([&] { return user->core->getSession() == nullptr; }, 10000));
    }
    ASSERT_TRUE(run.stop(SIGTERM)) << run.output.constData();
}

}  // namespace
