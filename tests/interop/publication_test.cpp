// The PUBLISH client against a loopback socket and sipp UAS scripts: its
// requests, its answers to the server's, refreshes and closing.
#include <QUdpSocket>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ovra/sip/managed_nict.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/util/publication.h"
#include "tests/interop/driver/driver.h"
#include "tests/interop/support/service_test.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/sipp_messages.h"
#include "tests/interop/support/sipp_script.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::SippMessage;
using Interop::SippScript;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Util::PublicationPtr;
using TestSupport::spinUntil;

using Interop::bytes;
using Interop::str;

const char* kPidf = "<?xml version=\"1.0\"?><presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                    "entity=\"sip:alice@example.test\"/>";

// A header the parser keeps in a field of its own, or an extension header.
std::string header(const SmartPtr<Ovra::Sip::MessagePtr>& m, const std::string& name) {
    if (name == "event") return str(m->getEvent().Value());
    if (name == "content-type") return str(m->getContentType().Value());
    if (name == "sip-if-match") return str(m->getIfMatch());
    const auto values = m->getCustomHeaders().Value(bytes(name));
    return values.isEmpty() ? std::string() : str(*values.begin());
}

// A publication that says when it is gone.
class TrackedPublication : public PublicationPtr {
public:
    explicit TrackedPublication(bool* gone) : m_Gone(gone) {}
    ~TrackedPublication() override { *m_Gone = true; }

private:
    bool* m_Gone;
};

// Every state report of a publication, in order.
class Reports : public Ovra::Events::Object {
public:
    void onState(SmartPtr<PublicationPtr>, PublicationPtr::state_t state) { states.push_back(state); }
    bool waitFor(PublicationPtr::state_t state, size_t count = 1, int ms = 5000) {
        return spinUntil(
            [&] {
                size_t n = 0;
                for (auto s : states) n += s == state;
                return n >= count;
            },
            ms);
    }
    std::vector<int> states;
};

class Publication : public Interop::ServiceTest {
protected:
    void SetUp() override {
        Interop::ServiceTest::SetUp();
        ASSERT_TRUE(startDriver());
        fresh();
    }
    void TearDown() override {
        // A started publication holds itself until it is closed.
        if (!publication.isNull()) publication->Close(false);
        publication = nullptr;
        Interop::ServiceTest::TearDown();
    }
    void fresh(bool withDocument = true) {
        gone = false;
        publication = SmartPtr<PublicationPtr>(new TrackedPublication(&gone));
        publication->Initialize(driver.stack());
        publication->setEvent(Bytes("presence"));
        publication->setContentType(Bytes("application/pidf+xml"));
        if (withDocument) publication->setDocument(Bytes(kPidf));
        reports = std::make_unique<Reports>();
        Ovra::Events::Connect(publication->sigStateChanged, reports.get(), &Reports::onState);
    }
    bool startSipp(const SippScript& script) { return startScript(session, script); }
    std::vector<SmartPtr<Ovra::Sip::MessagePtr>> finishSipp() { return finishScript(session, "PUBLISH"); }
    // Fires the refresh as the timer would.
    void refreshNow() {
        publication->m_RefreshTimer.Stop(true);
        publication->RefreshTimeout();
    }

    Interop::SippSession session;
    bool gone = false;
    SmartPtr<PublicationPtr> publication;
    std::unique_ptr<Reports> reports;
};

// The next request at the server address that is no retransmission of
// one seen before.
SmartPtr<Ovra::Sip::MessagePtr> receiveAt(QUdpSocket& socket, int ms = 3000) {
    static std::vector<std::string> seen;
    SmartPtr<Ovra::Sip::MessagePtr> found;
    spinUntil(
        [&] {
            while (found.isNull() && socket.hasPendingDatagrams()) {
                QByteArray data(static_cast<int>(socket.pendingDatagramSize()), '\0');
                socket.readDatagram(data.data(), data.size());
                Ovra::Sip::Parser parser(true);
                if (!parser.ConsumeDatagram(Bytes::Copy(data.constData(), data.size()))) continue;
                const std::string key = str(parser.keptMessage()->getCallId()) + " " +
                                        std::to_string(parser.keptMessage()->getCSeq());
                if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
                seen.push_back(key);
                found = SmartPtr<Ovra::Sip::MessagePtr>(parser.keptMessage());
            }
            return !found.isNull();
        },
        ms);
    return found;
}

