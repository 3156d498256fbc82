// The SIP service's pieces that need no server: the address the user types,
// the user's address of record, the presence document and the back-off.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/service_support/back_off.h"
#include "platform/corlen/service_support/presence_document.h"
#include "platform/corlen/sip_service/server_address.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Corlen::ServiceSupport::Availability;
using Corlen::SipService::ServerAddress;
using Corlen::SipService::SipUser;
using Corlen::SipService::Transport;

struct AddressCase {
    const char* typed;
    bool valid;
    const char* host;
    unsigned short port;
    Transport transport;
};

TEST(SipServerAddress, ReadsWhatTheUserTypes) {
    const std::vector<AddressCase> cases{
        {"sip:127.0.0.1", true, "127.0.0.1", 5060, Transport::Udp},
        {"  sip:127.0.0.1:5070  ", true, "127.0.0.1", 5070, Transport::Udp},
        {"sip:127.0.0.1:5070;transport=tcp", true, "127.0.0.1", 5070, Transport::Tcp},
        {"SIP:sip.example.test;transport=TLS", true, "sip.example.test", 5061, Transport::Tls},
        {"sips:sip.example.test", true, "sip.example.test", 5061, Transport::Tls},
        {"sip:[::1]:5080", true, "::1", 5080, Transport::Udp},
        {"sip:127.0.0.1;transport=udp", true, "127.0.0.1", 5060, Transport::Udp},
        {"", false, "", 0, Transport::Udp},
        {"https://dm.example", false, "", 0, Transport::Udp},
        {"sip:", false, "", 0, Transport::Udp},
        {"sip:alice@127.0.0.1", false, "", 0, Transport::Udp},
        {"sip:127.0.0.1;transport=sctp", false, "", 0, Transport::Udp},
        {"sips:127.0.0.1;transport=udp", false, "", 0, Transport::Udp},
        {"sip:127.0.0.1:99999", false, "", 0, Transport::Udp},
        {"sip:127.0.0.1\r\nVia: x", false, "", 0, Transport::Udp},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const ServerAddress address = ServerAddress::parse(QString::fromUtf8(c.typed));
        EXPECT_EQ(address.valid, c.valid) << address.error.toStdString();
        if (!c.valid) {
            EXPECT_FALSE(address.error.isEmpty());
            continue;
        }
        EXPECT_EQ(address.host, QString::fromUtf8(c.host));
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.transport, c.transport);
    }
    EXPECT_TRUE(ServerAddress::isSipAddress(QStringLiteral(" sip:x")));
    EXPECT_FALSE(ServerAddress::isSipAddress(QStringLiteral("local:")));
}

TEST(SipServerAddress, TheUserIsANameAtTheServerOrAtItsOwnDomain) {
    const SipUser bare = SipUser::parse(QStringLiteral(" alice "), QStringLiteral("sip.example.test"));
    EXPECT_TRUE(bare.valid);
    EXPECT_EQ(bare.addressOfRecord(), QStringLiteral("sip:alice@sip.example.test"));
    const SipUser full = SipUser::parse(QStringLiteral("sip:bob@example.test"), QStringLiteral("h"));
    EXPECT_TRUE(full.valid);
    EXPECT_EQ(full.addressOfRecord(), QStringLiteral("sip:bob@example.test"));
    // Nothing that would change the requests built from it.
    for (const char* typed : {"", "@example.test", "a b", "a>b@x", "a@b@c", "a@x;lr", "a\r\nb"})
        EXPECT_FALSE(SipUser::parse(QString::fromUtf8(typed), QStringLiteral("h")).valid) << typed;
}

TEST(SipPresenceDocument, EachAvailabilityReadsBackAsItself) {
    for (Availability a : {Availability::Available, Availability::Away, Availability::Busy,
                           Availability::DoNotDisturb, Availability::Offline}) {
        const Ovra::Bytes pidf = Corlen::ServiceSupport::PresenceDocument::write("sip:a@b", a);
        ASSERT_FALSE(pidf.isEmpty());
        EXPECT_EQ(Corlen::ServiceSupport::PresenceDocument::read(pidf), a)
            << std::string(pidf.Ptr(), pidf.Length());
        // And through the core's state numbers.
        EXPECT_EQ(Corlen::Sessions::Sip::SipSession::availabilityOf(
                      Corlen::Sessions::Sip::SipSession::stateOf(a)),
                  a);
    }
}

TEST(SipPresenceDocument, OtherDocumentsReadAsTheyMean) {
    using Corlen::ServiceSupport::PresenceDocument;
    EXPECT_EQ(PresenceDocument::read(Ovra::Bytes()), Availability::Offline);
    EXPECT_EQ(PresenceDocument::read(Ovra::Bytes("<presence")), Availability::Unknown);
    EXPECT_EQ(PresenceDocument::read(Ovra::Bytes("not xml at all")), Availability::Unknown);
    const char open[] =
        "<?xml version=\"1.0\"?><presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
        "entity=\"sip:b@x\"><tuple id=\"t\"><status><basic>open</basic></status></tuple></presence>";
    EXPECT_EQ(PresenceDocument::read(Ovra::Bytes(open)), Availability::Available);
    const char phone[] =
        "<?xml version=\"1.0\"?><presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
        "xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
        "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"sip:b@x\">"
        "<tuple id=\"t\"><status><basic>open</basic></status></tuple>"
        "<dm:person id=\"p\"><rpid:activities><rpid:on-the-phone/></rpid:activities></dm:person>"
        "</presence>";
    EXPECT_EQ(PresenceDocument::read(Ovra::Bytes(phone)), Availability::Busy);
}

TEST(SipBackOff, DoublesUpToItsCapAndStartsOverAfterAReset) {
    int argc = 1;
    char name[] = "sip";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int runs = 0;
    Corlen::ServiceSupport::BackOff backOff(10, 40, [&runs] { ++runs; });
    std::vector<int> delays;
    for (int i = 0; i < 4; ++i) {
        delays.push_back(backOff.nextDelayMs());
        backOff.schedule();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return runs == i + 1; }, 2000));
    }
    EXPECT_EQ(delays, (std::vector<int>{10, 20, 40, 40}));
    backOff.schedule();
    backOff.reset();
    EXPECT_FALSE(backOff.isScheduled());
    EXPECT_EQ(backOff.nextDelayMs(), 10);
    TestSupport::spinFor(60);
    EXPECT_EQ(runs, 4);
}

}  // namespace
