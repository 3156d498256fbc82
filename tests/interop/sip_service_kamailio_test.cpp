// The core stand-in's SIP service against kamailio (templates/sip_service.cfg):
// two cores in one process sign in, publish their availability and follow
// each other's; wrong passwords, dead ports and a server restart give their
// states.
#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <memory>
#include <string>
#include <vector>

#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"
#include "platform/corlen/utils/credentials/credentials.h"
#include "tests/interop/support/core_sign_in.h"
#include "tests/interop/support/interop_test.h"
#include "tests/interop/support/peers.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/document_server.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/port_block.h"
#include "tests/ui/pc/support/prosody_peer.h"

namespace {

using Corlen::Sessions::SessionManagerBase;
using State = SessionManagerBase::State;
using Error = SessionManagerBase::Error;
using TestSupport::spinUntil;


// One core of the stand-in as the program drives it: the states it
// announces, its errors and its session.
class Core {
public:
    // Timings and the starting port are set here, before signIn() can run. The recorders are
    // connected here too, so the vectors hold a sign-in from its first state on. They capture
    // this, so a Core has to stay at one address; the tests keep it in a unique_ptr or as a plain
    // local.
    Core(unsigned short localPort, const Corlen::SipService::Timings& timings)
        : client(nullptr, nullptr, QString(), false) {
        client.setSipTimings(timings);
        client.setSipLocalPort(localPort);
        QObject::connect(&client, &Corlen::Client::sessionStateChange,
                         [this](SessionManagerBase*, State state) { states.push_back(state); });
        QObject::connect(&client, &Corlen::Client::sessionError,
                         [this](SessionManagerBase*, State, Error error) { errors.push_back(error); });
        // The session does not exist until a sign-in has got that far, so its reconnection signal
        // can only be connected here, once for each session that opens.
        QObject::connect(&client, &Corlen::Client::sessionOpened, [this](SessionManagerBase& session) {
            QObject::connect(&session, &SessionManagerBase::reconnectionStateChanged,
                             [this](SessionManagerBase*, bool on) { reconnecting.push_back(on); });
        });
    }

    // Only starts the sign-in. The outcome arrives later through the signals, so callers follow up
    // with waitOpen() or waitError().
    void signIn(const std::string& address, const std::string& user, const std::string& password) {
        client.signin(Interop::coreCredentials(user, password), QString::fromStdString(address), nullptr, nullptr);
    }
    // Asks the live session instead of the recorded states, which still contain Open after a
    // sign-out. The null check comes first because there is no session before a sign-in or after a
    // failed one.
    bool open() const { return client.getSession() && client.getSession()->getState() == State::Open; }
    // Does not end early on an error: a sign-in that fails makes it wait the full ms and then
    // return false.
    bool waitOpen(int ms = 15000) { return spinUntil([&] { return open(); }, ms); }
    // True at once if errors still holds an entry from an earlier sign-in, so a Core that is used
    // again needs errors cleared before the next expected failure.
    bool waitError(int ms = 15000) { return spinUntil([&] { return !errors.empty(); }, ms); }
    // Done when the client has let go of its session, not merely when a state was announced. The
    // next signIn() on the same Core can then start afresh.
    bool signOut(int ms = 15000) {
        client.signout();
        return spinUntil([&] { return client.getSession() == nullptr; }, ms);
    }
    // Null without a session. choose() and addContact() use the result unchecked, so they may only
    // be called once waitOpen() has succeeded.
    Corlen::Contacts::Contacts* contacts() const {
        return client.getSession() ? client.getSession()->contactsManager().data() : nullptr;
    }
    // Chooses an availability as the availability menu does.
    void choose(int state) { contacts()->getPresenceData()->publishInternalPresence(state, true); }
    // A contact of the list watched at uri.
    Corlen::Contacts::IContact* addContact(const std::string& uri) {
        auto* contact = new Corlen::Contacts::IContact(contacts());
        // Numbers follow the size of the list: with one contact in it the next gets 2. They stay
        // distinct as long as nothing is removed before the next add. Id and URI are set before
        // addToList(), so the list receives a complete contact.
        contact->setId(static_cast<int>(contacts()->getContacts().size()) + 1);
        contact->setCallUri(QString::fromStdString(uri));
        contacts()->addToList(contact);
        return contact;
    }

