// The presence and voice-quality publishers against sipp UAS scripts: their
// states and reports over the publication's requests.
#include <string>
#include <vector>

#include "ovra/sip/managed_nict.h"
#include "ovra/sip/services/publisher/rcs_publisher.h"
#include "ovra/sip/services/publisher/rtcp_publisher.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "tests/interop/support/service_test.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/interop/support/sipp_script.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::SippScript;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Service::PublisherPtr;
using Ovra::Sip::Util::PublicationPtr;
using TestSupport::spinUntil;

const std::string kPidf = "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" entity=\"sip:alice@example.test\"/>";

// Every report of a publisher: "pending", "published e1", "inactive 1".
class Reports : public Ovra::Events::Object {
public:
    void watch(PublisherPtr& publisher) {
        Ovra::Events::Connect(publisher.sigPending, this, &Reports::onPending);
        Ovra::Events::Connect(publisher.sigPublished, this, &Reports::onPublished);
        Ovra::Events::Connect(publisher.sigInactive, this, &Reports::onInactive);
    }
    void onPending(SmartPtr<PublisherPtr>) { seen.push_back("pending"); }
    void onPublished(SmartPtr<PublisherPtr>, Bytes etag) { seen.push_back("published " + str(etag)); }
    void onInactive(SmartPtr<PublisherPtr>, bool own) { seen.push_back(own ? "inactive 1" : "inactive 0"); }
    bool waitFor(const std::string& report, size_t count = 1) {
        return spinUntil(
            [&] {
                size_t n = 0;
                for (const std::string& s : seen) n += s == report;
                return n >= count;
            },
            5000);
    }
    std::vector<std::string> seen;
};

class Publishers : public Interop::ServiceTest {
protected:
    void SetUp() override {
        Interop::ServiceTest::SetUp();
        ASSERT_TRUE(startDriver());
    }
    void TearDown() override {
        // Publications left started hold themselves until closed.
        using Presence = Ovra::Sip::Service::Rcs::PublisherPtr;
        for (Presence* p : {presence.Raw(), static_cast<Presence*>(vq.Raw())})
            if (p && !p->m_Publication.isNull()) p->m_Publication->Close(false);
        presence = nullptr;
        vq = nullptr;
        Interop::ServiceTest::TearDown();
    }
    void makePresence() {
        presence = SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr>(new Ovra::Sip::Service::Rcs::PublisherPtr);
        ASSERT_TRUE(presence->Initialize(driver.stack()));
        reports.watch(*presence.Raw());
    }
    bool startSipp(const SippScript& script) { return startScript(session, script); }
    std::vector<SmartPtr<Ovra::Sip::MessagePtr>> finishSipp() { return finishScript(session, "PUBLISH"); }
    PublicationPtr& publication() { return *presence->m_Publication.Raw(); }
    void refreshNow(PublicationPtr& p) {
        p.m_RefreshTimer.Stop(true);
        p.RefreshTimeout();
    }

    Interop::SippSession session;
    Reports reports;
    SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr> presence;
    SmartPtr<Ovra::Sip::Service::Rtcp::PublisherPtr> vq;
};

