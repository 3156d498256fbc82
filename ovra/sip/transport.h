#pragma once

#include "ovra/core/refcount.h"
#include "ovra/net/qt/address.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;

// One message waiting in a connection's send queue: a request or a response,
// where it goes, and the next entry. Completed with the transport layer.
struct TransmissionQueue {
    Core::Refcounting::SmartPtr<RequestPtr> m_Request;
    Core::Refcounting::SmartPtr<ResponsePtr> m_Response;
    Net::Address m_Address;
    TransmissionQueue* m_Next = nullptr;
};

}  // namespace Sip
}  // namespace Ovra
