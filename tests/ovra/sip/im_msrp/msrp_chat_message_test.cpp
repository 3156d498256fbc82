// Chat messages over MSRP: the payloads we write, plain and in CPIM, and the
// envelopes we unwrap, fed through an MSRP incoming message's signals.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ovra/cpim/cpim.h"
#include "ovra/mime/message.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_out.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/sip/im_msrp/msrp_incoming_cpim_message.h"
#include "ovra/sip/im_msrp/msrp_incoming_message.h"
#include "ovra/sip/im_msrp/msrp_outgoing_message.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Msrp::IncomingCpimMessagePtr;
using Ovra::Sip::Msrp::IncomingMessagePtr;
using Ovra::Sip::Msrp::OutgoingMessagePtr;
using Ovra::Test::LogCapture;
using TestSupport::spinUntil;

namespace {

Ovra::Container::List<Bytes> list(std::initializer_list<const char*> items) {
    Ovra::Container::List<Bytes> out;
    for (const char* item : items) out.Append(Bytes::Copy(item));
    return out;
}

std::string str(const Bytes& b) {
    return b.isNull() ? "" : std::string(b.Ptr(), b.Length());
}

SmartPtr<Ovra::Sip::UriPtr> sipUri(const char* text, const char* name = "") {
    SmartPtr<Ovra::Sip::UriPtr> uri = Ovra::Sip::parseUri(Bytes::Use(text));
    if (!uri.isNull()) uri->setDisplayName(Bytes::Copy(name));
    return uri;
}

// The CPIM writer's own form of a From or To line.
std::string line(const char* header, const SmartPtr<Ovra::Sip::UriPtr>& uri) {
    Ovra::CPIM::Message m;
    (std::string(header) == "From" ? m.From : m.To) = uri;
    const std::string text = str(m.toString());
    return text.substr(0, text.find("\r\n") + 2);
}

class OutgoingPayloadTest : public ::testing::Test {
protected:
    SmartPtr<OutgoingMessagePtr> message(const char* contentType, bool cpim) {
        SmartPtr<OutgoingMessagePtr> m = new OutgoingMessagePtr;
        m->m_WrapInCpim = cpim;
        m->m_MessageId = Bytes::Use("msgid0123456789abcdefg");
        m->m_Timestamp.set(2026, 12, 17, 9, 30, 5, 100, 0);
        m->setBody(Bytes::Use("Hello <b>"));
        if (contentType) m->setContentType(Bytes::Copy(contentType));
        return m;
    }
    std::string head(const SmartPtr<OutgoingMessagePtr>& m) const {
        return "DateTime: " + str(m->m_Timestamp.asISO8601(true)) +
               "\r\nNS: imdn <urn:ietf:params:imdn>\r\nimdn.Message-ID: msgid0123456789abcdefg\r\n";
    }
    Ovra::Test::EventsEnvironment events;
};

TEST_F(OutgoingPayloadTest, WritesTheEnvelopeLineByLine) {
    struct Case {
        const char* contentType;
        const char* hash;
        std::string entity;
    } cases[] = {
        {"text/plain", "", "Content-Type: text/plain\r\n"},
        {"message/imdn+xml", "",
         "Content-Disposition: notification\r\nContent-Type: message/imdn+xml\r\n"},
        {"Message/IMDN+XML", "", "Content-Type: Message/IMDN+XML\r\n"},
        {"text/plain", "sha1:0a1b", "Message-Hash: sha1:0a1b\r\nContent-Type: text/plain\r\n"},
        {"message/imdn+xml", "h1",
         "Content-Disposition: notification\r\nMessage-Hash: h1\r\nContent-Type: "
         "message/imdn+xml\r\n"},
    };
    const SmartPtr<Ovra::Sip::UriPtr> from = sipUri("sip:alice@example.com", "Alice");
    const SmartPtr<Ovra::Sip::UriPtr> to = sipUri("sip:bob@example.com");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contentType) + " " + c.hash);
        SmartPtr<OutgoingMessagePtr> m = message(c.contentType, true);
        m->setFrom(from);
        m->setTo(to);
        m->setHash(Bytes::Copy(c.hash));
        m->setSubject(Bytes::Use("never sent"));
        m->setDispositionNotifications(list({"positive-delivery", "display"}));
        EXPECT_EQ(line("From", from) + line("To", to) + head(m) +
                      "imdn.Disposition-Notification: positive-delivery, display\r\n\r\n" +
                      c.entity + "\r\nHello <b>",
                  str(m->payload()));
        EXPECT_EQ("Message/CPIM", str(m->msrpContentType()));
        EXPECT_EQ("never sent", str(m->getSubject()));
    }
}

