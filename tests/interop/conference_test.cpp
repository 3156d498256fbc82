// The conference event package client against real notifiers: a sipp focus
// (scenarios/conference_notifier.xml) that checks what the SUBSCRIBE and
// the un-SUBSCRIBE carry, and kamailio's presence_conference
// (templates/conference.cfg) fed by a Python publisher.
#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <string>
#include <vector>

#include "ovra/sip/server_settings.h"
#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"
#include "ovra/sip/uriparser.h"
#include "ovra/sip/utils/sip_subscription.h"
#include "tests/interop/support/driver_test.h"
#include "tests/interop/support/peers.h"
#include "tests/ovra/sip/services/conference_documents.h"
#include "tests/support/event_loop_runner.h"

namespace {

using namespace ConferenceTest;
using Interop::bytes;
using Interop::has;
using Interop::KamailioState;
using Interop::str;
using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Service::ConferenceInfoPtr;
using Ovra::Sip::Utils::SubscriptionPtr;
using TestSupport::spinUntil;

const char kFeatureTag[] = "+g.example.conf";

// The caller passes the whole version attribute, such as version="1", which is spliced into the
// root element ahead of state="full". Alice is marked yourown="true" and the service leaves her
// out, so the tests expect one participant from these two users: Bob, at index 0.
std::string bobConnected(const std::string& versionAttribute) {
    return document(versionAttribute + " state=\"full\"",
                    description("Weekly sync", "Plans", "Bring numbers") +
                        users({user("sip:alice@example.test", endpoint("", "connected"),
                                    "yourown=\"true\""),
                               user("sip:bob@example.test",
                                    endpoint("sip:bob@127.0.0.1", "connected", "Bob desk"))}));
}

// Shared ground for both notifiers. A derived SetUp runs the base SetUp, then start with its
// server's password and port. The service is left uninitialised, because the tests differ in
// whether they hand it a subscription of their own.
class ConferenceInterop : public Interop::DriverTest {
protected:
    void start(const std::string& password, unsigned short serverPort) {
        startDriver(password, serverPort);
        // The stack comes from the started driver, so this has to follow startDriver.
        driver.stack()->m_ServerSettings.setFeatureTag(Ovra::Sip::FeatureTagChat, Bytes(kFeatureTag));
        // Connected before any test calls Initialize or Start, so the exact event lists checked
        // later include the first "pending".
        heard.watch(*service.Raw());
    }
    // The focus for one subscription, sending doc as its active NOTIFY.
    bool focus(Interop::SippSession& session, const std::string& doc,
               const std::string& unsubscribeCSeq = "SUBSCRIBE") {
        Interop::SippRun run = sipp("conference_notifier.xml", driver.sipPort());
        run.timeoutSeconds = 30;
        // UNSUBSCRIBE_CSEQ is a pattern for the un-SUBSCRIBE's CSeq. The default accepts any
        // number, while "^ *42 SUBSCRIBE$" pins it to 42.
        run.fields = {{"DOC", doc}, {"UNSUBSCRIBE_CSEQ", unsubscribeCSeq}};
        return session.start(run);
    }
    // Uses port 10 of the test's range, the same one SippFocus::SetUp hands to start. The two must
    // stay equal.
    SmartPtr<Ovra::Sip::UriPtr> focusUri() const {
        return Ovra::Sip::parseUri(bytes("sip:conf1@127.0.0.1:" + std::to_string(ports.port(10))));
    }