TEST_F(Publication, StartSendsTheFirstRequestAndRefusesWhatItCannotSend) {
    QUdpSocket server;
    ASSERT_TRUE(server.bind(QHostAddress::LocalHost, ports.port(10)));
    Ovra::Sip::Identity identity = driver.stack()->getIdentity();
    identity.setAssocTelUri(Ovra::Sip::parseUri(Bytes("tel:+4420123")));
    driver.stack()->setIdentity(identity);

    // Refusals: false, and nothing on the wire.
    fresh(false);
    EXPECT_FALSE(publication->Start());
    EXPECT_TRUE(log.contains("Have to have etag or document"));
    EXPECT_FALSE(publication->Update(true));
    EXPECT_TRUE(log.contains("Wrong state: 0"));
    publication->setInitialEtag(Bytes("e9"));
    publication->m_State = PublicationPtr::Published;
    publication->m_Started = true;
    EXPECT_FALSE(publication->Update(false));
    EXPECT_TRUE(log.contains("Can't update without document"));
    EXPECT_TRUE(receiveAt(server, 300).isNull());
    // A tag alone is enough for a refresh.
    EXPECT_TRUE(publication->Update(true));
    SmartPtr<Ovra::Sip::MessagePtr> refresh = receiveAt(server);
    ASSERT_FALSE(refresh.isNull());
    EXPECT_EQ("e9", header(refresh, "sip-if-match"));
    EXPECT_TRUE(refresh->getBody().isEmpty());
    publication->Close(false);

    const struct {
        const char* name;
        const char* etag;
        const char* serviceUri;
        std::string requestUri;
        bool body;
        const char* line;
    } cases[] = {
        {"fresh document", "", "", "tel:+4420123", true, "Starting fresh publication"},
        {"preset tag", "e0", "", "tel:+4420123", false, "Recovering initial publication"},
        {"service uri", "", "sip:presence@127.0.0.1", "sip:presence@127.0.0.1", true, "Starting fresh publication"},
        {"unparsable service uri", "", "no uri", "tel:+4420123", true, "not using service uri: no uri"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        log.clear();
        publication->setInitialEtag(Bytes(c.etag));
        publication->setServiceUri(Bytes(c.serviceUri));
        ASSERT_TRUE(publication->Start());
        SmartPtr<Ovra::Sip::MessagePtr> sent = receiveAt(server);
        ASSERT_FALSE(sent.isNull());
        const auto* request = static_cast<Ovra::Sip::RequestPtr*>(sent.Raw());
        EXPECT_EQ("PUBLISH", str(request->getMethod()));
        EXPECT_EQ(c.requestUri, str(request->getUri()->toString(false)));
        EXPECT_EQ("tel:+4420123", str(sent->getTo()->getUri()->toString(false)));
        EXPECT_EQ("tel:+4420123", str(sent->getFrom()->getUri()->toString(false)));
        EXPECT_TRUE(sent->getTo()->Tag().isEmpty());
        EXPECT_EQ(32u, sent->getCallId().Length());
        EXPECT_EQ(3600, sent->getExpires());
        EXPECT_EQ("presence", header(sent, "event"));
        EXPECT_EQ(c.body ? std::string(kPidf) : std::string(), str(sent->getBody()));
        EXPECT_EQ(c.body ? "application/pidf+xml" : "", header(sent, "content-type"));
        EXPECT_EQ(c.body ? "" : c.etag, header(sent, "sip-if-match"));
        EXPECT_TRUE(log.contains(c.line));
        ASSERT_TRUE(reports->waitFor(PublicationPtr::Publishing));
        EXPECT_FALSE(publication->Start());
        EXPECT_TRUE(log.contains("Wrong state: 1"));
        publication->Close(false);
    }

}

TEST_F(Publication, SuccessArmsTheRefreshAndTheRefreshKeepsTheDialog) {
    SippScript script;
    script.expect("PUBLISH", {"\r\nExpires: 3600\r\n", "\r\nEvent: presence\r\n",
                              "\r\nContent-Type: application/pidf\\+xml\r\n"})
        .answer("200 OK", {"SIP-ETag: e1", "Expires: 3600"})
        .expect("PUBLISH", {"\r\nSIP-If-Match: e1\r\n", "\r\nContent-Length: *0\r\n",
                            "\r\nContent-Type: application/pidf\\+xml\r\n"})
        .answer("200 OK", {"Expires: 3600"})
        .expect("PUBLISH", {"\r\nContent-Length: *0\r\n"})
        .answer("200 OK", {"SIP-ETag: e3"});
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(publication->Start());
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published));
    EXPECT_TRUE(log.contains("Published with Etag e1"));
    EXPECT_TRUE(log.contains("Refreshing publication in 3600"));
    EXPECT_EQ(2880000u, publication->m_RefreshTimer.GetTimeout());
    EXPECT_TRUE(publication->m_RefreshTimer.IsRunning());
    refreshNow();
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published, 2));
    // No SIP-ETag: the next refresh goes without SIP-If-Match.
    EXPECT_TRUE(publication->m_Etag.isEmpty());
    refreshNow();
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published, 3));
    EXPECT_TRUE(log.contains("Using default expires .. 3600"));
    EXPECT_EQ(2880000u, publication->m_RefreshTimer.GetTimeout());
    const auto sent = finishSipp();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(str(sent[0]->getCallId()), str(sent[1]->getCallId()));
    EXPECT_EQ(str(sent[0]->getCallId()), str(sent[2]->getCallId()));
    EXPECT_EQ(sent[0]->getCSeq() + 1, sent[1]->getCSeq());
    EXPECT_EQ(sent[1]->getCSeq() + 1, sent[2]->getCSeq());
    EXPECT_EQ("", header(sent[2], "sip-if-match"));
    EXPECT_EQ((std::vector<int>{1, 2, 4, 2, 4, 2}), reports->states);
}

