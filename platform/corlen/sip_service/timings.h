#pragma once

namespace Corlen {
namespace SipService {

// The SIP service's times; tests make them small.
struct Timings {
    unsigned int t1Ms = 500;
    unsigned int t2Ms = 4000;
    unsigned int t4Ms = 5000;
    unsigned int registerExpiresSeconds = 3600;
    unsigned int subscribeExpiresSeconds = 3600;
    int retryFirstMs = 2000;   // the first retry after a lost registration or subscription
    int retryCapMs = 60000;    // the longest wait between retries
    int signOutWaitMs = 3000;  // how long a sign-out waits for the server's answers
};

}  // namespace SipService
}  // namespace Corlen
