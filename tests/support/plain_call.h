#pragma once

#include "ovra/call/call_interfaces.h"

namespace Ovra {
namespace Test {

// A call that overrides what the call interface leaves pure, nothing else,
// so that the base bodies answer.
class PlainCall : public Call::CallPtr {
public:
    using TextList = Container::List<Bytes>;
    using UriList = Container::List<UriRef>;

    bool SetPropertyProvider(const Call::PropertyProvider*) override { return true; }
    bool isPropertyProvider(const Call::PropertyProvider*) const override { return false; }
    bool Open(Call::call_type_t, const ParticipantsRef&, bool, CallRef, const TextList&) override { return true; }
    bool Close(bool) override { return true; }
    bool Accept(Sdp::Types::Direction, Sdp::Types::Direction) override { return true; }
    bool Ignore() override { return true; }
    bool Deflect(const UriRef&) override { return true; }
    bool ReInvite() override { return true; }
    bool ToggleHold() override { return true; }
    bool SetVideo(Sdp::Types::Direction) override { return true; }
    bool isOutgoing() const override { return true; }
    bool CancelVideo() override { return true; }
    bool SendInfo(Call::info_type_t) override { return true; }
    bool SetRecordPref(const Bytes&) override { return true; }
    const UriList& getAssertedIdentities() const override { return m_Identities; }
    TextList getSupported() const override { return TextList(); }
    void setSubscribeConferenceInfo(bool) override {}
    Bytes getTransferIdTag() const override { return Bytes("tag"); }
    bool setSessionExtraInfo(const TextList&) override { return true; }
    void setAnonymousCall() override {}

private:
    UriList m_Identities;
};

}  // namespace Test
}  // namespace Ovra