    Corlen::Client client;
    // Grows over the whole life of the Core and is not reset between sign-ins, so comparing the
    // full vector only makes sense after the first one.
    std::vector<State> states;
    std::vector<Error> errors;
    // One entry per change: true when the connection is lost, false when it is back. A completed
    // outage therefore reads {true, false}.
    std::vector<bool> reconnecting;
};


// Gives -1 for a missing contact or one without presence data, so a poll can start before anything
// has arrived and a failure message can still print a number.
int presenceOf(const Corlen::Contacts::IContact* contact) {
    return contact && contact->getPresenceData() ? contact->getPresenceData()->internalPresence() : -1;
}

// Cases here share the kamailio described by the base fixture's state and pick its accounts by
// index. The highest index used is 3, and at() throws if the run provides fewer accounts.
class SipServiceTest : public Interop::KamailioInteropTest {
protected:
    // GoogleTest builds a new fixture for each test, so the four settings paths point to an empty
    // temporary folder each time. They are set before a test body creates its first Core. A failed
    // assertion here keeps the body from running.
    void SetUp() override {
        Interop::KamailioInteropTest::SetUp();
        ASSERT_TRUE(m_Settings.isValid());
        for (Corlen::Settings::SettingsType type :
             {Corlen::Settings::User, Corlen::Settings::Application, Corlen::Settings::Proxy,
              Corlen::Settings::ConferenceRoom})
            Corlen::Settings::setPath(type, m_Settings.path());
    }
    std::string address(unsigned short port) const { return "sip:127.0.0.1:" + std::to_string(port); }
    // Name and domain together, as needed when a bare SIP address is typed. Sign-ins through a
    // document pass the name alone, because the document supplies the domain.
    std::string user(size_t index) const { return state.users.at(index).first + "@" + state.domain; }
    std::string password(size_t index) const { return state.users.at(index).second; }
    // The offset counts from the start of the test's port block. Cores that live at the same time
    // take offsets 4 apart, so they do not start at the same port.
    std::unique_ptr<Core> core(int portOffset) {
        return std::make_unique<Core>(ports.port(portOffset), timings);
    }

