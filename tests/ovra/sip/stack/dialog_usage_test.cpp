#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sip/dialog.h"
#include "ovra/sip/utils/sip_base.h"
#include "tests/ovra/sip/stack/stack_fixture.h"

namespace {

using namespace SipStackTest;
using Ovra::Sip::Dialog;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::parseUri;

// A request inside the dialog below, as the peer sends it.
SmartPtr<RequestPtr> inDialog(const char* method, unsigned int cseq, const char* toTag = "local",
                              const char* fromTag = "remote", const char* callId = "dialog-1") {
    SmartPtr<RequestPtr> r = makeRequest(method, toTag);
    r->getFrom()->setTag(Bytes(fromTag));
    r->setCallId(Bytes(callId));
    r->setCSeq(cseq);
    return r;
}

TEST(DialogMatching, TagsCallIdAndTheRemoteCSeq) {
    Ovra::Test::LogCapture log;
    SmartPtr<Dialog> dialog(new Dialog);
    dialog->m_LocalParty->setTag(Bytes("local"));
    dialog->m_RemoteParty->setTag(Bytes("remote"));
    dialog->m_CallId = Bytes("dialog-1");
    EXPECT_TRUE(dialog->Matches(inDialog("INFO", 1)));
    EXPECT_TRUE(dialog->Matches(inDialog("INFO", 99)));

    dialog->newRequestWithinDialog(inDialog("INFO", 5));
    const struct {
        const char* method;
        unsigned int cseq;
        bool taken;
    } cases[] = {{"INFO", 5, false}, {"INFO", 6, true},    {"ACK", 5, true},
                 {"CANCEL", 5, true}, {"ACK", 4, false},   {"CANCEL", 4, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.taken, dialog->Matches(inDialog(c.method, c.cseq))) << c.method << c.cseq;
    EXPECT_FALSE(dialog->Matches(inDialog("INFO", 6, "remote", "local")));
    EXPECT_FALSE(dialog->Matches(inDialog("INFO", 6, "local", "remote", "dialog-2")));

    // The request in the log form: its secrets masked.
    SmartPtr<RequestPtr> withSecret = inDialog("INFO", 7);
    withSecret->addCustomHeader(Bytes("Authorization"), Bytes("Digest response=\"abcdef\""));
    dialog->Matches(withSecret);
    EXPECT_TRUE(log.contains("Dialog matching:\n  local\n  remote\n  5\n  dialog-1"));
    EXPECT_FALSE(log.contains("abcdef"));
}

class UsageBase : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        Ovra::Sip::Identity identity;
        identity.setUri(parseUri(Bytes("sip:alice@example.test")));
        stack->setIdentity(identity);
        ASSERT_TRUE(usage->Initialize(stack));
        usage->setTo(parseUri(Bytes("sip:bob@example.test")));
    }
    SmartPtr<Ovra::Sip::Utils::BasePtr> usage{new Ovra::Sip::Utils::BasePtr};
};

TEST_F(UsageBase, CSeqCallIdAndFromTagCarryOver) {
    SmartPtr<RequestPtr> first = usage->createRequest(Bytes("SUBSCRIBE"));
    ASSERT_FALSE(first.isNull());
    SmartPtr<RequestPtr> second = usage->createRequest(Bytes("SUBSCRIBE"));
    EXPECT_EQ(first->getCSeq() + 1, second->getCSeq());
    EXPECT_EQ(str(first->getCallId()), str(second->getCallId()));
    // No From set: the tag createRequest generated, on the shared header.
    EXPECT_EQ(32u, first->getFrom()->Tag().Length());
    EXPECT_EQ(first->getFrom().Raw(), second->getFrom().Raw());
    EXPECT_EQ(first->getTo().Raw(), second->getTo().Raw());
    // Without a Request-URI of its own the To URI is the target.
    EXPECT_EQ("sip:bob@example.test", str(first->getUri()->toString(false)));

    SmartPtr<ResponsePtr> response = second->generateResponse();
    response->setCSeq(40);
    usage->noteResponse(response);
    EXPECT_EQ(41u, usage->createRequest(Bytes("SUBSCRIBE"))->getCSeq());

    usage->resetDialog();
    EXPECT_NE(str(first->getCallId()), str(usage->createRequest(Bytes("SUBSCRIBE"))->getCallId()));
    EXPECT_FALSE(usage->matchesRequest(first));
}

