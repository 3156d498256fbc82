// The call media part as its media session reaches it: through the media
// part base, on the session's descriptions, and without a session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ovra/call/call_sdp_test_util.h"

using CallSdpTest::Part;
using CallSdpTest::text;
using Ovra::Sdp::Types::None;
using Ovra::Sdp::Types::SendRecv;
using Strings = std::vector<std::string>;

TEST(CallPartSdp, MediaPartBaseReachesTheCallPart) {
    Part part;
    part.provider.setSrtpMode(0);
    EXPECT_EQ(part.call->GetPropertyProvider(), &part.provider);

    // The session asks every part for an offer with the stored directions.
    part.storedAudio = SendRecv;
    Ovra::Sip::Dialogs::MediaPartPtr& base = *part.session->m_Parts[0].Raw();
    EXPECT_TRUE(base.createSdpOffer(None, None, true));
    ASSERT_EQ(part.oursSections().size(), 1u);
    EXPECT_EQ(part.oursSections()[0].rfind("m=audio 4000 RTP/AVP 0 8 101\r\na=sendrecv\r\n", 0), 0u);

    // A new remote description reaches the answer through the entry point.
    part.theirCurrent = part.theirPending = CallSdpTest::description("m=audio 6000 RTP/AVP 8\r\na=sendonly\r\n");
    part.provider.clearCalls();
    base._NewSdp(true);
    EXPECT_EQ(part.oursSections(), Strings({"m=audio 4000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=recvonly\r\n"}));
    EXPECT_EQ(part.provider.calls(),
              Strings({"getSrtpMode()", "setAudioCodecs(remote)", "getSrtpMode()", "getAudioPort()"}));
}

TEST(CallPartSdp, MediaSecurityIsTheStacksSettingAtEachOffer) {
    Part part;
    part.provider.setSrtpMode(3);
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        part.setMediaSecurity(on);
        ASSERT_TRUE(part.call->createSdpOffer(SendRecv, None, false));
        const std::string all = text(part.ours->toString());
        EXPECT_EQ(all.find("a=3ge2ae:requested\r\na=crypto:1 ") != std::string::npos, on) << all;
        EXPECT_NE(all.find("a=crypto:1 "), std::string::npos) << all;
    }
}

TEST(CallPartSdp, WithoutMediaSessionNothingIsWritten) {
    Ovra::Test::PropertyProviderDouble provider;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Dialogs::CallPtr> call =
        new Ovra::Sip::Dialogs::CallPtr(false);
    call->SetPropertyProvider(&provider);
    EXPECT_FALSE(call->createSdpOffer(SendRecv, SendRecv, false));
    EXPECT_FALSE(call->applyOfferedSdp(SendRecv, SendRecv, true));
    // Nothing to answer into: the call closes.
    EXPECT_TRUE(call->Accept(SendRecv, None));
    EXPECT_EQ(call->m_CallState, Ovra::Sip::Dialogs::CallState::sClosed);
    EXPECT_TRUE(call->PutOnHold(true));
    EXPECT_TRUE(call->SetVideo(SendRecv));
    EXPECT_TRUE(call->SetRecordPref(Ovra::Bytes("true")));
    call->closeCall();
    call->handleNewSdp(false);
    EXPECT_EQ(call->m_VideoDirection, SendRecv);
}
