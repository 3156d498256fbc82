// REFER against a loopback peer played by the test: the request for one
// or several targets, its outcomes, and the NOTIFYs of the implicit
// subscription.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryFile>
#include <string>
#include <vector>

#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/utils/sip_refer.h"
#include "tests/ovra/sip/stack/sip_peer_text.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::AuthenticatorPtr;
using Ovra::Sip::UriPtr;
using Ovra::Sip::Utils::ReferPtr;
using TestSupport::spinFor;
using TestSupport::spinUntil;

class Heard : public Ovra::Events::Object {
public:
    void watch(ReferPtr& r) {
        Ovra::Events::Connect(r.succeeded, this, &Heard::onSucceeded);
        Ovra::Events::Connect(r.failed, this, &Heard::onFailed);
        Ovra::Events::Connect(r.terminated, this, &Heard::onTerminated);
    }
    void onSucceeded(SmartPtr<ReferPtr>, unsigned short code) {
        events.push_back("succeeded " + std::to_string(code));
    }
    void onFailed(SmartPtr<ReferPtr>, unsigned short code) {
        events.push_back("failed " + std::to_string(code));
    }
    void onTerminated(SmartPtr<Ovra::Sip::Utils::BasePtr>) { events.push_back("terminated"); }
    std::vector<std::string> events;
};

SmartPtr<UriPtr> uri(const char* text) { return Ovra::Sip::parseUri(Bytes(text)); }

class Refer : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        answeringTimers();
        settings.setSipDomain(Bytes("example.test"));
        ASSERT_TRUE(start());
        Ovra::Sip::Identity identity;
        identity.setUri(uri("sip:alice@example.test"));
        stack->setIdentity(identity);
        stack->addAuthenticator(SmartPtr<AuthenticatorPtr>(new AuthenticatorPtr(
            Bytes("example.test"), Ovra::Sip::AuthProxy, Bytes("alice"), Bytes("secret"))));
        ASSERT_TRUE(refer->Initialize(stack));
        heard.watch(*refer.Raw());
    }
    unsigned short stackPort() const { return stack->listeningAddress().getPort(); }
    void targets(std::initializer_list<const char*> texts) {
        Ovra::Container::List<SmartPtr<UriPtr>> list;
        for (const char* t : texts) list.Append(uri(t));
        refer->setReferTo(list);
    }
    // Starts the REFER to bob and takes it off the wire.
    std::string sent() {
        EXPECT_TRUE(refer->Start(uri("sip:bob@127.0.0.1")));
        std::string text;
        EXPECT_TRUE(uas.next(text));
        return text;
    }
    void answer(const std::string& request, int code, const std::string& extra = "") {
        ASSERT_TRUE(uas.send(answerText(request, code, "Answer", extra), stackPort()));
    }
    // A NOTIFY of the peer in the REFER's dialog (the 2xx's tag "uas-tag").
    std::string notify(const std::string& refer, const std::string& state,
                       const std::string& callId = "") {
        const std::string from = headerOf(refer, "From");
        PeerRequest n;
        n.method = "NOTIFY";
        n.user = "alice";
        n.branch = "z9hG4bK-refer-notify-" + std::to_string(++m_Notifies);
        n.callId = callId.empty() ? headerOf(refer, "Call-ID") : callId;
        n.cseq = m_Notifies;
        n.peerPort = serverPort();
        n.stackPort = stackPort();
        n.toTag = from.substr(from.find(";tag=") + 5);
        n.extraHeaders = "Event: refer\r\nSubscription-State: " + state +
                         "\r\nContent-Type: message/sipfrag\r\n";
        n.body = "SIP/2.0 200 OK\r\n";
        std::string text = n.text();
        // The peer's own tag is the 2xx's.
        const size_t at = text.find("tag=peer-from-tag");
        text.replace(at, 17, "tag=uas-tag");
        EXPECT_TRUE(uas.send(text, stackPort()));
        return uas.response();
    }
    std::vector<std::string> settle(int ms = 150) {
        spinFor(ms);
        std::vector<std::string> out;
        out.swap(heard.events);
        return out;
    }

    SmartPtr<ReferPtr> refer{new ReferPtr};
    Heard heard;
    UasPeer uas{server};
    unsigned int m_Notifies = 0;
};