TEST_F(Publication, GrantedIntervalsSetTheRefreshDelay) {
    const struct {
        const char* expires;
        unsigned int ms;
    } cases[] = {{"Expires: 100", 120000u}, {"Expires: 0", 120000u}, {"Expires: 4294967295", 4294967000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expires);
        fresh();
        SippScript script;
        script.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1", c.expires});
        Interop::SippSession one;
        ASSERT_TRUE(startScript(one, script));
        ASSERT_TRUE(publication->Start());
        ASSERT_TRUE(reports->waitFor(PublicationPtr::Published));
        EXPECT_TRUE(one.finish().passed);
        EXPECT_EQ(c.ms, publication->m_RefreshTimer.GetTimeout());
        publication->Close(false);
    }
}

TEST_F(Publication, AnIntervalRaisedBy423HoldsForLaterRequests) {
    SippScript script;
    script.expect("PUBLISH", {"\r\nExpires: 3600\r\n"})
        .answer("423 Interval Too Brief", {"Min-Expires: 7200"})
        .expect("PUBLISH", {"\r\nExpires: 7200\r\n"})
        .answer("200 OK", {"SIP-ETag: e1"})
        .expect("PUBLISH", {"\r\nExpires: 7200\r\n", "\r\nSIP-If-Match: e1\r\n"})
        .answer("200 OK", {"SIP-ETag: e2"});
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(publication->Start());
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published));
    EXPECT_EQ(7200, publication->m_Expires);
    refreshNow();
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published, 2));
    EXPECT_EQ(3u, finishSipp().size());
}

