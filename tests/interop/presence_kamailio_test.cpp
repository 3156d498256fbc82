// The presence publisher against kamailio's presence server: a watcher of
// the harness sees our document, refreshes get new entity tags, a stale tag
// is refused.
#include <string>
#include <vector>

#include "ovra/presence/document.h"
#include "ovra/presence/tuple.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/services/publisher/rcs_publisher.h"
#include "platform/corlen/sip_service/presence_publisher.h"
#include "tests/interop/support/peers.h"
#include "tests/interop/support/service_test.h"
#include "tests/support/event_loop_runner.h"

namespace {

using Interop::has;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Service::PublisherPtr;
using TestSupport::spinUntil;

class Seen : public Ovra::Events::Object {
public:
    void onPublished(SmartPtr<PublisherPtr>, Bytes etag) { published.push_back(str(etag)); }
    void onInactive(SmartPtr<PublisherPtr>, bool own) { inactive.push_back(own); }
    std::vector<std::string> published;
    std::vector<bool> inactive;
};

class PresenceServer : public Interop::ServiceTest {
protected:
    void SetUp() override {
        Interop::ServiceTest::SetUp();
        state = Interop::KamailioState::load();
        ASSERT_TRUE(state.loaded);
        for (const auto& account : state.users) addSecret(account.second);
        // A presentity of this case alone on the shared server.
        user = "pres" + std::to_string(ports.first());
        ASSERT_TRUE(startDriver(state.sipPort, user));
        publisher = SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr>(new Ovra::Sip::Service::Rcs::PublisherPtr);
        ASSERT_TRUE(Corlen::SipService::PresencePublisher::begin(publisher, driver.stack()));
        Ovra::Events::Connect(publisher->sigPublished, &seen, &Seen::onPublished);
        Ovra::Events::Connect(publisher->sigInactive, &seen, &Seen::onInactive);
    }
    void TearDown() override {
        if (!publisher.isNull() && !publisher->m_Publication.isNull()) publisher->m_Publication->Close(false);
        publisher = nullptr;
        Interop::ServiceTest::TearDown();
    }
    std::string aor() const { return "sip:" + user + "@" + state.domain; }
    // A PIDF document of the user with one open tuple.
    Bytes document(const std::string& tupleId) const {
        Ovra::Presence::Document pidf;
        pidf.Initialize();
        pidf.setEntity(Interop::bytes(aor()));
        Ovra::Presence::Tuple tuple = pidf.getCreateTuple(Interop::bytes(tupleId));
        tuple.setStatus(true);
        tuple.setContact(Interop::bytes(aor()));
        return pidf.toString();
    }

    Interop::KamailioState state;
    std::string user;
    SmartPtr<Ovra::Sip::Service::Rcs::PublisherPtr> publisher;
    Seen seen;
};

TEST_F(PresenceServer, AWatcherSeesTheDocumentAndRefreshesGetNewTags) {
    ASSERT_TRUE(publisher->Publish(document("t" + user), Bytes()));
    ASSERT_TRUE(spinUntil([&] { return !seen.published.empty(); }, 10000)) << state.logTail();
    ASSERT_FALSE(seen.published[0].empty());

    const unsigned short watcherPort = ports.port(20);
    const std::string subscribe =
        "SUBSCRIBE " + aor() + " SIP/2.0\r\n"
        "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(watcherPort) + ";branch=z9hG4bK-watch-" + user + ";rport\r\n"
        "From: <sip:watcher@" + state.domain + ">;tag=watch-" + user + "\r\n"
        "To: <" + aor() + ">\r\n"
        "Call-ID: watch-" + user + "@127.0.0.1\r\n"
        "CSeq: 1 SUBSCRIBE\r\n"
        "Contact: <sip:watcher@127.0.0.1:" + std::to_string(watcherPort) + ">\r\n"
        "Event: presence\r\nAccept: application/pidf+xml\r\nExpires: 300\r\nMax-Forwards: 70\r\n"
        "Content-Length: 0\r\n\r\n";
    Interop::PythonPeer watcher("watcher");
    ASSERT_TRUE(watcher.startSending(watcherPort, 200, state.sipPort, subscribe));
    const auto notifyWithTuple = [&] {
        for (const Interop::PeerRecord& r : watcher.records())
            if (r.data.compare(0, 7, "NOTIFY ") == 0 && has(r.data, "id=\"t" + user + "\"")) return true;
        return false;
    };
    ASSERT_TRUE(spinUntil(notifyWithTuple, 10000)) << state.logTail();

    // A refresh: kamailio gives a new tag.
    Ovra::Sip::Util::PublicationPtr& publication = *publisher->m_Publication.Raw();
    publication.m_RefreshTimer.Stop(true);
    publication.RefreshTimeout();
    ASSERT_TRUE(spinUntil([&] { return seen.published.size() >= 2; }, 10000)) << state.logTail();
    EXPECT_NE(seen.published[0], seen.published[1]);
    EXPECT_FALSE(seen.published[1].empty());

    ASSERT_TRUE(publisher->Unpublish());
    ASSERT_TRUE(spinUntil([&] { return !seen.inactive.empty(); }, 10000)) << state.logTail();
    EXPECT_EQ(std::vector<bool>{true}, seen.inactive);
    EXPECT_EQ(PublisherPtr::Idle, publisher->m_State);
}

TEST_F(PresenceServer, AStaleTagIsRefused) {
    ASSERT_TRUE(publisher->Publish(Bytes(), Bytes("stale-tag")));
    ASSERT_TRUE(spinUntil([&] { return !seen.inactive.empty(); }, 10000)) << state.logTail();
    EXPECT_EQ(std::vector<bool>{false}, seen.inactive);
    EXPECT_EQ(PublisherPtr::Failed, publisher->m_State);
    EXPECT_TRUE(seen.published.empty());
    EXPECT_TRUE(log.contains("Publish failed"));
}

}  // namespace