    // Handed to each Core when core() makes it, so a change has to come before that call.
    Corlen::SipService::Timings timings = Interop::quickCoreTimings();

private:
    QTemporaryDir m_Settings;
};

TEST_F(SipServiceTest, TwoCoresSignInAndFollowEachOthersAvailability) {
    std::unique_ptr<Core> alice = core(0);
    std::unique_ptr<Core> bob = core(4);
    alice->signIn(address(state.sipPort), user(0), password(0));
    bob->signIn(address(state.sipPort), user(1), password(1));
    ASSERT_TRUE(alice->waitOpen()) << state.logTail();
    ASSERT_TRUE(bob->waitOpen()) << state.logTail();
    // A typed SIP address goes from Connecting straight to Open. The states for fetching and
    // applying a configuration appear only in the sign-in through a document below.
    EXPECT_EQ(alice->states, (std::vector<State>{State::DetectingProxy, State::Connecting, State::Open}));
    EXPECT_TRUE(alice->errors.empty());

    // Bob was published available at sign-in.
    Corlen::Contacts::IContact* seen = alice->addContact("sip:" + user(1));
    // Has to hold before the loop starts: the choices below are meant to be seen as changes from
    // Available.
    ASSERT_TRUE(spinUntil([&] { return presenceOf(seen) == Corlen::Presence::AvailableState; }, 10000))
        << presenceOf(seen) << "\n" << state.logTail();

    // Each choice differs from the one before it, starting from the Available already seen. A
    // repeated value would satisfy the poll at once without any update having arrived. The list
    // ends with Available because the second contact below waits for that state.
    const std::vector<int> choices{Corlen::Presence::BusyState, Corlen::Presence::AwayState,
                                   Corlen::Presence::DoNotDisturbState,
                                   Corlen::Presence::AvailableState};
    for (int choice : choices) {
        bob->choose(choice);
        EXPECT_TRUE(spinUntil([&] { return presenceOf(seen) == choice; }, 10000))
            << "chose " << choice << ", Alice sees " << presenceOf(seen);
    }

    // A contact taken off the list is no longer followed.
    Corlen::Contacts::IContact* second = alice->addContact("sip:" + user(1));
    // The second contact watches the same URI as the first and must have received a state of its
    // own; otherwise its silence after the removal would prove nothing.
    ASSERT_TRUE(spinUntil([&] { return presenceOf(second) == Corlen::Presence::AvailableState; }, 10000));
    alice->contacts()->removeContact(Corlen::Contacts::ContactPtr(second));
    bob->choose(Corlen::Presence::AwayState);
    // The contact still on the list serves as the yardstick: once it shows Away, Bob's change has
    // reached Alice. The extra 300 ms leave room for a late update to the removed one, which must
    // keep Available, its last state before the removal.
    ASSERT_TRUE(spinUntil([&] { return presenceOf(seen) == Corlen::Presence::AwayState; }, 10000));
    TestSupport::spinFor(300);
    EXPECT_EQ(presenceOf(second), Corlen::Presence::AvailableState);

    ASSERT_TRUE(bob->signOut());
    EXPECT_EQ(bob->states.back(), State::Closed);
    // Alice learns of the sign-out through her subscription, so this is polled, unlike Bob's own
    // Closed state, which is already recorded when signOut() returns.
    EXPECT_TRUE(spinUntil([&] { return presenceOf(seen) == Corlen::Presence::OfflineState; }, 10000))
        << presenceOf(seen);
    // kamailio holds no binding of Bob any more.
    EXPECT_EQ(state.kamcmd({"ul.lookup", "location", user(1)}).find("Contact"), std::string::npos);
    ASSERT_TRUE(alice->signOut());
}

TEST_F(SipServiceTest, WrongPasswordAndDeadPortGiveTheirErrors) {
    struct Case {
        const char* name;
        bool deadPort;
        std::string password;
        Error error;
    };
    // Each row has a single thing wrong. The bad password is built from the real one, so "abc"
    // becomes "not-abc" and can never match by chance; the dead port is tried with the correct
    // password.
    const std::vector<Case> cases{
        {"wrong password", false, "not-" + password(2), SessionManagerBase::AuthenticationFailed},
        {"nobody listening", true, password(2), SessionManagerBase::ConnectionFailed},
    };
    int offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Core> carol = core(offset);
        offset += 4;
        addSecret(c.password);
        // Offset 20 lies well beyond the offsets 0 and 4 where the two cores start, and nothing in
        // this test listens there.
        carol->signIn(address(c.deadPort ? ports.port(20) : state.sipPort), user(2), c.password);
        ASSERT_TRUE(carol->waitError(20000));
        // Comparing whole vectors also proves that the failure was reported exactly once and that
        // Open was never announced on the way to Closed.
        EXPECT_EQ(carol->errors, std::vector<Error>{c.error});
        EXPECT_EQ(carol->states,
                  (std::vector<State>{State::DetectingProxy, State::Connecting, State::Closed}));
        EXPECT_EQ(carol->client.getSession(), nullptr);
    }
}