TEST_F(OutgoingPayloadTest, LeavesOutWhatIsNotSet) {
    SmartPtr<OutgoingMessagePtr> m = message("text/plain", true);
    EXPECT_EQ(head(m) + "\r\nContent-Type: text/plain\r\n\r\nHello <b>", str(m->payload()));
}

TEST_F(OutgoingPayloadTest, ReadsBackThroughTheCpimAndMimeParsers) {
    SmartPtr<OutgoingMessagePtr> m = message("message/imdn+xml", true);
    m->setFrom(sipUri("sip:alice@example.com", "Alice"));
    m->setHash(Bytes::Use("h1"));
    m->setDispositionNotifications(list({"positive-delivery"}));
    Ovra::CPIM::Message envelope;
    ASSERT_TRUE(envelope.Parse(m->payload()));
    ASSERT_FALSE(envelope.From.isNull());
    EXPECT_EQ("alice", str(envelope.From->Username()));
    EXPECT_TRUE(envelope.DateTime == m->m_Timestamp);
    EXPECT_EQ("msgid0123456789abcdefg", str(envelope.MessageId));
    ASSERT_EQ(1u, envelope.DispositionNotification.Count());
    Ovra::Mime::Body entity;
    ASSERT_TRUE(entity.Parse(envelope.Content));
    EXPECT_EQ("message/imdn+xml", str(entity.getHeader(Bytes::Use("content-type")).getValue()));
    EXPECT_EQ("notification", str(entity.getHeader(Bytes::Use("Content-Disposition")).getValue()));
    EXPECT_EQ("h1", str(entity.getHeader(Bytes::Use("Message-Hash")).getValue()));
    EXPECT_EQ("Hello <b>", str(entity.getBody()));
}

TEST_F(OutgoingPayloadTest, WithoutCpimThePayloadIsTheBody) {
    LogCapture log;
    SmartPtr<OutgoingMessagePtr> plain = message("text/plain", false);
    EXPECT_EQ("Hello <b>", str(plain->payload()));
    EXPECT_EQ("text/plain", str(plain->msrpContentType()));
    SmartPtr<OutgoingMessagePtr> untyped = message(nullptr, false);
    EXPECT_TRUE(untyped->msrpContentType().isEmpty());
    EXPECT_TRUE(log.contains("Setting body of length 9"));
}

TEST_F(OutgoingPayloadTest, AnswersTheFixedValuesAndRefusesAnUnattachedSession) {
    SmartPtr<OutgoingMessagePtr> m = new OutgoingMessagePtr;
    SmartPtr<Ovra::Msrp::SessionPtr> unattached = new Ovra::Msrp::SessionPtr;
    EXPECT_FALSE(m->Initialize(unattached, true));
    EXPECT_TRUE(m->m_Message.isNull());
    EXPECT_TRUE(m->getId().isEmpty());
    EXPECT_FALSE(m->Send());
    EXPECT_EQ(4, m->State());
    EXPECT_EQ(0, m->getErrorCode());
    EXPECT_EQ(-1, m->getIsDisplayError());
    EXPECT_TRUE(m->getTo().isNull());
    EXPECT_TRUE(m->getStatusLineText().isEmpty());
    EXPECT_EQ(2, m->getDirection());
}

TEST(BytesSourceTest, GivesTheRestOnceWhenAskedForMore) {
    for (int64_t wide : {int64_t(100), int64_t(-1)}) {
        Ovra::Msrp::Outgoing::BytesSource source(Bytes::Use("abcdef"));
        EXPECT_EQ("ab", str(source.getData(2)));
        EXPECT_EQ("cdef", str(source.getData(wide)));
        EXPECT_TRUE(source.getData(wide).isEmpty());
        EXPECT_EQ(0, source.dataRemaining());
        EXPECT_EQ(6, source.Offset());
    }
}

// An MSRP incoming message whose signals the test emits as the parser's
// pieces would arrive: data queued, then completion queued.
class IncomingTest : public ::testing::Test {
protected:
    void deliver(const std::vector<std::string>& pieces, bool complete = true) {
        int64_t at = 1;
        for (const std::string& piece : pieces) {
            msrp->sigDataReceived(at, Bytes::Copy(piece.data(), static_cast<int>(piece.size())),
                                  Ovra::Events::CallQueued);
            at += static_cast<int64_t>(piece.size());
        }
        if (complete)
            msrp->sigSuccess(Ovra::Msrp::MessageBasePtr::MessageRef(msrp.Raw()),
                             Ovra::Events::CallQueued);
    }
    static std::vector<std::string> split(const std::string& text, size_t piece) {
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size(); at += piece) out.push_back(text.substr(at, piece));
        return out;
    }

    Ovra::Test::EventsEnvironment events;
    LogCapture log;
    SmartPtr<Ovra::Msrp::Incoming::MessagePtr> msrp = new Ovra::Msrp::Incoming::MessagePtr;
};