TEST_F(UsageBase, FromTagSetByTheTransportLayerStaysWithTheUsage) {
    ASSERT_TRUE(start());
    usage->setFrom(parseUri(Bytes("sip:alice@example.test")));
    SmartPtr<RequestPtr> first = usage->createRequest(Bytes("MESSAGE"));
    EXPECT_TRUE(first->getFrom()->Tag().isEmpty());
    ASSERT_TRUE(layer().transmitRequest(first, serverAddress()));
    const std::string tag = str(first->getFrom()->Tag());
    EXPECT_EQ(32u, tag.size());
    EXPECT_EQ(tag, str(usage->createRequest(Bytes("MESSAGE"))->getFrom()->Tag()));
}

TEST_F(UsageBase, RemoteTagAdoptedOnlyWhenAskedAndOnlyOnce) {
    SmartPtr<RequestPtr> request = usage->createRequest(Bytes("SUBSCRIBE"));
    const auto respond = [&](const char* tag) {
        SmartPtr<ResponsePtr> r = request->generateResponse();
        r->setTo(SmartPtr<Ovra::Sip::UriHeaderPtr>(r->getTo()->Clone()));
        r->getTo()->setTag(Bytes(tag));
        usage->noteResponse(r);
    };
    respond("first");
    EXPECT_TRUE(usage->m_To->Tag().isEmpty());
    usage->m_AdoptRemoteTag = 1;
    respond("");
    EXPECT_TRUE(usage->m_To->Tag().isEmpty());
    respond("first");
    respond("second");
    EXPECT_EQ("first", str(usage->m_To->Tag()));
}

}  // namespace

// The stack files its INVITE dialogs by Call-ID: a request inside one of
// many live dialogs is offered to that dialog alone.
class DialogIndex : public StackFixture {
protected:
    SmartPtr<Dialog> addDialog(const std::string& n) {
        SmartPtr<Dialog> dialog(new Dialog);
        dialog->m_LocalParty->setTag(bytes("local-" + n));
        dialog->m_RemoteParty->setTag(bytes("remote-" + n));
        dialog->m_CallId = bytes("call-" + n);
        stack->addDialog(dialog);
        return dialog;
    }
    // A request of dialog n, from its peer.
    static SmartPtr<RequestPtr> of(const std::string& n, unsigned int cseq) {
        const std::string to = "local-" + n, from = "remote-" + n, call = "call-" + n;
        return inDialog("INFO", cseq, to.c_str(), from.c_str(), call.c_str());
    }
};

TEST_F(DialogIndex, AnInDialogRequestAmongTenThousandTouchesOnlyItsDialog) {
    std::vector<SmartPtr<Dialog>> dialogs;
    for (int i = 0; i < 10000; ++i) dialogs.push_back(addDialog(std::to_string(i)));
    ASSERT_EQ(10000u, stack->m_Dialogs.Count());

    const uint64_t before = stack->m_Dialogs.examined();
    stack->incomingRequest(of("5000", 7));
    EXPECT_EQ(1u, stack->m_Dialogs.examined() - before);
    EXPECT_EQ(7u, dialogs[5000]->m_RemoteCSeq);
    EXPECT_EQ(0u, dialogs[4999]->m_RemoteCSeq);
    EXPECT_EQ(0u, dialogs[5001]->m_RemoteCSeq);

    // Its call's dialog is asked and refuses a repeated CSeq; nobody else is.
    stack->incomingRequest(of("5000", 7));
    EXPECT_EQ(2u, stack->m_Dialogs.examined() - before);
    stack->removeDialog(dialogs[5000]);
    stack->incomingRequest(of("5000", 8));
    EXPECT_EQ(2u, stack->m_Dialogs.examined() - before);
    EXPECT_EQ(7u, dialogs[5000]->m_RemoteCSeq);
}

TEST_F(DialogIndex, ADialogIsFoundUnderTheCallIdItLearnsLater) {
    SmartPtr<Dialog> dialog = addDialog("late");
    dialog->m_CallId = Bytes();
    stack->m_Dialogs.refile(dialog);
    // Not known yet: considered by every lookup, and filed once it shows.
    dialog->m_CallId = Bytes("call-late");
    stack->incomingRequest(of("late", 3));
    EXPECT_EQ(3u, dialog->m_RemoteCSeq);

    // Learned anew: refiled under the new one.
    dialog->m_CallId = Bytes("call-moved");
    stack->m_Dialogs.refile(dialog);
    SmartPtr<RequestPtr> moved = of("late", 4);
    moved->setCallId(Bytes("call-moved"));
    stack->incomingRequest(moved);
    EXPECT_EQ(4u, dialog->m_RemoteCSeq);
}
