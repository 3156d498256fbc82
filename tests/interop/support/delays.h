#pragma once

#include "ovra/net/qt/tcp_socket.h"
#include "ovra/sip/transactions/trans_ict.h"

namespace Interop {

// The fixed delays of the SIP track that do not follow T1, in one place.
// Only timer D and the idle time of accepted connections are ever waited
// for, by the few cases that run in real time beside the rest.
namespace Delays {
constexpr int kTimerDMs = Ovra::Sip::Transactions::IctPtr::kTimerDUnreliableMs;
constexpr int kIdleWithReuseMs = 3600000;
constexpr int kIdleWithoutReuseMs = 35000;
constexpr int kIdleAcceptedMs = 60000;
constexpr int kIstResponseMs = 300000;
constexpr int kTcpConnectTimeoutMs = Ovra::Net::Tcp::SocketPtr::kTcpConnectTimeoutMs;
constexpr int kTlsConnectTimeoutMs = Ovra::Net::Tcp::SocketPtr::kTlsConnectTimeoutMs;
}  // namespace Delays

}  // namespace Interop