struct Completions : Ovra::Events::Object {
    void completed(Ovra::IM::IncomingMessagePtr::MessageRef m) {
        contents.push_back(str(m->getContent()));
    }
    void cpim(SmartPtr<Ovra::IM::IncomingMessagePtr> m) { unwrapped.push_back(m); }
    void failed(Ovra::IM::IncomingMessagePtr::MessageRef) { ++failures; }
    std::vector<std::string> contents;
    int failures = 0;
    std::vector<SmartPtr<Ovra::IM::IncomingMessagePtr> > unwrapped;
};

TEST_F(IncomingTest, APlainMessageCollectsItsPiecesBeforeCompleting) {
    msrp->m_ContentType = Bytes::Use("text/plain");
    SmartPtr<IncomingMessagePtr> m = new IncomingMessagePtr;
    ASSERT_TRUE(m->Initialize(msrp));
    Completions seen;
    Ovra::Events::Connect(m->sigCompleted, &seen, &Completions::completed);
    deliver({"one ", "two ", "three"});
    ASSERT_TRUE(spinUntil([&] { return seen.contents.size() == 1; }));
    EXPECT_EQ("one two three", seen.contents[0]);
    EXPECT_EQ("text/plain", str(m->getContentType()));
    EXPECT_FALSE(SmartPtr<IncomingMessagePtr>(new IncomingMessagePtr)
                     ->Initialize(SmartPtr<Ovra::Msrp::Incoming::MessagePtr>()));
}

// Chunks of one message as the parser hands them on: a piece at its first
// byte, or (piece empty, last true) the end of the last chunk.
struct Chunk {
    int64_t first;
    std::string piece;
    bool last = false;
};