TEST_F(Publication, A412BringsTheDocumentBackWithoutTheTag) {
    SippScript script;
    script.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1"})
        .expect("PUBLISH", {"\r\nSIP-If-Match: e1\r\n"})
        .answer("412 Conditional Request Failed")
        .expect("PUBLISH", {"presence xmlns"})
        .answer("200 OK", {"SIP-ETag: e2"});
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(publication->Start());
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published));
    refreshNow();
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published, 2));
    const auto sent = finishSipp();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ("", header(sent[2], "sip-if-match"));
    EXPECT_EQ(str(sent[0]->getCallId()), str(sent[2]->getCallId()));
    EXPECT_EQ(sent[1]->getCSeq() + 1, sent[2]->getCSeq());
    EXPECT_EQ((std::vector<int>{1, 2, 4, 1, 2}), reports->states);
    EXPECT_EQ("e2", str(publication->m_Etag));
}

TEST_F(Publication, FailuresReportFailedAndKeepTheTag) {
    // A 412 with nothing to republish.
    {
        fresh(false);
        publication->setInitialEtag(Bytes("stale"));
        SippScript script;
        script.expect("PUBLISH", {"\r\nSIP-If-Match: stale\r\n"}).answer("412 Conditional Request Failed");
        ASSERT_TRUE(startSipp(script));
        ASSERT_TRUE(publication->Start());
        EXPECT_EQ(1u, finishSipp().size());
        ASSERT_TRUE(spinUntil([&] { return log.contains("We can't do anything since there is no document to PUBLISH"); }, 3000));
        TestSupport::spinFor(100);
        EXPECT_EQ(std::vector<int>{1}, reports->states);
        publication->Close(false);
    }
    // 423s the managed request did not retry.
    for (const char* minExpires : {"Min-Expires: 3600", ""}) {
        SCOPED_TRACE(minExpires);
        fresh();
        SippScript script;
        script.expect("PUBLISH").answer("423 Interval Too Brief",
                                        minExpires[0] ? std::vector<std::string>{minExpires}
                                                      : std::vector<std::string>{});
        Interop::SippSession one;
        ASSERT_TRUE(startScript(one, script));
        ASSERT_TRUE(publication->Start());
        ASSERT_TRUE(reports->waitFor(PublicationPtr::Failed));
        EXPECT_TRUE(one.finish().passed);
        EXPECT_TRUE(log.contains("Publish failed"));
        EXPECT_EQ((std::vector<int>{1, 3}), reports->states);
        publication->Close(false);
    }
    // A refresh refused: the tag of the last success stays for Update.
    fresh();
    log.clear();
    SippScript script;
    script.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1"})
        .expect("PUBLISH").answer("486 Busy Here")
        .expect("PUBLISH", {"\r\nSIP-If-Match: e1\r\n", "\r\nContent-Length: *0\r\n"})
        .answer("200 OK", {"SIP-ETag: e2"});
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(publication->Start());
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published));
    refreshNow();
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Failed));
    EXPECT_TRUE(log.contains("Publish refresh failed"));
    EXPECT_EQ("e1", str(publication->m_Etag));
    ASSERT_TRUE(publication->Update(true));
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published, 2));
    EXPECT_EQ(3u, finishSipp().size());
}

TEST_F(Publication, NoAnswerIsAFailure) {
    QUdpSocket silent;
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, ports.port(10)));
    ASSERT_TRUE(publication->Start());
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Failed, 1, 10000));
    EXPECT_TRUE(log.contains("Publish failed"));
    EXPECT_EQ((std::vector<int>{1, 3}), reports->states);
    EXPECT_TRUE(publication->m_Transaction.isNull());
}

