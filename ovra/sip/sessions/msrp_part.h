#pragma once

#include <cstdint>

#include "ovra/msrp/connection_settings.h"
#include "ovra/sip/sessions/delayed_connect.h"
#include "ovra/sip/sessions/msrp_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"

namespace Ovra {
namespace Msrp {
class SessionPtr;
class StackPtr;
namespace Incoming {
class MessagePtr;
}
}  // namespace Msrp

namespace Sip {
namespace Dialogs {

enum class MsrpPartState : uint32_t {
    sBegin = 0,
    sInvited = 1,
    sInviting = 2,
    sConnecting = 3,
    sAccepting = 4,
    sActive = 5,
    sEnd = 6,
};

// A media part carried by one MSRP session (the chat, a file transfer):
// the steps both take alike. A part gives how it reports its opened and
// closed ends and the messages that arrive.
class MsrpPartPtr : public MediaPartPtr {
public:
    using MsrpSessionRef = SmartPtr<Ovra::Msrp::SessionPtr>;
    using IncomingRef = SmartPtr<Ovra::Msrp::Incoming::MessagePtr>;

    // fileTransfer: our section carries "file-selector". logName starts the
    // part's log lines.
    MsrpPartPtr(bool fileTransfer, const char* logName);
    ~MsrpPartPtr() override;

    // The part's section is written by Start.
    bool createSdpOffer(Sdp::Types::Direction audio, Sdp::Types::Direction video,
                        bool useStored) override;
    void handleNewSdp(bool withAck) override;
    void handleRollback() override;
    void handleCommit() override;
    void handleStopAsking() override;
    void handleReject(int code) override;
    void handleSessionWillBeUpdated() override;

    // Builds the part's MSRP session on the stack; before Start or Accept.
    void setMsrpStack(const SmartPtr<Ovra::Msrp::StackPtr>& stack);
    void setConnectionSettings(const Ovra::Msrp::ConnectionSettings& settings);

    // Each returns true. Close declines a waiting offer, cancels our pending
    // one and removes a negotiated stream by an update with port 0.
    bool Reject();
    bool Ignore();
    bool Close();

    // Our section in the working description, or null.
    Sdp::Types::Media* ourMedia();
    void updateExistingConnectionAttr(bool reoffer);

    void cbSessionOpened(MsrpSessionRef session);
    void cbSessionClosed(MsrpSessionRef session);
    virtual void cbIncomingMessage(MsrpSessionRef session, IncomingRef message) = 0;

    static const char* StateName(MsrpPartState state);
    void setState(MsrpPartState state);
    MsrpPartState msrpState() const { return m_MsrpState; }

    virtual void reportOpened() = 0;
    virtual void reportClosed() = 0;

    MsrpPartState m_MsrpState;
    SmartPtr<Ovra::Msrp::StackPtr> m_MsrpStack;
    MsrpSessionRef m_MsrpSession;
    Utils::Connector m_Connector;
    Ovra::Msrp::ConnectionSettings m_Settings;
    bool m_Outgoing;

protected:
    // Take the role the peer's setup gives: the waiting side registers at
    // once, the connecting side connects at once (offerer) or arms the
    // connector for the commit (answerer), which gets our setup last.
    MsrpMedia::Role takeAnswererRole(const MsrpMedia::PeerSection& peer, Sdp::Types::Media& answer);
    MsrpMedia::Role takeOffererRole(const MsrpMedia::PeerSection& peer);
    // The end of the media session reaches a part that has begun.
    void endIfBegun();
    // An offer that has our kind of section: kept as it is on the existing
    // connection, asked of the user when new, ended on port 0.
    void decideOffer(const Sdp::Types::Media& offered, const Sdp::Types::Media* applied);
    // The peer's section of our kind in that description, or null.
    const Sdp::Types::Media* peerSection(const Sdp::MessageSmartPtr& description) const;

private:
    MsrpMedia::Role takeRole(MsrpMedia::Role role, const MsrpMedia::PeerSection& peer,
                             Sdp::Types::Media* answer);

    const bool m_FileTransfer;
    const char* const m_LogName;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