    SmartPtr<ConferenceInfoPtr> service{new ConferenceInfoPtr};
    ConferenceHeard heard;
};

class SippFocus : public ConferenceInterop {
protected:
    void SetUp() override {
        ConferenceInterop::SetUp();
        // The password contains the first port of the test's range, so it differs between runs on
        // different ranges.
        start("pw-" + std::to_string(ports.first()) + "-focus", ports.port(10));
    }
};

TEST_F(SippFocus, SubscribeNotifyAndUnsubscribeWithTheCallersCSeq) {
    // A subscription of the caller's is configured, not replaced.
    SmartPtr<SubscriptionPtr> given(new SubscriptionPtr);
    ASSERT_TRUE(given->Initialize(driver.stack()));
    // Initialize must keep the very object it was given and set its event package, which the
    // pointer comparison and the "conference" check below establish.
    ASSERT_TRUE(service->Initialize(driver.stack(), given));
    EXPECT_EQ(given.Raw(), service->m_Subscription.Raw());
    EXPECT_EQ("conference", str(given->getEvent()));

    Interop::SippSession session;
    ASSERT_TRUE(focus(session, bobConnected("version=\"1\""), "^ *42 SUBSCRIBE$"));
    // Neither a Start without a URI nor a Stop before any Start may do anything: both return
    // false, and after settle there must still be no event.
    EXPECT_FALSE(service->Start(SmartPtr<Ovra::Sip::UriPtr>(), false));
    EXPECT_FALSE(service->Stop());
    settle();
    EXPECT_TRUE(heard.events.empty());

    ASSERT_TRUE(service->Start(focusUri(), false));
    EXPECT_EQ(ConferenceInfoPtr::Pending, service->m_State);
    // "participants" is the last event of a full document, so once it is heard the whole sequence
    // can be compared. The finish() in the message runs only when the assertion fails, so on
    // success the session is still open for the un-SUBSCRIBE.
    ASSERT_TRUE(spinUntil([&] { return heard.saw("participants"); }, 15000)) << session.finish().output;
    // "pending" comes from Start and "active" from the subscription being accepted. The document
    // then gives its descriptions before its participants.
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "descriptions", "participants"}),
              heard.events);
    EXPECT_EQ(ConferenceInfoPtr::Active, service->m_State);
    EXPECT_EQ("Weekly sync", str(heard.descriptions[0].displayText));
    // The document lists two users, but Alice's own entry is not counted.
    ASSERT_EQ(1u, heard.lists[0]->participants.Count());
    EXPECT_EQ("Bob desk", str(heard.lists[0]->getParticipant(0u)->displayText));

    // Active: a second Start is refused and sends nothing (sipp would take
    // it for the un-SUBSCRIBE and fail its checks).
    EXPECT_FALSE(service->Start(focusUri(), false));
    // Drops the events of the subscribe phase, so the list checked after Stop holds only what
    // followed.
    heard.clear();
    // The next request takes the following number: 41 set here becomes 42 in the un-SUBSCRIBE,
    // which is what the pattern given to focus demands.
    service->setCSeq(41);
    ASSERT_TRUE(service->Stop());
    ASSERT_TRUE(spinUntil([&] { return heard.saw("inactive true"); }, 10000)) << session.finish().output;
    // Stop first goes back to "pending". "inactive true" follows when the subscription has ended,
    // and only then is the state Idle.
    EXPECT_EQ((std::vector<std::string>{"pending", "inactive true"}), heard.events);
    EXPECT_EQ(ConferenceInfoPtr::Idle, service->m_State);
    const Interop::SippResult result = session.finish();
    EXPECT_TRUE(result.passed) << result.output;
    driver.stop();
}

TEST_F(SippFocus, ADeletedDocumentUnsubscribes) {
    // With a null subscription the service creates one itself, as the next check confirms.
    ASSERT_TRUE(service->Initialize(driver.stack(), SmartPtr<SubscriptionPtr>()));
    ASSERT_FALSE(service->m_Subscription.isNull());
    Interop::SippSession session;
    ASSERT_TRUE(focus(session, document("version=\"9\" state=\"deleted\"", "")));
    // A deleted document gives neither descriptions nor participants, so there is no such event to
    // wait for. The test watches m_LastVersion reach the document's 9 instead.
    ASSERT_TRUE(service->Start(focusUri(), false));
    // The document's Stop sends the un-SUBSCRIBE, which sipp checks.
    ASSERT_TRUE(spinUntil([&] { return service->m_LastVersion == 9; }, 15000)) << session.finish().output;
    settle();
    // The second "pending" is the service's own Stop, triggered by the document and not by the
    // test.
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "pending"}), heard.events);
    EXPECT_EQ(SubscriptionPtr::Unsubscribing, service->m_Subscription->state());

    // A second Stop finds the un-SUBSCRIBE under way: it cannot send one.
    heard.clear();
    // Although this Stop returns false, it still ends the service's side: "inactive true" is
    // reported and the state becomes Idle without waiting for the peer.
    EXPECT_FALSE(service->Stop());
    settle();
    EXPECT_EQ((std::vector<std::string>{"inactive true"}), heard.events);
    EXPECT_EQ(ConferenceInfoPtr::Idle, service->m_State);
    const Interop::SippResult result = session.finish();
    EXPECT_TRUE(result.passed) << result.output;
    // Covers only the time since the clear above. The exact list compared before it already rules
    // out descriptions earlier on.
    EXPECT_FALSE(heard.saw("descriptions"));
    driver.stop();
}