// Every port from the one the core starts at is taken (other programs on
// the machine): it signs in on a pair of ports the system offers.
TEST_F(SipServiceTest, SignsInWhenEveryPortOfItsRangeIsTaken) {
    // A block separate from the fixture's ports, since this case occupies all of it. A first port
    // of 0 ends the test before anything is bound.
    TestSupport::PortBlock range;
    ASSERT_NE(range.first(), 0);
    // Keeps the sockets alive to the end of the test; destroying one would release its port and
    // give the core a place in the range after all.
    std::vector<std::unique_ptr<QUdpSocket>> taken;
    for (int offset = 0; offset < TestSupport::PortBlock::kSize; ++offset) {
        taken.push_back(std::make_unique<QUdpSocket>());
        // Binding to AnyIPv4 claims the port on loopback as well as on the other interfaces. A
        // port that cannot be taken fails the test, because the case needs the range full.
        ASSERT_TRUE(taken.back()->bind(QHostAddress::AnyIPv4, range.port(offset))) << range.port(offset);
    }
    auto carol = std::make_unique<Core>(range.first(), timings);
    carol->signIn(address(state.sipPort), user(2), password(2));
    EXPECT_TRUE(carol->waitOpen()) << state.logTail();
    // Moving to other ports is not an error for the user, so none may have been announced.
    EXPECT_TRUE(carol->errors.empty());
    EXPECT_NE(state.kamcmd({"ul.lookup", "location", user(2)}).find("Contact"), std::string::npos);
    ASSERT_TRUE(carol->signOut());
}

// With SIP and XMPP in the account's document SIP opens the session and
// the XMPP sub-session follows; an XMPP refusal leaves SIP signed in.
TEST_F(SipServiceTest, AnXmppServerBesideSipConnectsOrFailsAlone) {
    QTemporaryDir folder;
    TestSupport::CertificateMaker certificates(folder.filePath(QStringLiteral("certs")));
    // The folder must exist before the certificates are made in it, and the CA before the server
    // certificate that is checked against it.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("certs"))));
    ASSERT_TRUE(certificates.makeCa(QStringLiteral("Test CA")));
    ASSERT_TRUE(certificates.makeServer(QStringLiteral("server"), QStringLiteral("localhost"), {QStringLiteral("DNS:localhost")}));
    const QString carol = QString::fromStdString(state.users.at(2).first);
    const QString dave = QString::fromStdString(state.users.at(3).first);
    PondrelTest::Prosody::Options options;
    options.users = QStringList{carol, dave};
    options.passwords.insert(carol, QString::fromStdString(password(2)));
    // Dave's XMPP account has a password of its own.
    options.passwords.insert(dave, QStringLiteral("xmpp-") + QString::fromStdString(password(3)));
    addSecret(options.passwords.value(dave).toStdString());
    options.certificate = certificates.path(QStringLiteral("server.pem"));
    options.key = certificates.path(QStringLiteral("server.key"));
    PondrelTest::Prosody prosody;
    ASSERT_TRUE(prosody.start(folder.filePath(QStringLiteral("prosody")), options)) << prosody.error().toStdString();
    // Has to precede the sign-ins, or Carol's XMPP connection would fail over the certificate and
    // the Connected row could not pass.
    ASSERT_TRUE(certificates.trustCa()) << certificates.error().toStdString();
    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    // Each arg() call replaces the lowest numbered marker left, so the calls must stay in the
    // order SIP port, SIP domain, XMPP port.
    documents.serve(QStringLiteral("/account.json"),
                    QStringLiteral(R"({"version": 1, "services": {)"
                                   R"("sip": {"registrar": "127.0.0.1:%1", "domain": "%2"},)"
                                   R"("xmpp": {"server": "127.0.0.1", "port": %3, "domain": "localhost"}}})")
                        .arg(state.sipPort)
                        .arg(QString::fromStdString(state.domain))
                        .arg(prosody.port())
                        .toUtf8());

    using SubState = Corlen::Sessions::SubSession::State;
    struct Case {
        const char* name;
        size_t user;
        SubState xmpp;
    };
    // The core signs in with one password for both services. Carol's is the same on both servers;
    // Dave's is right for SIP, but prosody expects it with "xmpp-" in front, so only his XMPP side
    // is refused.
    const std::vector<Case> cases{{"one password for both", 2, SubState::Connected},
                                  {"refused by the XMPP server", 3, SubState::Failed}};
    int offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Core> core = this->core(offset);
        offset += 4;
        core->signIn(documents.url(QStringLiteral("/account.json")).toStdString(), state.users.at(c.user).first,
                     password(c.user));
        ASSERT_TRUE(core->waitOpen()) << core->client.signinErrorText().toStdString() << state.logTail();
        // The cast gives null both for a missing sub-session and for one of another type, so the
        // assertion below covers the two.
        const auto* xmpp = qobject_cast<const Corlen::Sessions::XmppSession*>(core->client.getSession()->getXmppSubSession());
        ASSERT_NE(xmpp, nullptr);
        // Open does not wait for XMPP, so its state may still be changing here and is polled. The
        // checks that follow run after it has settled: a refusal shows up in hasXmppError(), not
        // as a session error.
        EXPECT_TRUE(spinUntil([&] { return xmpp->getState() == c.xmpp; }, 15000)) << xmpp->getState();
        EXPECT_TRUE(core->errors.empty());
        EXPECT_TRUE(core->open());
        EXPECT_EQ(core->client.getSession()->hasXmppError(), c.xmpp == SubState::Failed);
        ASSERT_TRUE(core->signOut());
    }
}

