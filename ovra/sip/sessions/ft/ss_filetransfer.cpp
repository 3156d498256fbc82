#include "ovra/sip/sessions/ft/ss_filetransfer.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/msrp/msrp_in.h"
#include "ovra/msrp/msrp_session.h"
#include "ovra/msrp/msrp_stack.h"
#include "ovra/msrp/msrp_uri.h"
#include "ovra/sip/ft_msrp/ft_sdp_info.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/ft/ss_filetransfer")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Sdp::Types::Attribute;
using Sdp::Types::Media;

FTPtr::FTPtr() : MsrpPartPtr(true, "FT"), m_DisplayError(-1) {}

FTPtr::~FTPtr() = default;

// The transfer learns of the open connection before the part moves on.
void FTPtr::reportOpened() { sigOpened(FTRef(this), Events::CallDirect); }

void FTPtr::reportClosed() { sigClosed(FTRef(this), Events::CallQueued); }

void FTPtr::endWithSession() {
    const SmartPtr<MediaSessionPtr> session = m_MediaSession;
    setState(FTState::sEnd);
    if (!session.isNull()) session->Close();
}

bool FTPtr::Start() {
    m_Outgoing = true;
    OVRA_ASSERT(!m_Descriptor.isNull(), "Descriptor is NULL");
    // Without its file attributes the section would not even be ours.
    if (m_Descriptor.isNull()) return true;
    if (m_MediaSession.isNull() || m_MsrpSession.isNull()) {
        OVRA_ASSERT(false, "Transfer without media session or MSRP stack");
        return true;
    }
    Media section = MsrpMedia::newSection(m_MsrpStack);
    MsrpMedia::addPaths(section, m_MsrpSession, m_Settings.connectionPolicy);
    section.Attributes().Append(Attribute("setup", "actpass"));
    section.Attributes().Append(Attribute("accept-types", "*"));
    section.setDirection(Sdp::Types::SendOnly);
    Sip::Msrp::setInfo(m_Descriptor, section);
    MsrpMedia::placeSection(m_MediaSession->m_OurSdp, section, true);
    setState(FTState::sInviting);
    doUpdate();
    MsrpMedia::logPolicy(m_Settings.connectionPolicy);
    return true;
}

bool FTPtr::Accept() {
    if (m_MsrpState != FTState::sInvited) return true;
    const FTRef self(this);
    m_Outgoing = false;
    if (m_MediaSession.isNull() || m_MsrpSession.isNull()) {
        OVRA_ASSERT(false, "Transfer without media session or MSRP stack");
        return true;
    }
    const SmartPtr<MediaSessionPtr> session = m_MediaSession;
    Media answer = MsrpMedia::newSection(m_MsrpStack);
    answer.setDirection(Sdp::Types::RecvOnly);
    MsrpMedia::addPaths(answer, m_MsrpSession, m_Settings.connectionPolicy);
    answer.Attributes().Append(Attribute("accept-types", "*"));
    Sip::Msrp::setInfo(m_Descriptor, answer);

    const Media* offered = peerSection(session->m_TheirSdp);
    if (!offered) OVRA_INFO << "No valid media found for chat";
    if (!offered ||
        takeAnswererRole(MsrpMedia::readPeer(*session->m_TheirSdp.Raw(), *offered, m_MsrpSession,
                                             m_Settings.connectionPolicy),
                         answer) == MsrpMedia::Role::Unknown) {
        endWithSession();
        reportClosed();
        return true;
    }
    MsrpMedia::placeSection(session->m_OurSdp, answer, true);
    voteYes();
    return true;
}

void FTPtr::handleAccept(SmartPtr<ResponsePtr>) {
    if (m_MsrpState != FTState::sInviting || m_MediaSession.isNull()) return;
    const FTRef self(this);
    const SmartPtr<MediaSessionPtr> session = m_MediaSession;
    const Media* answered = peerSection(session->m_TheirAppliedSdp);
    if (!answered) OVRA_INFO << "No valid media found for chat";
    const MsrpMedia::Role role =
        answered ? takeOffererRole(MsrpMedia::readPeer(*session->m_TheirAppliedSdp.Raw(), *answered,
                                                       m_MsrpSession, m_Settings.connectionPolicy))
                 : MsrpMedia::Role::Unknown;
    if (role == MsrpMedia::Role::Connect) m_Connector.setEnabled(false);
    if (role == MsrpMedia::Role::Unknown) endWithSession();
}

void FTPtr::handleIncoming() {
    if (m_MediaSession.isNull()) return;
    const FTRef self(this);
    const SmartPtr<MediaSessionPtr> session = m_MediaSession;
    if (session->m_TheirSdp.isNull()) {
        voteNo();
        return;
    }
    Media offered;
    if (!session->m_TheirSdp->getMedia(Sdp::Types::FileTransfer, offered)) {
        voteYes();
        return;
    }
    // A re-offer that does not parse is refused; the running transfer keeps
    // the file it announced.
    const SmartPtr<Filetransfers::DescriptorPtr> descriptor = Sip::Msrp::getInfo(offered);
    if (descriptor.isNull()) {
        voteNo();
        return;
    }
    m_Descriptor = descriptor;
    decideOffer(offered, peerSection(session->m_TheirAppliedSdp));
}

void FTPtr::handleClose(SmartPtr<MessagePtr> message) {
    OVRA_INFO << "FT closed!";
    // An empty message (a decline or reset of ours) says nothing about it.
    if (!message.isNull()) {
        const BytesList values = message->getCustomHeaderValue("x-tessal-displayerror");
        if (values.isEmpty() || values[0].isEmpty()) {
            m_DisplayError = -1;
        } else if (values[0] == "false") {
            m_DisplayError = 0;
        } else {
            m_DisplayError = 1;
            m_DisplayErrorText = message->ReasonPhrase();
        }
    }
    endIfBegun();
}

void FTPtr::cbIncomingMessage(MsrpSessionRef, IncomingRef message) {
    sigIncomingMessage(FTRef(this), message, Events::CallDirect);
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
