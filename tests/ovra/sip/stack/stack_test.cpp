#include "ovra/sip/stack.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QUdpSocket>
#include <memory>
#include <string>
#include <vector>

#include "ovra/sip/dialog.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sip_log.h"
#include "ovra/sip/transaction.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/utils/sip_base.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

OVRA_LOG_SOURCE("ovra/test/stack")

namespace {

using namespace SipStackTest;
using Ovra::Container::List;
using Ovra::Net::Address;
using Ovra::Sip::AuthenticatorPtr;
using Ovra::Sip::AuthType;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::StackPtr;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::parseUri;

SmartPtr<AuthenticatorPtr> credentials(const char* realm, AuthType kind) {
    return SmartPtr<AuthenticatorPtr>(
        new AuthenticatorPtr(Bytes(realm), kind, Bytes("alice"), Bytes("secret")));
}

TEST(Stack, AuthenticatorOfTheRealmElseTheWildcardOfTheKind) {
    SmartPtr<StackPtr> stack(new StackPtr);
    const auto any = credentials("*", Ovra::Sip::AuthServer);
    const auto proxy = credentials("R", Ovra::Sip::AuthProxy);
    stack->addAuthenticator(any);
    stack->addAuthenticator(proxy);
    EXPECT_EQ(any.Raw(), stack->getAuthenticator(Bytes("R"), Ovra::Sip::AuthServer).Raw());
    EXPECT_EQ(proxy.Raw(), stack->getAuthenticator(Bytes("R"), Ovra::Sip::AuthProxy).Raw());

    SmartPtr<StackPtr> other(new StackPtr);
    other->addAuthenticator(credentials("*", Ovra::Sip::AuthProxy));
    EXPECT_TRUE(other->getAuthenticator(Bytes("R"), Ovra::Sip::AuthServer).isNull());
    other->clearAuthenticators();
    EXPECT_TRUE(other->getAuthenticator(Bytes("R"), Ovra::Sip::AuthProxy).isNull());
}

std::vector<std::string> values(const SmartPtr<RequestPtr>& request, const char* name) {
    std::vector<std::string> out;
    for (const Bytes& v : request->getCustomHeaderValue(Bytes(name))) out.push_back(str(v));
    return out;
}

TEST(Stack, MediaSecurityHeadersOnCreatedRequests) {
    SmartPtr<StackPtr> stack(new StackPtr);
    Ovra::Sip::ServerSettings settings;
    settings.setUseMediasec(true);
    stack->setServerSettings(settings);
    List<Bytes> security;
    security.Append(Bytes("sdes-srtp;mediasec;q=0.1"));
    security.Append(Bytes("msrp-tls;mediasec"));
    stack->setSecurityServerValues(security);

    const SmartPtr<RequestPtr> registration = stack->createRequest(Bytes("REGISTER"));
    EXPECT_EQ("REGISTER", str(registration->getMethod()));
    EXPECT_EQ((std::vector<std::string>{"sdes-srtp;mediasec"}),
              values(registration, "security-client"));
    ASSERT_EQ(1u, registration->getRequire().Count());
    EXPECT_EQ("mediasec", str(registration->getRequire()[0]));
    EXPECT_EQ((std::vector<std::string>{"mediasec"}), values(registration, "proxy-require"));
    EXPECT_EQ((std::vector<std::string>{"sdes-srtp;mediasec;q=0.1", "msrp-tls;mediasec"}),
              values(registration, "security-verify"));

    const SmartPtr<RequestPtr> options = stack->createRequest(Bytes("OPTIONS"));
    EXPECT_TRUE(values(options, "security-client").empty());
    EXPECT_EQ(1u, options->getRequire().Count());
    EXPECT_EQ((std::vector<std::string>{"mediasec"}), values(options, "proxy-require"));
    EXPECT_EQ(2u, values(options, "security-verify").size());

    settings.setUseMediasec(false);
    stack->setServerSettings(settings);
    for (const char* method : {"REGISTER", "OPTIONS"}) {
        const SmartPtr<RequestPtr> plain = stack->createRequest(Bytes(method));
        EXPECT_TRUE(plain->getCustomHeaders().isEmpty()) << method;
        EXPECT_TRUE(plain->getRequire().isEmpty()) << method;
    }
}

TEST(Stack, AddressedToUsComparesUserPartsOnly) {
    SmartPtr<StackPtr> stack(new StackPtr);
    Ovra::Sip::Identity identity;
    identity.setUri(parseUri(Bytes("sip:alice@example.org")));
    identity.m_AssociatedUris.Append(route("tel:+4930123"));
    identity.m_AssociatedUris.Append(route("sip:alias@other.example"));
    stack->setIdentity(identity);

    const struct {
        const char* requestUri;
        bool ours;
    } cases[] = {
        {"sip:alice@example.org", true},
        {"sip:alice@192.0.2.1:5070", true},
        {"sip:+4930123@example.org", true},
        {"sip:alias@127.0.0.1", true},
        {"sip:bob@example.org", false},
        {"sip:example.org", false},
    };
    for (const auto& c : cases) {
        SmartPtr<RequestPtr> request = makeRequest("MESSAGE");
        request->setRequestUri(parseUri(Bytes(c.requestUri)));
        EXPECT_EQ(c.ours, stack->addressedToUs(request)) << c.requestUri;
    }
}

class StackNetwork : public StackFixture {};

TEST_F(StackNetwork, ContactUsesTheLearnedHostAndPortEachOnItsOwn) {
    Ovra::Sip::Identity identity;
    identity.setUri(parseUri(Bytes("sip:alice@example.org")));
    stack->setIdentity(identity);
    ASSERT_TRUE(start());
    const unsigned short sipPort = ports.first();

    const auto contact = [this] { return str(static_cast<Bytes>(*stack->getOurContactHeader().Raw())); };
    EXPECT_EQ("sip:alice@127.0.0.1:" + std::to_string(sipPort), contact());

    stack->setRportAddress(Bytes("198.51.100.7"), 0);
    EXPECT_EQ("sip:alice@198.51.100.7:" + std::to_string(sipPort), contact());

    stack->setRportAddress(Bytes(""), 5070);
    EXPECT_EQ("sip:alice@127.0.0.1:5070", contact());

    // Each call hands out a new header.
    EXPECT_NE(stack->getOurContactHeader().Raw(), stack->getOurContactHeader().Raw());

    stack->setRportAddress(Bytes("198.51.100.7"), 5070);
    stack->Terminate();
    ASSERT_TRUE(start());
    EXPECT_EQ("sip:alice@127.0.0.1:" + std::to_string(sipPort), contact());
}

TEST_F(StackNetwork, SkipsPortsTakenForUdp) {
    QUdpSocket first, second;
    ASSERT_TRUE(first.bind(QHostAddress::LocalHost, ports.port(0)));
    ASSERT_TRUE(second.bind(QHostAddress::LocalHost, ports.port(1)));
    ASSERT_TRUE(start());
    EXPECT_TRUE(log.contains("Selected port " + std::to_string(ports.port(2)) +
                             " as our SIP port UDP/TCP/TLS"));
    EXPECT_EQ(ports.port(2), stack->listeningAddress().getPort());
    EXPECT_NE(nullptr, stack->getDialogManager());
}

TEST_F(StackNetwork, FailsWhenTwentyPortsAreTaken) {
    std::vector<std::unique_ptr<QUdpSocket>> taken;
    for (int i = 0; i < 20; ++i) {
        taken.push_back(std::make_unique<QUdpSocket>());
        ASSERT_TRUE(taken.back()->bind(QHostAddress::LocalHost, ports.port(i)));
    }
    EXPECT_FALSE(start());
    EXPECT_TRUE(log.contains("Unable to find useful port"));
    EXPECT_TRUE(stack->listeningAddress().IP().isEmpty());
    EXPECT_EQ(nullptr, stack->getDialogManager());
    EXPECT_EQ(nullptr, stack->m_TransportLayer);

    // The twenty-first port is not tried.
    taken.pop_back();
    EXPECT_TRUE(start());
    EXPECT_EQ(ports.port(19), stack->listeningAddress().getPort());
}

TEST_F(StackNetwork, ListeningAddressIsTheRoutingGuessUntilARegisterGoesOut) {
    ASSERT_TRUE(start());
    // Towards ::1 the system would use ::1, while the socket stays on
    // 127.0.0.1: the two answers differ.
    settings.setAddress(Address(Bytes("::1"), serverPort()));
    stack->setServerSettings(settings);
    const Address guess = stack->listeningAddress();
    EXPECT_EQ("::1", str(guess.IP()));
    EXPECT_EQ(ports.first(), guess.getPort());

    SmartPtr<RequestPtr> options = makeRequest("OPTIONS");
    ASSERT_TRUE(layer().transmitRequest(options, Address(Bytes("127.0.0.1"), serverPort())));
    EXPECT_EQ("::1", str(stack->listeningAddress().IP()));

    SmartPtr<RequestPtr> registration = makeRequest("REGISTER");
    ASSERT_TRUE(layer().transmitRequest(registration, Address(Bytes("127.0.0.1"), serverPort())));
    const Address bound = stack->listeningAddress();
    EXPECT_EQ("127.0.0.1", str(bound.IP()));
    EXPECT_EQ(ports.first(), bound.getPort());
}

// Registered objects of each kind that note their terminated signal.
class Probe : public Ovra::Events::Object {
public:
    void transaction(Ovra::Sip::Transaction*) { ++transactions; }
    void second(SmartPtr<Ovra::Sip::Transactions::BasePtr>) { ++seconds; }
    void usage(SmartPtr<Ovra::Sip::Utils::BasePtr>) { ++usages; }
    void lost(SmartPtr<StackPtr>) { ++proxyLost; }
    int transactions = 0;
    int seconds = 0;
    int usages = 0;
    int proxyLost = 0;
};

class ClientTransaction : public Ovra::Sip::Transaction {
public:
    int type() const override { return 0; }
    Bytes currentStateName() const override { return Bytes("Trying"); }
    Bytes transactionIdentifyRequest() const override { return Bytes("NICT request: "); }
};

class SecondClient : public Ovra::Sip::Transactions::NictPtr {};

TEST_F(StackNetwork, TerminateEndsEveryRegisteredObjectAtOnce) {
    ASSERT_TRUE(start());
    Probe probe;
    Ovra::Events::Connect(stack->proxyLost, &probe, &Probe::lost);

    SmartPtr<Ovra::Sip::Transaction> first(new ClientTransaction);
    Ovra::Events::Connect(first->terminated, &probe, &Probe::transaction);
    stack->addTransaction(first);
    SmartPtr<Ovra::Sip::Transactions::BasePtr> second(new SecondClient);
    Ovra::Events::Connect(second->terminated, &probe, &Probe::second);
    stack->registerTransaction(second);
    SmartPtr<Ovra::Sip::Utils::BasePtr> usage(new Ovra::Sip::Utils::BasePtr);
    Ovra::Events::Connect(usage->terminated, &probe, &Probe::usage);
    stack->registerDialog(usage);
    stack->addDialog(SmartPtr<Ovra::Sip::Dialog>(new Ovra::Sip::Dialog));
    stack->m_ServiceRoutes.Append(route("sip:proxy@127.0.0.1;lr"));
    ASSERT_EQ(2u, stack->m_UnansweredTransactions.Count());

    stack->Terminate();
    EXPECT_EQ(1, probe.transactions);
    EXPECT_EQ(1, probe.seconds);
    EXPECT_EQ(1, probe.usages);
    EXPECT_EQ(0, probe.proxyLost);
    EXPECT_TRUE(stack->m_Transactions.isEmpty());
    EXPECT_TRUE(stack->m_ActiveTransactions.isEmpty());
    EXPECT_TRUE(stack->m_ActiveDialogs.isEmpty());
    EXPECT_TRUE(stack->m_Dialogs.isEmpty());
    EXPECT_TRUE(stack->m_ServiceRoutes.isEmpty());
    EXPECT_TRUE(stack->m_UnansweredTransactions.isEmpty());
    EXPECT_TRUE(first->m_Stack.isNull());
    EXPECT_EQ(nullptr, stack->getDialogManager());
    EXPECT_TRUE(stack->listeningAddress().IP().isEmpty());
    EXPECT_FALSE(log.contains("Emitting proxy lost"));

    TestSupport::spinFor(50);
    EXPECT_EQ(0, probe.proxyLost);
    EXPECT_TRUE(start());
    EXPECT_NE(nullptr, stack->getDialogManager());
}

TEST_F(StackNetwork, UnansweredClientTransactionReportsTheProxyLostOnce) {
    ASSERT_TRUE(start());
    Probe probe;
    Ovra::Events::Connect(stack->proxyLost, &probe, &Probe::lost);

    SmartPtr<Ovra::Sip::Transactions::NictPtr> options(new SecondClient);
    options->m_Request = makeRequest("OPTIONS");
    stack->registerTransaction(options);
    SmartPtr<Ovra::Sip::Transactions::NictPtr> publish(new SecondClient);
    publish->m_Request = makeRequest("PUBLISH");
    stack->registerTransaction(publish);
    SmartPtr<Ovra::Sip::Transaction> invite(new ClientTransaction);
    stack->addTransaction(invite);
    stack->addTransaction(invite);  // a second registration is ignored
    EXPECT_EQ(1u, stack->m_Transactions.Count());

    SmartPtr<Ovra::Sip::Transactions::BasePtr> optionsBase(options.Raw());
    options->terminated(optionsBase, Ovra::Events::CallDirect);
    EXPECT_EQ(1, probe.proxyLost);
    EXPECT_TRUE(log.contains("Emitting proxy lost due to proxy not responding to: "));

    SmartPtr<Ovra::Sip::Transactions::BasePtr> publishBase(publish.Raw());
    publish->terminated(publishBase, Ovra::Events::CallDirect);
    EXPECT_EQ(1, probe.proxyLost);
    EXPECT_TRUE(log.contains("PUBLISH terminated, not emitting proxyLost"));

    invite->terminated(invite.Raw(), Ovra::Events::CallDirect);
    invite->terminated(invite.Raw(), Ovra::Events::CallDirect);
    EXPECT_EQ(2, probe.proxyLost);
    EXPECT_TRUE(stack->m_Transactions.isEmpty());

    // A usage ended twice is reported the second time.
    SmartPtr<Ovra::Sip::Utils::BasePtr> usage(new Ovra::Sip::Utils::BasePtr);
    stack->registerDialog(usage);
    stack->registerDialog(usage);
    EXPECT_TRUE(log.contains("!m_ActiveDialogs.Contains(b)"));
    usage->terminated(usage, Ovra::Events::CallDirect);
    EXPECT_TRUE(stack->m_ActiveDialogs.isEmpty());
    usage->terminated(usage, Ovra::Events::CallDirect);
    EXPECT_TRUE(log.contains("Dialog does not exist!"));
}

// The SIP traffic channel has a gate of its own, whatever the file's is.
TEST(Stack, SipChannelLinesAreTestedBeforeTheyAreBuilt) {
    Ovra::Test::LogCapture capture;
    int evaluated = 0;
    const auto piece = [&evaluated] { return ++evaluated; };
    Ovra::Core::Logging::ApacheLogger::setLevel("SipLogger", "OFF");
    OVRA_SIP_LOG(LevelInfo) << "sip " << piece();
    EXPECT_EQ(evaluated, 0);
    Ovra::Core::Logging::ApacheLogger::setLevel("SipLogger", "INFO");
    OVRA_SIP_LOG(LevelInfo) << "sip " << piece();
    EXPECT_EQ(evaluated, 1);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].logger, "SipLogger");
    EXPECT_NE(capture.lines()[0].message.find("sip 1"), std::string::npos);
}

}  // namespace