TEST_F(SipServiceTest, AddressesThatAreNoSipServerAreRefused) {
    // In order: a foreign scheme, no host, a user part where only a server belongs, a transport
    // the core does not offer, and a port above 65535.
    const std::vector<std::string> addresses{"ftp://127.0.0.1/dm.json", "sip:", "sip:carol@127.0.0.1",
                                             "sip:127.0.0.1;transport=sctp", "sip:127.0.0.1:99999"};
    for (const std::string& typed : addresses) {
        SCOPED_TRACE(typed);
        std::unique_ptr<Core> carol = core(0);
        carol->signIn(typed, user(2), password(2));
        ASSERT_TRUE(carol->waitError(5000));
        // ConfigurationError sets a malformed address apart from a well-formed one that nobody
        // answers, which gives ConnectionFailed.
        EXPECT_EQ(carol->errors, std::vector<Error>{SessionManagerBase::ConfigurationError});
    }
}

TEST_F(SipServiceTest, SignsInOverTcpAndTls) {
    const std::vector<std::string> addresses{
        "sip:127.0.0.1:" + std::to_string(state.sipPort) + ";transport=tcp",
        "sip:127.0.0.1:" + std::to_string(state.tlsPort) + ";transport=tls"};
    // The run's CA is trusted as the README's trusted-certificate folder makes it.
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    // Adds the CA to the certificates already trusted instead of replacing them. The default
    // configuration is process-wide and is taken up by sockets created afterwards, so it must be
    // set before the core signs in.
    trusted.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(state.ca)));
    QSslConfiguration::setDefaultConfiguration(trusted);
    int offset = 0;
    for (const std::string& typed : addresses) {
        SCOPED_TRACE(typed);
        std::unique_ptr<Core> dave = core(offset);
        offset += 4;
        dave->signIn(typed, user(3), password(3));
        ASSERT_TRUE(dave->waitOpen()) << state.logTail();
        ASSERT_TRUE(dave->signOut());
    }
}

TEST_F(SipServiceTest, AHostNameIsLookedUpAndNamesTheCertificate) {
    // The lookup seam stands in for the resolver: no name server is asked.
    QStringList asked;
    Corlen::Sessions::Sip::SipSession::setResolver(
        [&asked](const QString& host, std::function<void(QString)> done) {
            asked << host;
            // Answers at once, within the call. Names other than example.test get no address,
            // which is how the second sign-in below fails.
            done(host == QLatin1String("example.test") ? QStringLiteral("127.0.0.1") : QString());
        });
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(state.ca)));
    QSslConfiguration::setDefaultConfiguration(trusted);

    std::unique_ptr<Core> dave = core(0);
    dave->signIn("sip:example.test:" + std::to_string(state.tlsPort) + ";transport=tls", user(3),
                 password(3));
    ASSERT_TRUE(dave->waitOpen()) << state.logTail();
    ASSERT_TRUE(dave->signOut());

    std::unique_ptr<Core> lost = core(4);
    lost->signIn("sip:nowhere.test:" + std::to_string(state.sipPort), user(3), password(3));
    ASSERT_TRUE(lost->waitError());
    // A name without an address is told apart from a server that refuses or does not answer, which
    // is ConnectionFailed.
    EXPECT_EQ(lost->errors, std::vector<Error>{SessionManagerBase::ServerUnreachable});
    // The resolver is given the bare host, without port or transport, and once per sign-in.
    EXPECT_EQ(asked, (QStringList{"example.test", "nowhere.test"}));
}

