#pragma once

// What the cases that sign a core of the stand-in in at kamailio share: the
// credentials as the login window gives them, and short SIP timers.
#include <string>

#include "platform/corlen/sip_service/timings.h"
#include "platform/corlen/utils/credentials/credentials.h"

namespace Interop {

inline Corlen::Utils::Credentials::UserCredentials coreCredentials(const std::string& user,
                                                                   const std::string& password) {
    Corlen::Utils::Credentials::CredentialsData data;
    data.setUsername(QString::fromStdString(user));
    data.setPassword(QString::fromStdString(password));
    Corlen::Utils::Credentials::UserCredentials all;
    all.setCredentials(Corlen::Utils::Credentials::Platform, data);
    return all;
}

// Short timers, quick retries.
inline Corlen::SipService::Timings quickCoreTimings() {
    Corlen::SipService::Timings timings;
    timings.t1Ms = 50;
    timings.t2Ms = 400;
    timings.t4Ms = 500;
    timings.retryFirstMs = 200;
    timings.retryCapMs = 1000;
    timings.signOutWaitMs = 2000;
    return timings;
}

}  // namespace Interop
