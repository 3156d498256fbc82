#pragma once

#include <string>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/sip/sipmes.h"

namespace Interop {

// One message of a sipp run's -trace_msg log, as sipp sent or received it,
// read back with our SIP parser (null when it did not parse).
struct SippMessage {
    bool received = false;
    std::string text;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::MessagePtr> message;

    bool isRequest() const;
    std::string method() const;  // a request's method, else empty
    int status() const;          // a response's status, else 0
};

// The -trace_msg arguments that write a sipp run's messages to path.
std::vector<std::string> sippMessageLogArguments(const std::string& path);
// Every message of the log in the order sipp wrote them.
std::vector<SippMessage> readSippMessages(const std::string& path);
// Only the messages sipp received, requests of method (any when empty).
std::vector<SippMessage> receivedRequests(const std::vector<SippMessage>& all,
                                          const std::string& method = std::string());
std::vector<SippMessage> receivedResponses(const std::vector<SippMessage>& all);

}  // namespace Interop