TEST_F(SipServiceTest, TlsToAServerWhoseCertificateIsNotTrustedIsRefused) {
    std::unique_ptr<Core> dave = core(0);
    // The same address as the TLS row of SignsInOverTcpAndTls, but without adding the CA first.
    // The handshake comes before any SIP request, so the failure counts as one of the connection
    // and not of the password.
    dave->signIn("sip:127.0.0.1:" + std::to_string(state.tlsPort) + ";transport=tls", user(3),
                 password(3));
    ASSERT_TRUE(dave->waitError(20000));
    EXPECT_EQ(dave->errors, std::vector<Error>{SessionManagerBase::ConnectionFailed});
}

// Signing in through a device-management document: the configuration is
// final when the session opens, the services are the session's, and
// signing in to another account leaves nothing of the first.
// A kamailio of the case's own, with users no other case signs in as.
class DocumentSigninTest : public Interop::InteropTest {};

// One Core signs in four times in a row: with a full document, a bare SIP address, the local
// service and a document it must refuse. The order matters, because each step checks that the
// configuration of the one before is gone.
TEST_F(DocumentSigninTest, ADocumentsAccountRegistersAndLeavesNothingBehind) {
    using Config = Corlen::Configuration::Config;
    QTemporaryDir settings;
    for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(type, settings.path());
    Interop::OwnKamailio kamailio("sip_service.cfg", "0", {}, {"erin", "frank"});
    ASSERT_TRUE(kamailio.state.loaded);
    const Interop::KamailioState& state = kamailio.state;
    for (const auto& account : state.users) addSecret(account.second);
    // These take the place of the SipServiceTest helpers of the same names, which this fixture
    // does not inherit, and they read the case's own kamailio.
    auto user = [&](size_t i) { return state.users.at(i).first + "@" + state.domain; };
    auto password = [&](size_t i) { return state.users.at(i).second; };
    auto core = [&](int offset) { return std::make_unique<Core>(ports.port(offset), Interop::quickCoreTimings()); };
    const std::string sipAddress = "sip:127.0.0.1:" + std::to_string(state.sipPort);
    TestSupport::DocumentServer documents;
    ASSERT_TRUE(documents.listen());
    const std::string sip = R"({"registrar": "127.0.0.1:)" + std::to_string(state.sipPort) +
                            R"(", "domain": ")" + state.domain + "\"}";
    // The features switch on call forwarding and leave out do-not-disturb, and no meeting room is
    // listed; the null and non-null checks below follow from that. The directory needs no server
    // behind it, since only its controller and its configured address are checked.
    documents.serve(QStringLiteral("/alice.json"),
                    QByteArray::fromStdString(R"({"version": 1, "services": {"sip": )" + sip +
                                              R"(, "directory": {"uri": "ldap://127.0.0.1:1/", "base": "dc=example,dc=test"},
                        "voiceMail": {"accessNumber": "*86"}},
                        "features": {"CallForwardingAlwaysServiceEnabled": true, "CallSettingsEnabled": true}})"));
    documents.serve(QStringLiteral("/newer.json"), QByteArray(R"({"version": 2})"));

    std::unique_ptr<Core> alice = core(0);
    Config* config = alice->client.getConfig();
    // A value set before the first sign-in, as a marker: sign-out must restore the earlier
    // configuration, not empty it.
    config->setValue(Config::StopAfterSignin, false);
    std::vector<bool> audioWhenOpened;
    // Reads the value while the signal is being delivered. A check after waitOpen() could not tell
    // a configuration that was final at opening from one completed shortly after.
    QObject::connect(&alice->client, &Corlen::Client::sessionOpened, [&](SessionManagerBase&) {
        audioWhenOpened.push_back(config->getValue(Config::AudioEnabled).toBool());
    });
    alice->signIn(documents.url(QStringLiteral("/alice.json")).toStdString(), state.users.at(0).first,
                  password(0));
    ASSERT_TRUE(alice->waitOpen()) << alice->client.signinErrorText().toStdString() << state.logTail();
    EXPECT_EQ(alice->states, (std::vector<State>{State::DetectingProxy, State::Connecting,
                                                 State::FetchingConfiguration, State::ApplyingConfiguration,
                                                 State::Open}));
    EXPECT_EQ(audioWhenOpened, std::vector<bool>{true});
    EXPECT_NE(state.kamcmd({"ul.lookup", "location", user(0)}).find("Contact"), std::string::npos);
    SessionManagerBase* session = alice->client.getSession();
    ASSERT_NE(session->getSearchController(), nullptr);
    ASSERT_NE(session->getCallSettingsHandler(), nullptr);
    EXPECT_TRUE(session->getCallSettingsHandler()->isReady());
    EXPECT_NE(session->getCallSettingsHandler()->getCallSettingsObject(
                  Corlen::Services::CallSettingsObject::CallForwardingAlways),
              nullptr);
    EXPECT_EQ(session->getCallSettingsHandler()->getCallSettingsObject(
                  Corlen::Services::CallSettingsObject::DoNotDisturb),
              nullptr);
    EXPECT_NE(session->getVoicemailSettingsHandler(), nullptr);
    EXPECT_EQ(session->myroomController(), nullptr);
    EXPECT_EQ(config->getValue(Config::VoiceMailNumber), QVariant(QStringLiteral("*86")));
    EXPECT_EQ(config->getValue(Config::LdapDirectoryUrl), QVariant(QStringLiteral("ldap://127.0.0.1:1/")));
    ASSERT_NE(alice->client.account(), nullptr);
    ASSERT_TRUE(alice->client.account()->sip);
    ASSERT_TRUE(alice->signOut());
    EXPECT_EQ(state.kamcmd({"ul.lookup", "location", user(0)}).find("Contact"), std::string::npos);
    EXPECT_EQ(alice->client.account(), nullptr);
    // An invalid QVariant means the key is not set at all, which is stricter than being false.
    EXPECT_FALSE(config->getValue(Config::AudioEnabled).isValid());
    EXPECT_EQ(config->getValue(Config::StopAfterSignin), QVariant(false)) << "what was there before stays";

    // A SIP address alone: calls, no directory, no call settings.
    alice->signIn(sipAddress, user(1), password(1));
    ASSERT_TRUE(alice->waitOpen()) << state.logTail();
    EXPECT_EQ(config->getValue(Config::AudioEnabled), QVariant(true));
    EXPECT_FALSE(config->getValue(Config::LdapDirectoryUrl).isValid());
    EXPECT_EQ(alice->client.getSession()->getSearchController(), nullptr);
    EXPECT_EQ(alice->client.getSession()->getCallSettingsHandler(), nullptr);
    EXPECT_EQ(alice->client.getSession()->getVoicemailSettingsHandler(), nullptr);
    ASSERT_TRUE(alice->signOut());

    // The local service after them finds the configuration it had.
    alice->signIn("", "local-user", "x");
    ASSERT_TRUE(alice->waitOpen());
    // Both SIP sign-ins before had set this key, so finding it unset shows that neither left it
    // behind.
    EXPECT_FALSE(config->getValue(Config::AudioEnabled).isValid());
    ASSERT_TRUE(alice->signOut());

    // A document of another version changes nothing and says why.
    alice->errors.clear();
    alice->signIn(documents.url(QStringLiteral("/newer.json")).toStdString(), state.users.at(0).first,
                  password(0));
    ASSERT_TRUE(alice->waitError());
    EXPECT_EQ(alice->errors, std::vector<Error>{SessionManagerBase::ConfigurationError});
    EXPECT_TRUE(alice->client.signinErrorText().contains(QStringLiteral("unknown version 2")))
        << alice->client.signinErrorText().toStdString();
    EXPECT_FALSE(config->getValue(Config::AudioEnabled).isValid());
    EXPECT_EQ(alice->client.getSession(), nullptr);
}