TEST_F(Publication, CloseWithUnpublishRemovesThePublication) {
    // Closed while the first PUBLISH is in flight.
    SippScript script;
    script.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1"})
        .expect("PUBLISH", {"\r\nExpires: 0\r\n", "\r\nSIP-If-Match: e1\r\n", "\r\nContent-Length: *0\r\n"})
        .answer("200 OK");
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(publication->Start());
    EXPECT_TRUE(publication->Close(true));
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Idle));
    EXPECT_TRUE(log.contains("Unpublished"));
    EXPECT_EQ((std::vector<int>{1, 5, 0}), reports->states);
    EXPECT_EQ(2u, finishSipp().size());
    publication = nullptr;
    EXPECT_TRUE(gone);

    // Closed while Published; the removal refused.
    fresh();
    SippScript refused;
    refused.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1"})
        .expect("PUBLISH", {"\r\nExpires: 0\r\n"}).answer("403 Forbidden");
    Interop::SippSession second;
    ASSERT_TRUE(startScript(second, refused));
    ASSERT_TRUE(publication->Start());
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published));
    EXPECT_TRUE(publication->Close(true));
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Failed));
    EXPECT_EQ((std::vector<int>{1, 2, 5, 3}), reports->states);
    EXPECT_TRUE(second.finish().passed);
    publication = nullptr;
    EXPECT_TRUE(gone);

    // Closed while publishing, and the publish fails: nothing more.
    fresh();
    SippScript busy;
    busy.expect("PUBLISH").answer("486 Busy Here");
    Interop::SippSession third;
    ASSERT_TRUE(startScript(third, busy));
    ASSERT_TRUE(publication->Start());
    EXPECT_TRUE(publication->Close(true));
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Failed));
    EXPECT_TRUE(third.finish().passed);
    TestSupport::spinFor(200);
    EXPECT_EQ((std::vector<int>{1, 3}), reports->states);
    EXPECT_TRUE(publication->m_Transaction.isNull());
    publication = nullptr;
    EXPECT_TRUE(gone);
}

TEST_F(Publication, CloseWithoutUnpublishStopsRefreshing) {
    // The answer to a refresh in flight at Close(false): 200 reports but
    // arms nothing, 412 republishes nothing.
    for (const char* answer : {"200 OK", "412 Conditional Request Failed"}) {
        SCOPED_TRACE(answer);
        fresh();
        log.clear();
        SippScript script;
        script.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1"}).expect("PUBLISH").answer(answer);
        Interop::SippSession one;
        ASSERT_TRUE(startScript(one, script));
        ASSERT_TRUE(publication->Start());
        ASSERT_TRUE(reports->waitFor(PublicationPtr::Published));
        refreshNow();
        EXPECT_TRUE(publication->Close(false));
        EXPECT_FALSE(publication->Close(false));
        ASSERT_TRUE(spinUntil([&] { return publication->m_Transaction.isNull(); }, 3000));
        EXPECT_TRUE(one.finish().passed);
        TestSupport::spinFor(200);
        const bool ok = answer[0] == '2';
        EXPECT_EQ(ok ? (std::vector<int>{1, 2, 4, 0, 2}) : (std::vector<int>{1, 2, 4, 0}), reports->states);
        EXPECT_FALSE(publication->m_RefreshTimer.IsRunning());
        EXPECT_EQ(1u, log.count("Refreshing PUBLISH"));
        EXPECT_TRUE(publication->m_Transaction.isNull());
        EXPECT_FALSE(publication->Start());
        EXPECT_TRUE(log.contains(ok ? "Wrong state: 2" : "Wrong state: 4"));
        publication = nullptr;
        EXPECT_TRUE(gone);
    }
}

TEST_F(Publication, AnActivePublicationOutlivesItsOwner) {
    SippScript script;
    script.expect("PUBLISH").answer("200 OK", {"SIP-ETag: e1"});
    ASSERT_TRUE(startSipp(script));
    ASSERT_TRUE(publication->Start());
    ASSERT_TRUE(reports->waitFor(PublicationPtr::Published));
    EXPECT_EQ(1u, finishSipp().size());
    PublicationPtr* raw = publication.Raw();
    publication = nullptr;
    EXPECT_FALSE(gone);
    EXPECT_TRUE(raw->m_RefreshTimer.IsRunning());
    // Failed, then closed with unpublish: nothing is in flight, so it ends.
    raw->m_RefreshTimer.Stop(true);
    raw->m_State = PublicationPtr::Failed;
    EXPECT_TRUE(raw->Close(true));
    EXPECT_TRUE(gone);
}

}  // namespace
