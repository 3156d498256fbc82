/*
 * Runs a media session on real SIP and MSRP stacks, with a loopback TCP listener in the role of
 * the peer. A case asks for a chat or file-transfer part, which is tied to the MSRP stack on first
 * use, hands it the peer's description and then reads our own section or the recorded open and
 * close signals. The parts are reached through the one shared media session. Tear-down follows a
 * fixed order: MSRP sessions, media session, connections, stacks and finally the events still
 * queued.
 */
#include "tests/ovra/sip/sessions/msrp_part_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTcpSocket>

#include "ovra/events/eventloop.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/server_settings.h"
#include "ovra/sip/stack.h"
#include "tests/support/event_loop_runner.h"

namespace Ovra {
namespace Test {
namespace MsrpParts {

std::string str(const Bytes& bytes) {
    return bytes.isEmpty() ? std::string() : std::string(bytes.Ptr(), bytes.Length());
}

Bytes bytes(const std::string& text) {
    return Bytes::Copy(text.data(), static_cast<int>(text.size()));
}

std::vector<std::string> lines(const Sdp::Types::Media& section) {
    Bytes text;
    section.appendToString(text);
    std::vector<std::string> out;
    const std::string all = str(text);
    size_t from = 0;
    // Only text closed by CR LF counts as a line. "m=...\r\na=x\r\n" gives two entries and no
    // empty third one.
    for (size_t end; (end = all.find("\r\n", from)) != std::string::npos; from = end + 2)
        out.push_back(all.substr(from, end - from));
    return out;
}

std::string attribute(const Sdp::Types::Media& section, const std::string& name) {
    // A marker for a missing attribute, which differs from the empty text of one without a value.
    // If a name occurs twice, the last value wins.
    std::string value = "<none>";
    for (const Sdp::Types::Attribute& a : section.Attributes())
        if (str(a.Field()) == name) value = str(a.Value());
    return value;
}

// Must run once per part, since a second connection would count each signal twice. bound() sees to
// that.
void PartSignals::watch(Sip::Dialogs::ChatPtr& chat) {
    Events::Connect(chat.sigOpened, this, &PartSignals::chatOpened);
    Events::Connect(chat.sigClosed, this, &PartSignals::chatClosed);
}

void PartSignals::watch(Sip::Dialogs::FTPtr& ft) {
    Events::Connect(ft.sigOpened, this, &PartSignals::ftOpened);
    Events::Connect(ft.sigClosed, this, &PartSignals::ftClosed);
}

void MsrpPartFixture::SetUp() {
    // Cases that loop over a table set the fixture up again.
    partSignals.opened = partSignals.closed = 0;
    partSignals.closedWith = nullptr;
    ASSERT_NE(0, ports.first()) << "no free port block";
    // Listens on the port that peerPath() names, so an MSRP connection we open reaches a real
    // socket.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, peerPort()));
    SmartPtr<Net::FactoryPtr> factory = Net::createFactory();
    sipStack = new Sip::StackPtr;
    Sip::ServerSettings server;
    // The server address takes the last port of the block.
    server.setAddress(Net::Address(Bytes("127.0.0.1"), ports.port(TestSupport::PortBlock::kSize - 1)));
    sipStack->setServerSettings(server);
    ASSERT_TRUE(sipStack->Initialize(factory, false, sipPort()));
    msrpStack = new Msrp::StackPtr;
    msrpStack->Initialize(factory, msrpPort(), 2048, 0, false, Bytes("use_sdp_c"), 0);
    media = new Sip::Dialogs::MediaSessionPtr;
    media->m_Stack = sipStack;
    // Comes after m_Stack is set, because a fresh description takes its user and address from the
    // stack.
    media->resetOurSdp();
}

void MsrpPartFixture::TearDown() {
    listener.close();
    if (!media.isNull()) {
        const SmartPtr<Sip::Dialogs::ChatPtr> c = media->getChat();
        const SmartPtr<Sip::Dialogs::FTPtr> f = media->getFiletransfer();
        // Done before Reset(), which empties the list of parts and with it the way to reach their
        // MSRP sessions.
        if (!c.isNull() && !c->m_MsrpSession.isNull()) c->m_MsrpSession->Disconnect();
        if (!f.isNull() && !f->m_MsrpSession.isNull()) f->m_MsrpSession->Disconnect();
        // The parts and the session hold each other until it resets.
        media->Reset();
        media = nullptr;
    }
    // The MSRP stack has to live until its connections are gone. The result is not checked, so
    // after two seconds tear-down simply goes on.
    TestSupport::spinUntil([&] { return msrpStack->m_Connections.isEmpty(); }, 2000);
    msrpStack = nullptr;
    sipStack->Terminate();
    sipStack = nullptr;
    // Queued signals can hold counted pointers to parts and sessions. Running them here keeps them
    // out of the next case.
    TestSupport::spinUntil([] { return Events::_globalEventloop->pendingEvents() == 0; }, 2000);
    // Frees what was passed to deleteLater(), for all receivers, so that no socket lingers into
    // the next case.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string MsrpPartFixture::peerSdp(unsigned short port, const std::vector<std::string>& attributes,
                                     const std::string& extraSections) {
    // extraSections goes before the message section, which moves that section to a later position.
    // The attributes always belong to the message section, as it comes last.
    std::string text =
        "v=0\r\no=peer 7 7 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" +
        extraSections + "m=message " + std::to_string(port) + " TCP/MSRP *\r\n";
    for (const std::string& a : attributes) text += "a=" + a + "\r\n";
    return text;
}

std::string MsrpPartFixture::peerPath() const {
    return "msrp://127.0.0.1:" + std::to_string(peerPort()) + "/peer1234;tcp";
}

Sdp::MessageSmartPtr MsrpPartFixture::parse(const std::string& text) {
    Sdp::MessageSmartPtr sdp = Sdp::ParseMessage(bytes(text));
    EXPECT_FALSE(sdp.isNull()) << text;
    return sdp;
}

namespace {

// The part of the media session, bound to the fixture's stack and settings
// the first time.
template <class Part>
SmartPtr<Part> bound(SmartPtr<Part> part, const Msrp::ConnectionSettings& settings,
                     const SmartPtr<Msrp::StackPtr>& stack, PartSignals& recorder) {
    // A missing MSRP session is taken to mean that the part is not bound yet. Skipping the block
    // otherwise keeps repeated calls to chat() or ft() from replacing the settings or connecting
    // the recorder again.
    if (part->m_MsrpSession.isNull()) {
        part->setConnectionSettings(settings);
        part->setMsrpStack(stack);
        recorder.watch(*part.Raw());
    }
    return part;
}

}  // namespace

SmartPtr<Sip::Dialogs::ChatPtr> MsrpPartFixture::chat() {
    // createChat() returns the existing chat if there is one, so a case may call this as often as
    // it likes.
    return bound(media->createChat(), settings, msrpStack, partSignals);
}

SmartPtr<Sip::Dialogs::FTPtr> MsrpPartFixture::ft() {
    return bound(media->createFiletransfer(), settings, msrpStack, partSignals);
}

void MsrpPartFixture::offer(const SmartPtr<Sip::Dialogs::MediaPartPtr>& part,
                            const std::string& sdp) {
    // Empty text stands for no description at all and gives the part a null one, where parse()
    // would report a failed expectation.
    media->m_TheirSdp = sdp.empty() ? Sdp::MessageSmartPtr() : parse(sdp);
    part->_Incoming();
}

// Chat and file transfer both use "message" sections, and only a file-selector attribute tells
// them apart. The result points into m_OurSdp, so it must not be used after that description is
// replaced or its sections change.
const Sdp::Types::Media* MsrpPartFixture::ours(bool fileTransfer) const {
    if (media->m_OurSdp.isNull()) return nullptr;
    for (const Sdp::Types::Media& section : media->m_OurSdp->Medias()) {
        bool selector = false;
        for (const Sdp::Types::Attribute& a : section.Attributes())
            if (a.Field() == "file-selector") selector = true;
        if (section.Type() == "message" && selector == fileTransfer) return &section;
    }
    return nullptr;
}

bool MsrpPartFixture::waitingForIncoming(const SmartPtr<Msrp::SessionPtr>& session) const {
    // Compares object identity: another session with equal settings does not count.
    for (const SmartPtr<Msrp::SessionPtr>& waiting : msrpStack->m_WaitingSessions)
        if (waiting.Raw() == session.Raw()) return true;
    return false;
}

bool MsrpPartFixture::peerConnected(int timeoutMs) {
    // The answer is stored before the queue is emptied. Deleting the sockets closes them from the
    // peer's side, and the next call then waits for a new connection.
    const bool got =
        TestSupport::spinUntil([&] { return listener.hasPendingConnections(); }, timeoutMs);
    while (QTcpSocket* peer = listener.nextPendingConnection()) delete peer;
    return got;
}

size_t MsrpPartFixture::partCount() const { return media->m_Parts.Count(); }

void MsrpPartFixture::expectEndedWithTheSession(const Sip::Dialogs::MediaPartPtr& part) {
    EXPECT_EQ(Sip::Dialogs::MediaPartState::End, part.m_State);
    EXPECT_EQ(0u, partCount());
    // Call this directly after the session ends, with no spinning in between: the part's state and
    // the list change at once, whereas the closed signal is still queued and the count must be 0
    // here.
    EXPECT_EQ(0, partSignals.closed);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return partSignals.closed == 1; }));
    // The condition is never true, so this spins for the full 50 ms and gives a second closed
    // signal time to show up.
    TestSupport::spinUntil([] { return false; }, 50);
    EXPECT_EQ(1, partSignals.closed);
}

}  // namespace MsrpParts
}  // namespace Test
}  // namespace Ovra