// A kamailio of the case's own, since it is stopped under a signed-in core.
class SipServiceRestartTest : public Interop::InteropTest {};

TEST_F(SipServiceRestartTest, ALostRegistrationReconnectsOnceTheServerIsBack) {
    QTemporaryDir settings;
    for (Corlen::Settings::SettingsType type : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(type, settings.path());
    // The registrar has to accept the 2-second registrations asked for below, hence a minimum of
    // 1.
    Interop::OwnKamailio kamailio("sip_service.cfg", "0", {"MIN_EXPIRES=1"});
    ASSERT_TRUE(kamailio.state.loaded);
    for (const auto& account : kamailio.state.users) addSecret(account.second);
    Corlen::SipService::Timings timings = Interop::quickCoreTimings();
    // Such a short lifetime makes the core refresh often, so it notices the stopped server well
    // within the 15 seconds allowed. It must be set before the two Cores are built with these
    // timings.
    timings.registerExpiresSeconds = 2;
    const std::string server = "sip:127.0.0.1:" + std::to_string(kamailio.state.sipPort);
    auto aor = [&](size_t i) { return kamailio.state.users.at(i).first + "@" + kamailio.state.domain; };
    Core alice(ports.port(0), timings);
    Core bob(ports.port(4), timings);
    alice.signIn(server, aor(0), kamailio.state.users.at(0).second);
    bob.signIn(server, aor(1), kamailio.state.users.at(1).second);
    ASSERT_TRUE(alice.waitOpen()) << kamailio.state.logTail();
    ASSERT_TRUE(bob.waitOpen()) << kamailio.state.logTail();
    Corlen::Contacts::IContact* seen = alice.addContact("sip:" + aor(1));
    ASSERT_TRUE(spinUntil([&] { return presenceOf(seen) == Corlen::Presence::AvailableState; }, 10000));

    ASSERT_TRUE(kamailio.pause());
    ASSERT_TRUE(spinUntil([&] { return !alice.reconnecting.empty(); }, 15000));
    // Repeated failed attempts during the outage must not be announced again, so there is exactly
    // one entry.
    EXPECT_EQ(alice.reconnecting, std::vector<bool>{true});
    EXPECT_TRUE(alice.client.getSession()->isReconnecting());
    EXPECT_TRUE(alice.open());  // the session stays; only its connection is gone

    ASSERT_TRUE(kamailio.resume());
    ASSERT_TRUE(spinUntil([&] { return alice.reconnecting.size() == 2; }, 15000))
        << kamailio.state.logTail();
    EXPECT_EQ(alice.reconnecting, (std::vector<bool>{true, false}));
    // Bob must be registered again as well before he chooses a state, or the check of his
    // availability would race with his reconnection.
    ASSERT_TRUE(spinUntil([&] { return bob.reconnecting.size() == 2; }, 15000));
    const std::string bindings = kamailio.state.kamcmd({"ul.dump"});
    EXPECT_NE(bindings.find(kamailio.state.users.at(0).first), std::string::npos) << bindings;
    // The new server learns Bob's presence and Alice's subscription again.
    bob.choose(Corlen::Presence::BusyState);
    EXPECT_TRUE(spinUntil([&] { return presenceOf(seen) == Corlen::Presence::BusyState; }, 15000))
        << presenceOf(seen) << "\n" << kamailio.state.logTail();

    // A server that answers nothing keeps nobody from signing out.
    ASSERT_TRUE(kamailio.pause());
    // The core waits up to signOutWaitMs for an answer that will not come and then closes anyway;
    // the 3 seconds on top are slack for a slow machine.
    ASSERT_TRUE(bob.signOut(timings.signOutWaitMs + 3000));
    ASSERT_TRUE(alice.signOut(timings.signOutWaitMs + 3000));
    // The unanswered removals hold their stacks until their transactions
    // give up (64 T1), as they would in a program that keeps running.
    TestSupport::spinFor(static_cast<int>(64 * timings.t1Ms) + 500);
}

}  // namespace
