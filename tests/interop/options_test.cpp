// Capability queries over OPTIONS: ours answered by a sipp UAS as each case
// scripts it, and sipp's answered by the stack.
#include <QUdpSocket>
#include <string>
#include <vector>

#include "ovra/sip/managed_nict.h"
#include "ovra/sip/services/options/options.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "ovra/xml/parser.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/driver/service_roles.h"
#include "tests/interop/support/service_test.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/interop/support/sipp_script.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::OptionsRole;
using Interop::SippMessage;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using TestSupport::spinUntil;

const std::string kUrn = "urn%3Aurn-7%3A3gpp-application.ims.iari.gsma-is";

using Interop::bytes;
using Interop::has;
using Interop::str;

// The parameters of a header value, as written: ";a;b=c".
std::string paramsOf(const Ovra::Sip::ParamList& params) {
    std::string out;
    for (const Ovra::Sip::Param& p : params) {
        out += ";" + str(p.Key());
        if (!p.Value().isEmpty()) out += "=" + str(p.Value());
    }
    return out;
}

Ovra::Xml::Element xml(const std::string& text) {
    Ovra::Xml::Parser parser;
    return parser.parse(bytes(text), 0);
}

class Options : public Interop::ServiceTest {
protected:
    void TearDown() override {
        role.reset();
        Interop::ServiceTest::TearDown();
    }
    // The stack's server stands at sipp's port.
    void start(bool newTags, bool acceptContactOnly, const std::string& configuration = "<tags/>") {
        ASSERT_TRUE(startDriver());
        const Ovra::Xml::Element element = xml(configuration);
        role.reset(newTags ? new OptionsRole(driver, true, acceptContactOnly, element)
                           : new OptionsRole(driver, false, acceptContactOnly, Ovra::Xml::Element(),
                                             element));
    }
    std::string target() const { return "sip:bob@127.0.0.1:" + std::to_string(ports.port(10)); }
    std::string messageLog(Interop::SippSession& session) { return session.folder() + "/messages.log"; }

    // One query answered by sipp: the OPTIONS it received.
    SmartPtr<Ovra::Sip::MessagePtr> query(int bits, const std::string& acceptContact,
                                          const std::string& status, const std::string& contacts) {
        Interop::SippRun run = sipp("options_uas.xml", driver.sipPort());
        run.fields = {{"ACCEPT_CONTACT", Interop::literalRegex(acceptContact)}, {"STATUS", status}, {"CONTACTS", contacts}};
        Interop::SippSession session;
        run.extra = Interop::sippMessageLogArguments(messageLog(session));
        const size_t before = role->results.size();
        if (!session.start(run)) return SmartPtr<Ovra::Sip::MessagePtr>();
        EXPECT_TRUE(role->service->requestOptions(Ovra::Sip::parseUri(bytes(target())), bits));
        EXPECT_TRUE(spinUntil([&] { return role->results.size() > before; }, 5000));
        const Interop::SippResult result = session.finish();
        EXPECT_TRUE(result.passed) << result.output;
        const std::vector<SippMessage> received =
            Interop::receivedRequests(Interop::readSippMessages(messageLog(session)), "OPTIONS");
        if (received.empty()) return SmartPtr<Ovra::Sip::MessagePtr>();
        return received.front().message;
    }

    // One OPTIONS of sipp with extra header lines: the answer it received.
    SmartPtr<Ovra::Sip::MessagePtr> incoming(const std::string& headers) {
        Interop::SippRun run = sipp("uac_request.xml", driver.sipPort());
        run.fields = {{"METHOD", "OPTIONS"}, {"HEADERS", headers}, {"CODE", "200"}, {"REASON", "OK"},
                      {"BODY", ""}};
        Interop::SippSession session;
        run.extra = Interop::sippMessageLogArguments(messageLog(session));
        if (!session.start(run)) return SmartPtr<Ovra::Sip::MessagePtr>();
        const Interop::SippResult result = session.finish();
        EXPECT_TRUE(result.passed) << result.output;
        const std::vector<SippMessage> answers =
            Interop::receivedResponses(Interop::readSippMessages(messageLog(session)));
        if (answers.empty()) return SmartPtr<Ovra::Sip::MessagePtr>();
        return answers.front().message;
    }

    std::unique_ptr<OptionsRole> role;
};