TEST_F(SippFocus, ANewSubscriptionCountsVersionsAfresh) {
    ASSERT_TRUE(service->Initialize(driver.stack(), SmartPtr<SubscriptionPtr>()));
    // The order matters: 1 after 3 would look like an outdated document if the last version
    // survived from the previous subscription. The same service object is restarted without
    // another Initialize.
    for (const char* version : {"3", "1"}) {
        SCOPED_TRACE(version);
        heard.clear();
        // Cleared in each round, so the check for a discarded revision concerns this subscription
        // alone.
        log.clear();
        // One sipp run plays one subscription, hence a new session per round.
        Interop::SippSession session;
        ASSERT_TRUE(focus(session, bobConnected(std::string("version=\"") + version + "\"")));
        ASSERT_TRUE(service->Start(focusUri(), true));
        ASSERT_TRUE(spinUntil([&] { return heard.saw("participants"); }, 15000))
            << session.finish().output;
        EXPECT_EQ(std::stoi(version), service->m_LastVersion);
        EXPECT_FALSE(log.contains("Discarding older revision"));
        ASSERT_TRUE(service->Stop());
        // The round must end inactive before the next one begins, since Start is refused while the
        // service is active.
        ASSERT_TRUE(spinUntil([&] { return heard.saw("inactive true"); }, 10000))
            << session.finish().output;
        const Interop::SippResult result = session.finish();
        EXPECT_TRUE(result.passed) << result.output;
    }
    driver.stop();
}

// kamailio's presence_conference as the focus; a Python peer publishes.
class KamailioFocus : public ConferenceInterop {
protected:
    void SetUp() override {
        ConferenceInterop::SetUp();
        // A fatal failure here or in the next check keeps the test body from running, so no test
        // works with an empty password or a missing port.
        state = KamailioState::load();
        ASSERT_TRUE(state.loaded) << "no kamailio state: the fixture did not start it";
        ASSERT_FALSE(state.passwordOf("alice").empty());
        start(state.passwordOf("alice"), state.sipPort);
    }
    // One PUBLISH of the document, modifying the last publication when
    // there is one; true on kamailio's 2xx.
    bool publish(const std::string& doc) {
        QStringList arguments{
            QString::fromStdString(std::string(PONDREL_INTEROP_PEERS) + "/sip_message.py"),
            "--to", QString::number(state.sipPort), "--uri", "sip:conf1@example.test",
            "--method", "PUBLISH", "--content-type", "application/conference-info+xml",
            "--header", "Event: conference", "--header", "Expires: 3600", "--body-hex",
            QByteArray::fromStdString(doc).toHex()};
        // The first call has no tag and creates a publication. Later calls name the stored tag, so
        // kamailio replaces that document instead of adding a second one.
        if (!m_ETag.empty()) arguments << "--header" << QString::fromStdString("SIP-If-Match: " + m_ETag);
        QProcess peer;
        peer.start("python3", arguments);
        // Our stack keeps answering kamailio meanwhile.
        spinUntil([&] { return peer.state() == QProcess::NotRunning; }, 30000);
        const std::string out = peer.readAllStandardOutput().toStdString();
        EXPECT_EQ(0, peer.exitCode()) << out << state.logTail();
        const size_t at = out.find("SIP-ETag: ");
        // "SIP-ETag: " is 10 characters long. For "SIP-ETag: a.1" at position 0 the line ends at
        // 13, so 13 - 0 - 10 = 3 characters are taken: "a.1". Output without the header leaves the
        // previous tag in place.
        if (at != std::string::npos) m_ETag = out.substr(at + 10, out.find('\n', at) - at - 10);
        return peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0;
    }
    // The versions of the documents the service logged, in order.
    std::vector<int> loggedVersions() const {
        std::vector<int> versions;
        // The search stays inside the root element's tag, so the version of an XML declaration is
        // not picked up. The whitespace before "version" keeps out attributes whose names merely
        // end that way.
        const QRegularExpression version("<conference-info[^>]*\\sversion=\"(-?\\d+)\"");
        for (const std::string& line : log.messages()) {
            // The service's own line of each body, not the transport's.
            if (!has(line, "ovra/sip/services/conferenceinfo/conferenceinfo(")) continue;
            const QRegularExpressionMatch match = version.match(QString::fromStdString(line));
            if (match.hasMatch()) versions.push_back(match.captured(1).toInt());
        }
        return versions;
    }
    // Clears the events first, so the "participants" it waits for belongs to this subscription and
    // not to an earlier one.
    bool subscribed() {
        heard.clear();
        return service->Start(Ovra::Sip::parseUri(Bytes("sip:conf1@example.test")), true) &&
               spinUntil([&] { return heard.saw("participants"); }, 10000);
    }
    // Reads the newest list, so a "participants" event must have been heard. The tests expect 2
    // for an endpoint that is "connected" and 5 for "on-hold".
    int bobsStatus() const { return heard.lists.back()->getParticipant(0u)->status; }
    // Stop: kamailio's terminated NOTIFY carries the subscription's next
    // number and the last document, read like any other.
    void stopped(int version) {
        heard.clear();
        log.clear();
        ASSERT_TRUE(service->Stop());
        ASSERT_TRUE(spinUntil([&] { return heard.saw("inactive true"); }, 10000)) << state.logTail();
        // The document in the last NOTIFY is reported in full before the service turns inactive.
        EXPECT_EQ((std::vector<std::string>{"pending", "descriptions", "participants", "inactive true"}),
                  heard.events);
        // Exactly one document may have been logged since the clear above, the one in the
        // terminated NOTIFY.
        EXPECT_EQ(std::vector<int>{version}, loggedVersions());
        EXPECT_EQ(version, service->m_LastVersion);
        EXPECT_EQ("terminated", str(service->m_Subscription->getSubsState().Value()));
        EXPECT_EQ(ConferenceInfoPtr::Idle, service->m_State);
    }

