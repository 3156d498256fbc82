#pragma once

#include "meshtide/bvutils/Timing.h"

// The session transport's intervals and thresholds, shared by its files.
namespace TTransportTiming {

inline const TTiming::TInterval kSendQueueTimer("TSessionTransport/SendQueueTimer", 250);
inline const TTiming::TInterval kRecvConnTimer("TSessionTransport/RecvConnTimer", 5000);
inline const TTiming::TInterval kPollConnTimer("TSessionTransport/PollConnTimer", 15000);
inline const TTiming::TInterval kPollConnCloseTimer("TSessionTransport/PollConnCloseTimer", 2000);
inline const TTiming::TInterval kRecvConnLostTimer("TSessionTransport/RecvConnLostTimer", 250);
inline const TTiming::TInterval kSendTimeoutTimer("TSessionTransport/SendTimeoutTimer", 25000);
inline const TTiming::TInterval kKeepAliveTimer("TSessionTransport/KeepAliveTimer", 1000);
inline const TTiming::TInterval kRetrySendTimer("TSessionTransport/RetrySendTimer", 250);
inline const TTiming::TInterval kNetMonTimer("TSessionTransport/NetMonTimer", 2500);
inline const TTiming::TInterval kRetrySendAfterConnect("TSessionTransport/RetrySendAfterConnect", 10);
inline const TTiming::TInterval kKeepAliveMessageAfter("TSessionTransport/KeepAliveMessageAfter", 15000);
inline const TTiming::TInterval kServerSilence("TSessionTransport/ServerSilence", 30000);
inline const TTiming::TInterval kRetryAllowanceRenewal("TSessionTransport/RetryAllowanceRenewal", 300000);
// Reconnections closer together than this, four or more of them, force polling.
inline const TTiming::TInterval kFastReconnection("TSessionTransport/FastReconnection", 300000);
// The send pass after a message was queued, and after a completed POST.
inline const TTiming::TInterval kSendAfterQueued("TSessionTransport/SendAfterQueued", 10);
inline const TTiming::TInterval kSendAfterPost("TSessionTransport/SendAfterPost", 1);
inline const TTiming::TInterval kEchoSilence("TSessionTransport/EchoSilence", 2000);
// The UDP path: the window of its send report, and the least time between
// two rounds of HTTP feedback.
inline const TTiming::TInterval kUdpReportWindow("TSessionTransport/UdpReportWindow", 60000);
inline const TTiming::TInterval kHttpFeedbackInterval("TSessionTransport/HttpFeedbackInterval", 2000);

}  // namespace TTransportTiming