TEST_F(IncomingTest, PlacesEachChunkAtItsRangeAndCompletesWhenEveryByteArrived) {
    const std::string a10(10, 'A'), a15(15, 'a'), z5(5, 'Z'), m5(5, 'm');
    struct Case {
        const char* name;
        int64_t total;  // 0 for "*"
        std::vector<Chunk> chunks;
        const char* completed;  // nullptr: not complete
    };
    const Case cases[] = {
        {"in order", 10, {{1, "Hello"}, {6, "World", true}}, "HelloWorld"},
        {"out of order", 10, {{6, "World"}, {1, "Hello", true}}, "HelloWorld"},
        {"last chunk first", 10, {{6, "World", true}, {1, "Hello"}}, "HelloWorld"},
        {"without a total, last chunk first", 0, {{6, "World", true}, {1, "Hello"}},
         "HelloWorld"},
        {"a repeat keeps the first bytes", 10,
         {{1, "Hello"}, {1, "Jelly"}, {3, "xxx"}, {6, "World", true}, {4, "zzzzz"}},
         "HelloWorld"},
        {"overlapping with a gap", 30, {{1, a10}, {6, a15}, {26, z5, true}}, nullptr},
        {"overlapping, gap filled", 30, {{1, a10}, {6, a15}, {26, z5, true}, {21, m5}},
         "AAAAAAAAAAaaaaaaaaaammmmmZZZZZ"},
        {"every byte but no last chunk", 10, {{1, "Hello"}, {6, "World"}}, nullptr},
        {"a stray chunk after the message was whole", 10,
         {{1, "Hello"}, {6, "World", true}, {8, "123456"}}, "HelloWorld"},
        {"an empty message", 0, {{1, "", true}}, ""},
        // Under "*" the last chunk's end is the total: bytes past it, or a
        // missing one, leave the message unfinished.
        {"without a total, a byte missing and one past the end", 0, {{4, "d"}, {2, "b", true}},
         nullptr},
        {"without a total, a piece past the last chunk", 0,
         {{1, "Hello"}, {8, "xyz"}, {6, "W", true}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msrp = new Ovra::Msrp::Incoming::MessagePtr;
        msrp->setTotalSize(c.total);
        SmartPtr<IncomingMessagePtr> m = new IncomingMessagePtr;
        ASSERT_TRUE(m->Initialize(msrp));
        Completions seen;
        Ovra::Events::Connect(m->sigCompleted, &seen, &Completions::completed);
        for (const Chunk& chunk : c.chunks) {
            if (!chunk.piece.empty())
                msrp->sigDataReceived(chunk.first, Bytes::Copy(chunk.piece.c_str()),
                                      Ovra::Events::CallQueued);
            if (chunk.last)
                msrp->sigSuccess(Ovra::Msrp::MessageBasePtr::MessageRef(msrp.Raw()),
                                 Ovra::Events::CallQueued);
        }
        TestSupport::spinFor(20);
        if (c.completed) {
            ASSERT_EQ(1u, seen.contents.size());
            EXPECT_EQ(c.completed, seen.contents[0]);
        } else {
            EXPECT_TRUE(seen.contents.empty());
        }
    }
}

TEST_F(IncomingTest, RefusesAChunkOutsideItsMessageOrPastTheLimit) {
    struct Case {
        const char* name;
        int64_t total;
        int64_t limit;
        Chunk chunk;
        int code;
    };
    const Case cases[] = {
        {"past the total", 10, 0, {8, "12345"}, 400},
        {"before the first byte", 10, 0, {0, "12345"}, 400},
        {"past the last byte number", 0, 0, {INT64_MAX - 2, "12345"}, 400},
        {"past the limit, far out", 0, 100, {INT64_MAX - 2, "12345"}, 413},
        {"past the limit", 0, 10, {7, "12345"}, 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msrp = new Ovra::Msrp::Incoming::MessagePtr;
        msrp->setTotalSize(c.total);
        SmartPtr<IncomingMessagePtr> m = new IncomingMessagePtr;
        m->m_SizeLimit = c.limit;
        ASSERT_TRUE(m->Initialize(msrp));
        Completions seen;
        Ovra::Events::Connect(m->sigCompleted, &seen, &Completions::completed);
        Ovra::Events::Connect(m->sigFailed, &seen, &Completions::failed);
        msrp->sigDataReceived(c.chunk.first, Bytes::Copy(c.chunk.piece.c_str()),
                              Ovra::Events::CallQueued);
        msrp->sigSuccess(Ovra::Msrp::MessageBasePtr::MessageRef(msrp.Raw()),
                         Ovra::Events::CallQueued);
        ASSERT_TRUE(spinUntil([&] { return seen.failures == 1; }));
        TestSupport::spinFor(10);
        EXPECT_EQ(c.code, msrp->m_ResponseCode);
        EXPECT_TRUE(seen.contents.empty());
        EXPECT_TRUE(m->getContent().isEmpty());
    }
}

// RFC 3862's example and RFC 5438's IMDN request, with SIP URIs.
const char kRfc3862[] =
    "From: MR SANDERS <sip:piglet@100akerwood.com>\r\n"
    "To: Depressed Donkey <sip:eeyore@100akerwood.com>\r\n"
    "DateTime: 2000-12-13T13:40:00-08:00\r\n"
    "Subject: the weather will be fine today\r\n"
    "NS: MyFeatures <mid:MessageFeatures@id.foo.com>\r\n"
    "Require: MyFeatures.VitalMessageOption\r\n"
    "MyFeatures.VitalMessageOption: Confirmation-requested\r\n"
    "\r\n"
    "Content-type: text/xml; charset=utf-8\r\n"
    "Content-ID: <1234567890@foo.com>\r\n"
    "\r\n"
    "<body>\r\nHere is the text of my message.\r\n</body>";
const char kRfc5438[] =
    "From: Alice <sip:alice@example.com>\r\n"
    "To: Bob <sip:bob@example.com>\r\n"
    "NS: imdn <urn:ietf:params:imdn>\r\n"
    "imdn.Message-ID: 34jk324j\r\n"
    "DateTime: 2006-04-04T12:16:49-05:00\r\n"
    "imdn.Disposition-Notification: positive-delivery, negative-delivery\r\n"
    "\r\n"
    "Content-type: text/plain\r\n"
    "Content-Disposition: render\r\n"
    "Message-Hash: sha1:deadbeef\r\n"
    "\r\n"
    "Hello World";

TEST_F(IncomingTest, ACpimMessageUnwrapsEnvelopeAndEntity) {
    struct Case {
        const char* text;
        const char* senderUser;
        const char* senderName;
        const char* dateTime;
        std::vector<std::string> notifications;
        const char* contentType;
        const char* disposition;
        const char* hash;
        const char* content;
    } cases[] = {
        {kRfc3862,
         "piglet",
         "MR SANDERS",
         "2000-12-13T13:40:00-08:00",
         {},
         "text/xml",
         "",
         "",
         "<body>\r\nHere is the text of my message.\r\n</body>"},
        {kRfc5438,
         "alice",
         "Alice",
         "2006-04-04T12:16:49-05:00",
         {"positive-delivery", "negative-delivery"},
         "text/plain",
         "render",
         "sha1:deadbeef",
         "Hello World"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.senderUser);
        msrp = new Ovra::Msrp::Incoming::MessagePtr;
        msrp->m_MessageId = Bytes::Use("msrpmessageid01");
        SmartPtr<IncomingCpimMessagePtr> m = new IncomingCpimMessagePtr;
        ASSERT_TRUE(m->Initialize(msrp));
        Completions seen;
        Ovra::Events::Connect(m->sigCpimMessageComplete, &seen, &Completions::cpim);
        m = SmartPtr<IncomingCpimMessagePtr>();  // it holds itself meanwhile
        deliver(split(c.text, 17));
        ASSERT_TRUE(spinUntil([&] { return seen.unwrapped.size() == 1; }));
        const SmartPtr<Ovra::IM::IncomingMessagePtr> got = seen.unwrapped[0];
        ASSERT_FALSE(got->getSender().isNull());
        EXPECT_EQ(c.senderUser, str(got->getSender()->Username()));
        EXPECT_NE(std::string::npos, str(got->getSender()->DisplayName()).find(c.senderName));
        Ovra::Date expected;
        expected.fromISO8601(c.dateTime);
        EXPECT_TRUE(got->getDateTime() == expected);
        std::vector<std::string> notifications;
        for (const Bytes& n : got->getDispositionNotifications()) notifications.push_back(str(n));
        EXPECT_EQ(c.notifications, notifications);
        EXPECT_EQ(c.contentType, str(got->getContentType()));
        EXPECT_EQ(c.disposition, str(got->getContentDisposition()));
        EXPECT_EQ(c.hash, str(got->getHash()));
        EXPECT_EQ(c.content, str(got->getContent()));
        // The MSRP Message-ID, not the envelope's.
        EXPECT_EQ("msrpmessageid01", str(got->getId()));
    }
}

TEST_F(IncomingTest, MissingPartsLeaveEmptyValues) {
    SmartPtr<IncomingCpimMessagePtr> m = new IncomingCpimMessagePtr;
    ASSERT_TRUE(m->Initialize(msrp));
    Completions seen;
    Ovra::Events::Connect(m->sigCpimMessageComplete, &seen, &Completions::cpim);
    deliver({"To: <sip:bob@example.com>\r\n\r\nContent-Disposition: render\r\n\r\nbare"});
    ASSERT_TRUE(spinUntil([&] { return seen.unwrapped.size() == 1; }));
    EXPECT_TRUE(m->getSender().isNull());
    EXPECT_TRUE(m->getDateTime() == Ovra::Date());
    EXPECT_TRUE(m->getContentType().isEmpty());
    EXPECT_EQ("bare", str(m->getContent()));
}

TEST_F(IncomingTest, ABrokenEnvelopeOrEntityEmitsNothingAndIsFreed) {
    for (const char* text :
         {"From: <sip:a@b.c>\r\nno empty line", "From: <sip:a@b.c>\r\n\r\nbroken"}) {
        SCOPED_TRACE(text);
        log.clear();
        msrp = new Ovra::Msrp::Incoming::MessagePtr;
        SmartPtr<IncomingCpimMessagePtr> m = new IncomingCpimMessagePtr;
        ASSERT_TRUE(m->Initialize(msrp));
        Completions seen;
        Ovra::Events::Connect(m->sigCpimMessageComplete, &seen, &Completions::cpim);
        m = SmartPtr<IncomingCpimMessagePtr>();
        deliver({text});
        ASSERT_TRUE(spinUntil([&] { return log.contains("~IncomingCpimMessagePtr()"); }));
        EXPECT_TRUE(seen.unwrapped.empty());
    }
}

TEST_F(IncomingTest, AnAbortedTransferIsFreedWhenItsMessageTerminates) {
    SmartPtr<IncomingCpimMessagePtr> m = new IncomingCpimMessagePtr;
    ASSERT_TRUE(m->Initialize(msrp));
    Completions seen;
    Ovra::Events::Connect(m->sigCpimMessageComplete, &seen, &Completions::cpim);
    m = SmartPtr<IncomingCpimMessagePtr>();
    deliver({kRfc5438}, false);
    msrp->abortMessage();
    TestSupport::spinFor(50);
    EXPECT_FALSE(log.contains("~IncomingCpimMessagePtr()"));
    msrp->Terminate();
    ASSERT_TRUE(spinUntil([&] { return log.contains("~IncomingCpimMessagePtr()"); }));
    EXPECT_TRUE(seen.unwrapped.empty());
}

}  // namespace