    KamailioState state;

private:
    // Starts empty in each test, because the framework builds a new fixture object for every one.
    std::string m_ETag;
};

TEST_F(KamailioFocus, PublishedDocumentsReachTheService) {
    ASSERT_TRUE(service->Initialize(driver.stack(), SmartPtr<SubscriptionPtr>()));
    // The publisher's own version numbers; kamailio numbers per subscription.
    ASSERT_TRUE(publish(bobConnected("version=\"7\"")));
    ASSERT_TRUE(subscribed()) << state.logTail();
    EXPECT_EQ((std::vector<std::string>{"pending", "active", "descriptions", "participants"}),
              heard.events);
    EXPECT_EQ("Weekly sync", str(heard.descriptions.back().displayText));
    EXPECT_EQ("Plans", str(heard.descriptions.back().subject));
    EXPECT_EQ("Bring numbers", str(heard.descriptions.back().freeText));
    ASSERT_EQ(1u, heard.lists.back()->participants.Count());
    EXPECT_EQ("sip:bob@127.0.0.1", str(heard.lists.back()->getParticipant(0u)->uri->toString(false)));
    EXPECT_EQ("Bob desk", str(heard.lists.back()->getParticipant(0u)->displayText));
    EXPECT_EQ(2, bobsStatus());
    // Published as 7 but received as 1. The later steps on this subscription bring 2 for the hold
    // and 3 for the terminated NOTIFY.
    EXPECT_EQ(std::vector<int>{1}, loggedVersions());

    // On hold: the next notification.
    heard.clear();
    const std::string onHold = document(
        "version=\"8\" state=\"full\"",
        description("Weekly sync", "Plans", "Bring numbers") +
            users({user("sip:alice@example.test", endpoint("", "connected"), "yourown=\"true\""),
                   user("sip:bob@example.test", endpoint("sip:bob@127.0.0.1", "on-hold", "Bob desk"))}));
    ASSERT_TRUE(publish(onHold));
    ASSERT_TRUE(spinUntil([&] { return heard.saw("participants"); }, 10000)) << state.logTail();
    EXPECT_EQ(5, bobsStatus());
    // The log was not cleared after the first notification, so both numbers appear. The published
    // 8 does not show up.
    EXPECT_EQ((std::vector<int>{1, 2}), loggedVersions());
    EXPECT_EQ(2, service->m_LastVersion);

    stopped(3);

    // Started afresh: kamailio starts again at 1, and the service takes it.
    log.clear();
    ASSERT_TRUE(subscribed()) << state.logTail();
    // Nothing was published in between: the on-hold document is still kamailio's current one and
    // arrives with the new subscription.
    EXPECT_EQ(5, bobsStatus());
    EXPECT_EQ(std::vector<int>{1}, loggedVersions());
    EXPECT_FALSE(log.contains("Discarding older revision"));

    stopped(2);
    driver.stop();
}

}  // namespace
