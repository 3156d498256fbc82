#include "platform/corlen/sip_service/registration_keeper.h"

#include <QTimer>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "platform/corlen/service_support/back_off.h"

namespace Corlen {
namespace SipService {

namespace {

// A server's Retry-After on 503 and 500 (RFC 3261 21.5.4, 21.5.1): the
// next try waits at least that long, an hour at most.
constexpr long long kLongestRetryAfterSeconds = 3600;

// The first registration's answers that say the server is there but could
// not take it just now; tried again with back-off this many times in all
// before the sign-in fails, unless the server asks for a longer wait than
// a sign-in should.
constexpr int kFirstTries = 3;
constexpr int kLongestFirstWaitMs = 30000;

bool isTransient(int status) { return status == 408 || status == 500 || status == 503; }

int retryAfterMs(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::ResponsePtr>& response) {
    if (response.isNull()) return 0;
    const unsigned short status = response->StatusCode();
    if (status != 503 && status != 500) return 0;
    const auto values = response->getCustomHeaderValue(Ovra::Bytes("Retry-After"));
    if (values.isEmpty()) return 0;
    const Ovra::Bytes& value = *values.begin();
    long long seconds = 0;
    unsigned long i = 0;
    while (i < value.Length() && (value[i] == ' ' || value[i] == '\t')) ++i;
    for (; i < value.Length() && value[i] >= '0' && value[i] <= '9'; ++i) {
        seconds = seconds * 10 + (value[i] - '0');
        if (seconds > kLongestRetryAfterSeconds) seconds = kLongestRetryAfterSeconds;
    }
    return static_cast<int>(seconds * 1000);
}

}  // namespace

RegistrationKeeper::RegistrationKeeper(const SmartPtr<Ovra::Sip::StackPtr>& stack,
                                       unsigned int expiresSeconds, int retryFirstMs,
                                       int retryCapMs, Listener listener)
    : m_Stack(stack),
      m_Expires(expiresSeconds),
      m_Listener(std::move(listener)),
      m_BackOff(new BackOff(retryFirstMs, retryCapMs, [this] { retry(); })) {}

RegistrationKeeper::~RegistrationKeeper() { delete m_BackOff; }

bool RegistrationKeeper::begin(const SmartPtr<RegistrationPtr>& registration,
                               const SmartPtr<Ovra::Sip::StackPtr>& stack,
                               unsigned int expiresSeconds) {
    if (!registration->Initialize(stack)) return false;
    if (expiresSeconds) registration->setExpires(expiresSeconds);
    return registration->Register(SmartPtr<Ovra::Sip::UriHeaderPtr>());
}

bool RegistrationKeeper::start() {
    m_Registration = SmartPtr<RegistrationPtr>(new RegistrationPtr);
    Ovra::Events::Connect(m_Registration->registered, this, &RegistrationKeeper::onRegistered);
    Ovra::Events::Connect(m_Registration->ended, this, &RegistrationKeeper::onEnded);
    return begin(m_Registration, m_Stack, m_Expires);
}

void RegistrationKeeper::retry() {
    if (m_Stopping) return;
    if (!start()) m_BackOff->schedule();
}

void RegistrationKeeper::onRegistered(SmartPtr<RegistrationPtr> registration) {
    if (registration.Raw() != m_Registration.Raw() || m_Stopping) return;
    m_Registered = true;
    m_EverRegistered = true;
    m_BackOff->reset();
    if (m_Listener.registered) m_Listener.registered();
}

void RegistrationKeeper::onEnded(SmartPtr<RegistrationPtr> registration,
                                 SmartPtr<Ovra::Sip::ResponsePtr> response) {
    if (registration.Raw() != m_Registration.Raw()) return;
    m_Registration = nullptr;
    if (m_Stopping) {
        finishRemoval();
        return;
    }
    const bool wasRegistered = m_Registered;
    m_Registered = false;
    if (!m_EverRegistered) {
        const int status = response.isNull() ? 0 : response->StatusCode();
        const int wait = retryAfterMs(response);
        if (isTransient(status) && ++m_FirstTries < kFirstTries && wait <= kLongestFirstWaitMs) {
            m_BackOff->schedule(wait);
            return;
        }
        if (m_Listener.refused) m_Listener.refused(status);
        return;
    }
    if (wasRegistered && m_Listener.lost) m_Listener.lost();
    m_BackOff->schedule(retryAfterMs(response));
}

void RegistrationKeeper::stop(int waitMs) {
    if (m_Stopping) return;
    m_Stopping = true;
    m_BackOff->reset();
    if (m_Registration.isNull() || !m_Registration->Unregister()) {
        m_Registration = nullptr;
        QTimer::singleShot(0, m_BackOff, [this] { finishRemoval(); });
        return;
    }
    // A server that does not answer keeps nobody from signing out.
    QTimer::singleShot(waitMs, m_BackOff, [this] { finishRemoval(); });
}

void RegistrationKeeper::finishRemoval() {
    if (m_Removed) return;
    m_Removed = true;
    m_Registered = false;
    if (m_Listener.removed) m_Listener.removed();
}

}  // namespace SipService
}  // namespace Corlen