TEST_F(Refer, OneTargetsReferTo) {
    const struct {
        const char* what;
        const char* target;
        const char* method;
        const char* replaces;
        const char* room;
        const char* referTo;
    } cases[] = {
        {"sip with BYE", "sip:carol@127.0.0.1", "BYE", "", "", "<sip:carol@127.0.0.1;method=BYE>"},
        {"tel with INVITE", "tel:+4412345", "INVITE", "", "", "tel:+4412345"},
        {"tel with Replaces", "tel:+4412345", "INVITE", "call-9;to-tag=a;from-tag=b", "",
         "<sip:+4412345@example.test;method=INVITE?Replaces=call-9%3Bto-tag%3Da%3Bfrom-tag%3Db>"},
        {"room, no @", "tel:+4412345", "", "", "room7", "tel:+4412345;roomid=room7"},
        {"room before @", "sip:conf@127.0.0.1", "", "", "room7", "sip:conf;roomid=room7@127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        refer = SmartPtr<ReferPtr>(new ReferPtr);
        ASSERT_TRUE(refer->Initialize(stack));
        SmartPtr<UriPtr> target = uri(c.target);
        target->setRoomId(Bytes(c.room));
        Ovra::Container::List<SmartPtr<UriPtr>> list;
        list.Append(target);
        refer->setReferTo(list);
        refer->setMethod(Bytes(c.method));
        refer->setReplaces(Bytes(c.replaces));
        log.clear();
        const std::string text = sent();
        EXPECT_EQ(c.referTo, headerOf(text, "Refer-To")) << text;
        EXPECT_EQ("false", headerOf(text, "Refer-Sub"));
        EXPECT_EQ("", headerOf(text, "Require"));
        EXPECT_FALSE(has(text, "uthorization"));
        EXPECT_EQ(*c.replaces != 0, log.contains("Converted Refer-To Tel-URI from: tel:+4412345 to: "));
        // The target unchanged for its owner.
        EXPECT_EQ(c.target, str(target->toString(false)));
    }
}

TEST_F(Refer, HeadersOfTheRequest) {
    targets({"sip:carol@127.0.0.1"});
    Ovra::Container::List<Bytes> info;
    info.Append(Bytes("a"));
    info.Append(Bytes("b"));
    refer->setSessionExtraInfo(info);
    refer->addContactParameter(Bytes("+sip.instance"), Bytes("<urn:uuid:1>"), true);
    refer->addContactParameter(Bytes("isfocus"));
    refer->addAcceptContactParameter(Bytes("+g.oma.sip-im"));
    refer->setReferSub(true);
    const std::string text = sent();
    EXPECT_EQ("a, b", headerOf(text, "VORQ-Session-Info"));
    EXPECT_EQ("a, b", headerOf(text, "X-Vantrel-Client-Session-Info"));
    const std::string contact = headerOf(text, "Contact");
    EXPECT_TRUE(has(contact, ";+sip.instance=\"<urn:uuid:1>\";isfocus")) << contact;
    EXPECT_EQ("*;+g.oma.sip-im", headerOf(text, "Accept-Contact")) << text;
    EXPECT_FALSE(has(text, "Refer-Sub:"));
    EXPECT_EQ(0u, text.find("REFER sip:bob@127.0.0.1 SIP/2.0\r\n"));
}

TEST_F(Refer, SeveralTargetsGoInAResourceList) {
    targets({"sip:carol@127.0.0.1", "sip:dave@127.0.0.1", "tel:+4412345"});
    refer->setMethod(Bytes("BYE"));
    const std::string text = sent();
    EXPECT_EQ("multiple-refer, norefersub", headerOf(text, "Require"));
    EXPECT_EQ("recipient-list", headerOf(text, "Content-Disposition"));
    EXPECT_EQ("application/resource-lists+xml", headerOf(text, "Content-Type"));
    EXPECT_EQ("<1234@example.test>", headerOf(text, "Content-ID"));
    EXPECT_EQ("cid:1234@example.test", headerOf(text, "Refer-To"));
    const std::string body = text.substr(text.find("\r\n\r\n") + 4);
    for (const char* entry : {"uri=\"sip:carol@127.0.0.1;method=BYE\"", "uri=\"sip:dave@127.0.0.1;method=BYE\"",
                              "uri=\"tel:+4412345;method=BYE\""})
        EXPECT_TRUE(has(body, entry)) << entry << "\n" << body;
    size_t entries = 0;
    for (size_t at = 0; (at = body.find("copyControl=\"to\"", at)) != std::string::npos; ++at) ++entries;
    EXPECT_EQ(3u, entries) << body;
    EXPECT_TRUE(has(body, "urn:ietf:params:xml:ns:copycontrol"));

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(body.data(), static_cast<qint64>(body.size()));
    file.flush();
    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start("xmllint", {"--noout", "--nonet", file.fileName()});
    ASSERT_TRUE(xmllint.waitForFinished(10000)) << "xmllint (libxml2-utils) did not run";
    EXPECT_EQ(0, xmllint.exitCode()) << xmllint.readAll().toStdString();
}

TEST_F(Refer, OutcomesAndTheImplicitSubscription) {
    const struct {
        const char* what;
        bool referSub;
        const char* extra;  // of the 202
        bool waitsForNotify;
    } cases[] = {
        {"Refer-Sub false", false, "Refer-Sub: false\r\n", false},
        {"no Refer-Sub", false, "", true},
        {"subscription wanted", true, "Refer-Sub: false\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        refer = SmartPtr<ReferPtr>(new ReferPtr);
        ASSERT_TRUE(refer->Initialize(stack));
        heard.watch(*refer.Raw());
        targets({"sip:carol@127.0.0.1"});
        refer->setReferSub(c.referSub);
        const std::string text = sent();
        answer(text, 202, c.extra);
        ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
        if (!c.waitsForNotify) {
            EXPECT_EQ((std::vector<std::string>{"succeeded 202", "terminated"}), settle());
            EXPECT_TRUE(spinUntil([&] { return stack->m_ActiveDialogs.isEmpty(); }));
            continue;
        }
        EXPECT_EQ(std::vector<std::string>{"succeeded 202"}, settle());
        // The 2xx's tag was taken: the NOTIFYs find the usage.
        EXPECT_EQ("uas-tag", str(refer->m_To->Tag()));
        EXPECT_EQ("481 Subscription does not exist", reasonLine(notify(text, "active", "other-call")));
        EXPECT_EQ(200, statusOf(notify(text, "active;expires=60")));
        EXPECT_TRUE(settle().empty());
        EXPECT_EQ(1u, stack->m_ActiveDialogs.Count());
        EXPECT_EQ(200, statusOf(notify(text, "terminated;reason=noresource")));
        EXPECT_EQ(std::vector<std::string>{"terminated"}, settle());
        EXPECT_TRUE(spinUntil([&] { return stack->m_ActiveDialogs.isEmpty(); }));
    }
}

TEST_F(Refer, InsideADialogTheTagsStay) {
    SmartPtr<Ovra::Sip::UriHeaderPtr> to(new Ovra::Sip::UriHeaderPtr(uri("sip:bob@127.0.0.1")));
    to->setTag(Bytes("dialog-remote"));
    SmartPtr<Ovra::Sip::UriHeaderPtr> from(new Ovra::Sip::UriHeaderPtr(uri("sip:alice@example.test")));
    from->setTag(Bytes("dialog-local"));
    refer->setTo(to);
    refer->setFrom(from);
    refer->setCallId(Bytes("dialog-call-1"));
    refer->setCSeq(41);
    targets({"sip:carol@127.0.0.1"});
    const std::string text = sent();
    EXPECT_EQ("dialog-call-1", headerOf(text, "Call-ID"));
    EXPECT_EQ("42 REFER", headerOf(text, "CSeq"));
    EXPECT_EQ("dialog-remote", toTagOf(text));
    std::string answered = answerText(text, 202, "Accepted");
    ASSERT_TRUE(uas.send(answered, stackPort()));
    ASSERT_TRUE(spinUntil([&] { return !heard.events.empty(); }));
    EXPECT_EQ("dialog-remote", str(refer->m_To->Tag()));
}

TEST_F(Refer, FailuresAndMisuse) {
    EXPECT_FALSE(refer->Start(uri("sip:bob@127.0.0.1")));
    EXPECT_TRUE(log.contains("No one to refer to"));

    // A 407 the credentials answer: one retry, then its 202.
    targets({"sip:carol@127.0.0.1"});
    const std::string first = sent();
    EXPECT_FALSE(refer->Start(uri("sip:bob@127.0.0.1")));
    EXPECT_EQ(1u, log.count("REFER starter already"));
    answer(first, 407, "Proxy-Authenticate: Digest realm=\"example.test\", nonce=\"r1\"\r\n");
    std::string retry;
    ASSERT_TRUE(uas.next(retry));
    EXPECT_EQ(std::to_string(std::stoul(headerOf(first, "CSeq")) + 1) + " REFER", headerOf(retry, "CSeq"));
    EXPECT_NE(branchOf(first), branchOf(retry));
    EXPECT_TRUE(has(retry, "\r\nProxy-Authorization: Digest username=\"alice\"")) << retry;
    EXPECT_EQ(headerOf(first, "Call-ID"), headerOf(retry, "Call-ID"));
    answer(retry, 202, "Refer-Sub: false\r\n");
    ASSERT_TRUE(spinUntil([&] { return heard.events.size() >= 2; }));
    EXPECT_EQ((std::vector<std::string>{"succeeded 202", "terminated"}), settle());

    // A rejection.
    refer = SmartPtr<ReferPtr>(new ReferPtr);
    ASSERT_TRUE(refer->Initialize(stack));
    heard.watch(*refer.Raw());
    targets({"sip:carol@127.0.0.1"});
    answer(sent(), 486);
    ASSERT_TRUE(spinUntil([&] { return heard.events.size() >= 2; }));
    EXPECT_EQ((std::vector<std::string>{"failed 486", "terminated"}), settle());

    // No answer: failed with 0, and the usage cannot start again.
    stack->m_ServerSettings.setSipTimerT1(40);
    stack->m_ServerSettings.setSipTimerT2(160);
    refer = SmartPtr<ReferPtr>(new ReferPtr);
    ASSERT_TRUE(refer->Initialize(stack));
    heard.watch(*refer.Raw());
    targets({"sip:carol@127.0.0.1"});
    sent();
    ASSERT_TRUE(spinUntil([&] { return heard.events.size() >= 2; }, 6000));
    EXPECT_EQ((std::vector<std::string>{"failed 0", "terminated"}), settle());
    log.clear();
    EXPECT_FALSE(refer->Start(uri("sip:bob@127.0.0.1")));
    EXPECT_TRUE(log.contains("REFER starter already"));
}

}  // namespace
