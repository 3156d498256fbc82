// The conference event package client's document walk on arbitrary bodies:
// one service kept across inputs, so the version rules see every history,
// with an identity whose URIs the walk compares users against.
#include <cstddef>
#include <cstdint>

#include "ovra/sip/identity.h"
#include "ovra/sip/services/conferenceinfo/conferenceinfo.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;

Ovra::Sip::Service::ConferenceInfoPtr& service() {
    static SmartPtr<Ovra::Sip::Service::ConferenceInfoPtr> kept = [] {
        SmartPtr<Ovra::Sip::StackPtr> stack(new Ovra::Sip::StackPtr);
        Ovra::Sip::Identity identity;
        identity.setUri(Ovra::Sip::parseUri(Bytes("sip:alice@example.test")));
        identity.setAssocTelUri(Ovra::Sip::parseUri(Bytes("tel:+15550001")));
        stack->setIdentity(identity);
        SmartPtr<Ovra::Sip::Service::ConferenceInfoPtr> s(new Ovra::Sip::Service::ConferenceInfoPtr);
        s->Initialize(stack, SmartPtr<Ovra::Sip::Utils::SubscriptionPtr>());
        return s;
    }();
    return *kept.Raw();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ovra::Sip::Service::ConferenceInfoPtr& s = service();
    // Half the inputs start from a fresh history, so old versions do not
    // hide the walk for the rest of the run.
    if (size && (data[0] & 1)) s.m_LastVersion = 0;
    s.processDocument(Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    return 0;
}
