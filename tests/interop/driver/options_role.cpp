#include "tests/interop/driver/service_roles.h"

#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/services/options/options.h"
#include "ovra/sip/uriheader.h"

namespace Interop {

namespace {

std::string text(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& uri) {
    if (uri.isNull()) return std::string();
    const Ovra::Bytes b = uri->toString(false);
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

}  // namespace

OptionsRole::OptionsRole(Driver& driver, bool newFeatureTags, bool acceptContactOnly,
                         Ovra::Xml::Element newConfiguration, Ovra::Xml::Element legacyConfiguration)
    : service(new Ovra::Sip::Service::OptionsPtr) {
    service->Initialize(driver.stack(), newFeatureTags, acceptContactOnly, newConfiguration,
                        legacyConfiguration);
    Ovra::Events::Connect(service->sigCapabilityQuery, this, &OptionsRole::onQuery);
    Ovra::Events::Connect(service->sigCapabilityQueryFrom, this, &OptionsRole::onQueryFrom);
    Ovra::Events::Connect(service->sigAnswerSdp, this, &OptionsRole::onAnswerSdp);
    Ovra::Events::Connect(service->sigCapabilities, this, &OptionsRole::onCapabilities);
    Ovra::Events::Connect(service->sigRequestFailed, this, &OptionsRole::onRequestFailed);
}

OptionsRole::~OptionsRole() = default;

void OptionsRole::onQuery(int requested, int& bits) {
    queries.push_back(requested);
    bits |= answer;
}

void OptionsRole::onQueryFrom(SmartPtr<Ovra::Sip::UriPtr> from, int, int&) {
    queryFrom.push_back(text(from));
}

void OptionsRole::onAnswerSdp(SmartPtr<Ovra::Sdp::MessagePtr>& sdp) {
    ++sdpOffers;
    if (clearSdp) sdp = SmartPtr<Ovra::Sdp::MessagePtr>();
}

void OptionsRole::onCapabilities(SmartPtr<Ovra::Sip::UriPtr> uri, int found, int code) {
    results.push_back({text(uri), found, code});
}

void OptionsRole::onRequestFailed(SmartPtr<Ovra::Sip::UriPtr> uri) { failed.push_back(text(uri)); }

}  // namespace Interop