TEST_F(Publishers, PresenceModifiesRefreshesAndWithdraws) {
    SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr> early(new Ovra::Sip::Service::Rcs::PublisherPtr);
    EXPECT_FALSE(early->Publish(Bytes(kPidf.c_str()), Bytes()));
    makePresence();
    // Idle: withdrawing nothing.
    EXPECT_TRUE(presence->Unpublish());
    ASSERT_TRUE(reports.waitFor("inactive 1"));
    EXPECT_EQ(PublisherPtr::Idle, presence->m_State);

    SippScript script;
    script.expect("PUBLISH", {"\r\nEvent: presence\r\n", "\r\nContent-Type: application/pidf\\+xml\r\n",
                              "entity=\"sip:alice@example.test\""})
        .answer("200 OK", {"SIP-ETag: e1"})
        .expect("PUBLISH", {"\r\nSIP-If-Match: e1\r\n", "<note>new</note>"})
        .answer("200 OK", {"SIP-ETag: e2"})
        .expect("PUBLISH", {"\r\nSIP-If-Match: e2\r\n", "\r\nContent-Length: *0\r\n"})
        .answer("200 OK", {"SIP-ETag: e3"})
        .expect("PUBLISH", {"\r\nExpires: 0\r\n", "\r\nSIP-If-Match: e3\r\n"})
        .answer("200 OK")
        .expect("PUBLISH", {"\r\nSIP-If-Match: e3\r\n", "\r\nContent-Length: *0\r\n"})
        .answer("412 Conditional Request Failed")
        .expect("PUBLISH", {"entity=\"sip:alice@example.test\""})
        .answer("200 OK", {"SIP-ETag: e4"});
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(presence->Publish(Bytes(kPidf.c_str()), Bytes()));
    EXPECT_FALSE(presence->Publish(Bytes(kPidf.c_str()), Bytes()));
    ASSERT_TRUE(reports.waitFor("published e1"));
    EXPECT_EQ(PublisherPtr::Active, presence->m_State);
    // Active: an empty tag sends the new document under the current tag.
    ASSERT_TRUE(presence->Publish(Interop::bytes(kPidf.substr(0, kPidf.size() - 2) + "><note>new</note></presence>"), Bytes()));
    ASSERT_TRUE(reports.waitFor("published e2"));
    // A tag refreshes it without a body.
    ASSERT_TRUE(presence->Publish(Bytes(kPidf.c_str()), Bytes("e2")));
    ASSERT_TRUE(reports.waitFor("published e3"));
    ASSERT_TRUE(presence->Unpublish());
    ASSERT_TRUE(reports.waitFor("inactive 1", 2));
    EXPECT_EQ(PublisherPtr::Idle, presence->m_State);
    // Published again: the old tag first, the document after the 412.
    ASSERT_TRUE(presence->Publish(Bytes(kPidf.c_str()), Bytes()));
    ASSERT_TRUE(reports.waitFor("published e4"));
    EXPECT_EQ(6u, finishSipp().size());
    EXPECT_EQ((std::vector<std::string>{"inactive 1", "pending", "published e1", "pending", "published e2",
                                        "pending", "published e3", "pending", "inactive 1", "pending",
                                        "published e4"}),
              reports.seen);
    // Every request names the useful URI for want of a service URI.
    EXPECT_EQ(6u, log.count("not using service uri: "));
}

TEST_F(Publishers, PresenceFailuresAndItsOwnRefreshes) {
    makePresence();
    SippScript script;
    script.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1"})
        .expect("PUBLISH", {"\r\nSIP-If-Match: e1\r\n"}).answer("200 OK", {"SIP-ETag: e2"})
        .expect("PUBLISH", {"\r\nExpires: 0\r\n", "\r\nSIP-If-Match: e2\r\n"}).answer("200 OK")
        .expect("PUBLISH", {"\r\nSIP-If-Match: e1\r\n"}).answer("486 Busy Here")
        .expect("PUBLISH", {"\r\nSIP-If-Match: e1\r\n"}).answer("200 OK", {"SIP-ETag: e5"})
        .expect("PUBLISH", {"\r\nExpires: 0\r\n"}).answer("403 Forbidden");
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(presence->Publish(Bytes(kPidf.c_str()), Bytes()));
    ASSERT_TRUE(reports.waitFor("published e1"));
    // The publication refreshes on its own: Publish is refused, Unpublish
    // waits for the refresh's answer and removes its tag.
    refreshNow(publication());
    EXPECT_FALSE(presence->Publish(Bytes(kPidf.c_str()), Bytes()));
    EXPECT_TRUE(log.contains("Wrong state: 4"));
    ASSERT_TRUE(presence->Unpublish());
    ASSERT_TRUE(reports.waitFor("inactive 1"));
    EXPECT_EQ((std::vector<std::string>{"pending", "published e1", "pending", "inactive 1"}), reports.seen);
    // A new publication resumes with the last tag; refused, it is Failed.
    publication().m_Etag = Bytes("e1");
    ASSERT_TRUE(presence->Publish(Bytes(), Bytes("e1")));
    ASSERT_TRUE(reports.waitFor("inactive 0"));
    EXPECT_EQ(PublisherPtr::Failed, presence->m_State);
    const Bytes callId = publication().m_CallId;
    // Failed: Publish goes again through the same publication.
    ASSERT_TRUE(presence->Publish(Bytes(), Bytes("e1")));
    ASSERT_TRUE(reports.waitFor("published e5"));
    // A removal refused: Failed until Initialize.
    ASSERT_TRUE(presence->Unpublish());
    ASSERT_TRUE(reports.waitFor("inactive 0", 2));
    EXPECT_FALSE(presence->Publish(Bytes(kPidf.c_str()), Bytes()));
    EXPECT_TRUE(log.contains("Wrong state: 3"));
    const auto sent = finishSipp();
    ASSERT_EQ(6u, sent.size());
    EXPECT_EQ(str(callId), str(sent[4]->getCallId()));
    EXPECT_EQ(str(sent[1]->getCallId()), str(sent[3]->getCallId()));
    // Initialize gives it a new publication.
    ASSERT_TRUE(presence->Initialize(driver.stack()));
    EXPECT_TRUE(presence->m_Publication->m_Etag.isEmpty());
}