TEST_F(Options, QueriesCarryTheRequestedTagsInTheWalksOrder) {
    const struct {
        const char* name;
        bool newTags;
        bool acceptContactOnly;
        const char* configuration;
        int bits;
        std::string acceptContact;
        std::string contactTags;
    } cases[] = {
        {"defaults", true, false, "<t/>", 1 | 4 | 128, "*;+g.3gpp.cs-voice;+g.oma.sip-im",
         ";+g.3gpp.cs-voice;+g.oma.sip-im"},
        {"accept-contact only", true, true, "<t/>", 1 | 4, "*;+g.3gpp.cs-voice;+g.oma.sip-im", ""},
        {"legacy image share", false, false, "<t><imageshare value='anything'/></t>", 2,
         "*;+g.3gpp.app_ref=" + kUrn, ";+g.3gpp.app_ref=" + kUrn},
        {"keyed entry in the request form", true, false,
         "<t><voice key='+g.3gpp.icsi-ref' value='urn%3Aurn-7%3A3gpp-service.ims.icsi.mmtel'/></t>",
         128 | 2, "*;+g.3gpp.icsi-ref=urn%3Aurn-7%3A3gpp-service.ims.icsi.mmtel",
         ";+g.3gpp.icsi-ref=urn%3Aurn-7%3A3gpp-service.ims.icsi.mmtel"},
        {"unconfigured bits", true, false, "<t/>", 16 | 512, "*", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.newTags, c.acceptContactOnly, c.configuration);
        log.clear();
        SmartPtr<Ovra::Sip::MessagePtr> sent = query(c.bits, c.acceptContact, "200 OK", "");
        ASSERT_FALSE(sent.isNull());
        EXPECT_TRUE(log.contains("AC: " + c.acceptContact));
        ASSERT_EQ(1u, sent->getContacts().Count());
        EXPECT_EQ(c.contactTags, paramsOf((*sent->getContacts().begin())->Params()));
        EXPECT_EQ("sip:alice@example.test", str(sent->getFrom()->getUri()->toString(false)));
        EXPECT_FALSE(sent->getFrom()->Tag().isEmpty());
        EXPECT_EQ(target(), str(sent->getTo()->getUri()->toString(false)));
        EXPECT_TRUE(sent->getTo()->Tag().isEmpty());
        const auto* request = static_cast<Ovra::Sip::RequestPtr*>(sent.Raw());
        EXPECT_EQ(target(), str(request->getUri()->toString(false)));
        ASSERT_EQ(1u, role->results.size());
        EXPECT_EQ(0, role->results[0].found);
        EXPECT_EQ(200, role->results[0].code);
        EXPECT_EQ(0u, role->service->m_Requests.Count());
        role.reset();
        driver.stop();
    }
}

TEST_F(Options, AnswersReportTheTagsOfTheirFirstContact) {
    start(true, false);
    const struct {
        const char* name;
        std::string status;
        std::string contacts;
        int found;
    } cases[] = {
        {"voice and image share", "200 OK",
         "\nContact: <sip:bob@127.0.0.1>;+g.3gpp.cs-voice;+g.3gpp.app_ref=\"" + kUrn +
             "\"\nContact: <sip:bob@127.0.0.2>;+g.oma.sip-im",
         3},
        {"two values of one parameter", "200 OK",
         "\nContact: <sip:bob@127.0.0.1>;+g.3gpp.iari-ref=\"" + kUrn + ",+g.oma.sip-im\"", 6},
        {"no Contact", "200 OK", "", 0},
        {"busy", "486 Busy Here", "\nContact: <sip:bob@127.0.0.1>;+g.3gpp.cs-voice", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role->results.clear();
        ASSERT_FALSE(query(1 | 4, "*;+g.3gpp.cs-voice;+g.oma.sip-im", c.status, c.contacts).isNull());
        ASSERT_EQ(1u, role->results.size());
        EXPECT_EQ(target(), role->results[0].uri);
        EXPECT_EQ(c.found, role->results[0].found);
        EXPECT_EQ(std::stoi(c.status), role->results[0].code);
        EXPECT_TRUE(role->failed.empty());
        EXPECT_EQ(0u, role->service->m_Requests.Count());
    }
}

TEST_F(Options, QueriesWithoutAnswerOrBitsReportOnlyTheFailure) {
    start(true, false);
    // Nobody answers at the server address.
    QUdpSocket silent;
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, ports.port(10)));
    EXPECT_FALSE(role->service->requestOptions(Ovra::Sip::parseUri(bytes(target())), 0));
    EXPECT_EQ(0u, role->service->m_Requests.Count());
    ASSERT_TRUE(role->service->requestOptions(Ovra::Sip::parseUri(bytes(target())), 1));
    EXPECT_EQ(1u, role->service->m_Requests.Count());
    ASSERT_TRUE(spinUntil([&] { return !role->failed.empty(); }, 10000));
    TestSupport::spinFor(100);
    EXPECT_EQ(std::vector<std::string>{target()}, role->failed);
    EXPECT_TRUE(role->results.empty());
    EXPECT_EQ(0u, role->service->m_Requests.Count());
}

