#pragma once

#include <string>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/xml/element.h"
#include "tests/interop/driver/driver.h"

namespace Ovra {
namespace Sdp {
class MessagePtr;
}
namespace Sip {
class UriPtr;
namespace Service {
class CallDiversionInfoPtr;
class OptionsPtr;
}  // namespace Service
namespace Transactions {
class NistPtr;
}
}  // namespace Sip
}  // namespace Ovra

namespace Interop {

// The core library's use of the call-diversion service: created on the
// driver's stack, every notification counted with the state of the
// transaction it answered at that moment.
class DiversionRole : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    explicit DiversionRole(Driver& driver);
    ~DiversionRole() override;

    void onNotification();
    // Connected after the service, so it sees each transaction as answered.
    void onNewRequest(SmartPtr<Ovra::Sip::Transactions::NistPtr> transaction);

    SmartPtr<Ovra::Sip::Service::CallDiversionInfoPtr> service;
    int notifications = 0;
    // For each notification: whether its MESSAGE was already answered.
    std::vector<bool> answeredFirst;
    std::vector<SmartPtr<Ovra::Sip::Transactions::NistPtr>> offered;
};

// The core library's use of the OPTIONS service: the answer bits each test
// scripts, an optional change of the answer's SDP, and every result.
class OptionsRole : public Ovra::Events::Object {
public:
    template <class T>
    using SmartPtr = Ovra::Core::Refcounting::SmartPtr<T>;

    struct Result {
        std::string uri;
        int found;
        int code;
    };

    OptionsRole(Driver& driver, bool newFeatureTags, bool acceptContactOnly,
                Ovra::Xml::Element newConfiguration = Ovra::Xml::Element(),
                Ovra::Xml::Element legacyConfiguration = Ovra::Xml::Element());
    ~OptionsRole() override;

    void onQuery(int requested, int& answer);
    void onQueryFrom(SmartPtr<Ovra::Sip::UriPtr> from, int requested, int& answer);
    void onAnswerSdp(SmartPtr<Ovra::Sdp::MessagePtr>& sdp);
    void onCapabilities(SmartPtr<Ovra::Sip::UriPtr> uri, int found, int code);
    void onRequestFailed(SmartPtr<Ovra::Sip::UriPtr> uri);

    SmartPtr<Ovra::Sip::Service::OptionsPtr> service;
    int answer = 0;         // given to every query
    bool clearSdp = false;  // the answer's SDP is dropped
    std::vector<int> queries;
    std::vector<std::string> queryFrom;
    int sdpOffers = 0;
    std::vector<Result> results;
    std::vector<std::string> failed;
};

}  // namespace Interop
