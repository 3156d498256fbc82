#pragma once

// A media session with a SIP stack and an MSRP stack of its own on a port
// block, for the chat and file-transfer parts; the test's plain listener
// stands where a peer's MSRP end would be.

#include <gtest/gtest.h>

#include <QTcpServer>
#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/msrp/connection_settings.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/sessions/chat/ss_chat.h"
#include "ovra/sip/sessions/ft/ss_filetransfer.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"

namespace Ovra {
namespace Test {
namespace MsrpParts {

using Core::Refcounting::SmartPtr;

std::string str(const Bytes& bytes);
Bytes bytes(const std::string& text);

// The a= and m= lines of a section as it is written.
std::vector<std::string> lines(const Sdp::Types::Media& section);
// The text of the named attribute's last value; "<none>" without one.
std::string attribute(const Sdp::Types::Media& section, const std::string& name);

// What the parts report, in order, and whether it came at once.
class PartSignals : public Events::Object {
public:
    void watch(Sip::Dialogs::ChatPtr& chat);
    void watch(Sip::Dialogs::FTPtr& ft);

    void chatOpened(SmartPtr<Sip::Dialogs::ChatPtr>) { opened++; }
    void chatClosed(SmartPtr<Sip::Dialogs::ChatPtr>, SmartPtr<Sip::MessagePtr> message) {
        closed++;
        closedWith = message;
    }
    void ftOpened(SmartPtr<Sip::Dialogs::FTPtr> ft) {
        opened++;
        ftStateAtOpened = ft->m_MsrpState;
    }
    void ftClosed(SmartPtr<Sip::Dialogs::FTPtr>) { closed++; }

    int opened = 0;
    int closed = 0;
    SmartPtr<Sip::MessagePtr> closedWith;
    Sip::Dialogs::FTState ftStateAtOpened = Sip::Dialogs::FTState::sBegin;
};

class MsrpPartFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    unsigned short sipPort() const { return ports.port(0); }
    unsigned short msrpPort() const { return ports.port(1); }
    // Where the test's listener waits, as the peer's MSRP end.
    unsigned short peerPort() const { return ports.port(2); }

    // A peer description: c= 127.0.0.1 and one "message" section on the
    // peer port with the given attribute lines ("a=" left out).
    static std::string peerSdp(unsigned short port, const std::vector<std::string>& attributes,
                               const std::string& extraSections = "");
    std::string peerPath() const;
    Sdp::MessageSmartPtr parse(const std::string& text);

    SmartPtr<Sip::Dialogs::ChatPtr> chat();
    SmartPtr<Sip::Dialogs::FTPtr> ft();
    // An incoming offer as the session hands it over: their SDP, then
    // _Incoming on the part.
    void offer(const SmartPtr<Sip::Dialogs::MediaPartPtr>& part, const std::string& sdp);

    // Our section of that kind in the working description.
    const Sdp::Types::Media* ours(bool fileTransfer) const;
    bool waitingForIncoming(const SmartPtr<Msrp::SessionPtr>& session) const;
    // Whether the listener got a connection within the wait.
    bool peerConnected(int timeoutMs = 5000);
    size_t partCount() const;

    // The part was ended with the whole media session, not by a vote, and
    // reports closed once, a turn later.
    void expectEndedWithTheSession(const Sip::Dialogs::MediaPartPtr& part);

    // Accept, Reject and Ignore change nothing outside sInvited.
    template <class Part>
    void expectUserAnswersIgnoredOutsideInvited(Part& part) {
        using State = Sip::Dialogs::ChatState;
        for (State state : {State::sBegin, State::sInviting, State::sActive, State::sEnd}) {
            part.setState(state);
            part.m_State = Sip::Dialogs::MediaPartState::Deciding;
            EXPECT_TRUE(part.Accept());
            EXPECT_TRUE(part.Reject());
            EXPECT_TRUE(part.Ignore());
            EXPECT_EQ(Sip::Dialogs::MediaPartState::Deciding, part.m_State);
            EXPECT_EQ(state, part.msrpState());
        }
    }

    ::Ovra::Test::EventsEnvironment events;
    ::Ovra::Test::LogCapture log;
    TestSupport::PortBlock ports;
    QTcpServer listener;
    SmartPtr<Sip::StackPtr> sipStack;
    SmartPtr<Msrp::StackPtr> msrpStack;
    SmartPtr<Sip::Dialogs::MediaSessionPtr> media;
    Msrp::ConnectionSettings settings;
    PartSignals partSignals;
};

}  // namespace MsrpParts
}  // namespace Test
}  // namespace Ovra