TEST_F(Options, IncomingQueriesAskTheListenersForTheirBits) {
    start(true, false);
    const struct {
        const char* name;
        std::string headers;
        std::vector<int> queries;
    } cases[] = {
        {"no Accept-Contact", "", {}},
        {"one header, two tags", "\nAccept-Contact: *;+g.3gpp.cs-voice;+g.oma.sip-im", {1}},
        {"two headers", "\nAccept-Contact: *;+g.3gpp.cs-voice\nAccept-Contact: *;+g.oma.sip-im", {5}},
        {"app_ref", "\nAccept-Contact: *;+g.3gpp.app_ref=\"" + kUrn + "\";+g.oma.sip-im", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        role->queries.clear();
        role->queryFrom.clear();
        SmartPtr<Ovra::Sip::MessagePtr> answer = incoming(c.headers);
        ASSERT_FALSE(answer.isNull());
        EXPECT_EQ(c.queries, role->queries);
        EXPECT_EQ(c.queries.size(), role->queryFrom.size());
        for (const std::string& from : role->queryFrom)
            EXPECT_EQ("sip:sipp@127.0.0.1:" + std::to_string(ports.port(10)), from);
        ASSERT_EQ(1u, answer->getContacts().Count());
        EXPECT_EQ("", paramsOf((*answer->getContacts().begin())->Params()));
        EXPECT_TRUE(answer->getBody().isEmpty());
        EXPECT_TRUE(answer->getContentType().Value().isEmpty());
    }
}

TEST_F(Options, AnswersOfferTheListenersBitsAsTags) {
    const struct {
        const char* name;
        bool newTags;
        const char* configuration;
        int answer;
        bool clearSdp;
        std::string contactTags;
        bool sdp;
    } cases[] = {
        {"video share with SDP", true, "<t/>", 1, false, ";+g.3gpp.cs-voice", true},
        {"SDP cleared by a listener", true, "<t/>", 1, true, ";+g.3gpp.cs-voice", false},
        {"new-tag image share and chat", true, "<t/>", 2 | 4, false, ";" + kUrn + ";+g.oma.sip-im",
         false},
        {"legacy image share", false,
         "<t><imageshare value='x'/><chatgchat value='+g.oma.sip-im'/></t>", 2, false,
         ";+g.3gpp.app_ref=" + kUrn, false},
        {"keyed answer form", true, "<t><chatgchat key='+g.3gpp.iari-ref' value='+g.oma.sip-im'/></t>",
         4, false, ";+g.3gpp.iari-ref=\"+g.oma.sip-im\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.newTags, false, c.configuration);
        role->answer = c.answer;
        role->clearSdp = c.clearSdp;
        SmartPtr<Ovra::Sip::MessagePtr> answer =
            incoming("\nAccept-Contact: *;+g.oma.sip-im\nAccept-Contact: *;+g.3gpp.cs-voice");
        ASSERT_FALSE(answer.isNull());
        ASSERT_EQ(1u, answer->getContacts().Count());
        EXPECT_EQ(c.contactTags, paramsOf((*answer->getContacts().begin())->Params()));
        EXPECT_EQ(c.answer & 1 ? 1 : 0, role->sdpOffers);
        const std::string body = str(answer->getBody());
        if (c.sdp) {
            EXPECT_EQ("application/sdp", str(answer->getContentType().Value()));
            EXPECT_TRUE(has(body, "o=alice 0 0 IN IP4 127.0.0.1\r\n")) << body;
            EXPECT_TRUE(has(body, "s=-\r\n")) << body;
            EXPECT_TRUE(has(body, "c=IN IP4 127.0.0.1\r\n")) << body;
        } else {
            EXPECT_TRUE(body.empty()) << body;
            EXPECT_TRUE(answer->getContentType().Value().isEmpty());
        }
        role.reset();
        driver.stop();
    }
}

}  // namespace