TEST_F(Publishers, PresenceCloseEndsWithoutRemovalOrRefresh) {
    makePresence();
    SippScript script;
    script.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1"});
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(presence->Publish(Bytes(kPidf.c_str()), Bytes()));
    ASSERT_TRUE(reports.waitFor("published e1"));
    EXPECT_EQ(1u, finishSipp().size());
    ASSERT_TRUE(presence->Close());
    ASSERT_TRUE(reports.waitFor("inactive 1"));
    EXPECT_EQ((std::vector<std::string>{"pending", "published e1", "pending", "inactive 1"}), reports.seen);
    EXPECT_FALSE(publication().m_RefreshTimer.IsRunning());
    EXPECT_FALSE(presence->Close());
}

TEST_F(Publishers, VoiceQualityNamesTheDialogInItsFirstReport) {
    const std::string collector = "sip:collector@127.0.0.1:" + std::to_string(ports.port(10));
    const struct {
        const char* name;
        std::string collector;
        std::string requestUri;
    } cases[] = {
        {"collector", collector, collector},
        {"no collector", "", "sip:alice@example.test"},
        {"unparsable collector", "collector at nowhere", "sip:alice@example.test"},
    };
    const std::string report = "VQSessionReport: CallTerm\r\nDialogID:XXX\r\nx=DialogID:XXX;y\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.seen.clear();
        vq = SmartPtr<Ovra::Sip::Service::Rtcp::PublisherPtr>(
            new Ovra::Sip::Service::Rtcp::PublisherPtr(Interop::bytes(c.collector)));
        ASSERT_TRUE(vq->Initialize(driver.stack()));
        reports.watch(*vq.Raw());
        SippScript script;
        script.expect("PUBLISH", {"^PUBLISH " + Interop::literalRegex(c.requestUri) + " SIP/2.0\r\n",
                                  "\r\nEvent: vq-rtcpxr\r\n", "\r\nContent-Type: application/vq-rtcpxr\r\n"})
            .answer("200 OK", {"SIP-ETag: v1"})
            .expect("PUBLISH", {"DialogID:XXX"})
            .answer("200 OK", {"SIP-ETag: v2"});
        Interop::SippSession one;
        ASSERT_TRUE(startScript(one, script));
        ASSERT_TRUE(vq->Publish(Interop::bytes(report), Bytes()));
        ASSERT_TRUE(reports.waitFor("published v1"));
        ASSERT_TRUE(vq->Publish(Interop::bytes(report), Bytes()));
        ASSERT_TRUE(reports.waitFor("published v2"));
        const auto sent = finishScript(one, "PUBLISH");
        ASSERT_EQ(2u, sent.size());
        const std::string callId = str(sent[0]->getCallId());
        EXPECT_EQ(32u, callId.size());
        EXPECT_EQ(std::string::npos, callId.find_first_not_of("0123456789abcdef"));
        EXPECT_EQ("VQSessionReport: CallTerm\r\nDialogID:" + callId + "\r\nx=DialogID:" + callId + ";y\r\n",
                  str(sent[0]->getBody()));
        EXPECT_EQ(report, str(sent[1]->getBody()));
        EXPECT_EQ(callId, str(sent[1]->getCallId()));
        // Never withdrawn: both end it without Expires 0, and false.
        EXPECT_FALSE(vq->Unpublish());
        ASSERT_TRUE(reports.waitFor("inactive 0"));
        EXPECT_FALSE(vq->Close());
        EXPECT_FALSE(vq->m_Publication->m_RefreshTimer.IsRunning());
        EXPECT_EQ(PublisherPtr::Idle, vq->m_State);
        EXPECT_EQ((std::vector<std::string>{"pending", "published v1", "pending", "published v2", "inactive 0"}),
                  reports.seen);
    }
}

}  // namespace
