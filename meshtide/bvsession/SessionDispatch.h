#pragma once

// Which part of the transport handles a received command code.
namespace TSessionDispatch {

enum EFamily {
    eIgnored,       // not handled on receipt
    eConnection,    // 1, 13, 17, 27: the transport's own state
    eOtherMessage,  // passed on whole as sigOtherMsgReceived
    eChannel,       // grants, refusals, data and echoes
    eParticipant,   // participants, captions, content, agenda, groups, polls
    eBridge,        // audio bridge, recorder, personal recording
    eVariable,      // session variables and application sharing
};

EFamily FamilyOf(int command);

}  // namespace TSessionDispatch
