#include "ovra/sms/held_parts.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/sms/held_parts")

namespace Ovra {
namespace SMS {

namespace {

std::string text(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

}  // namespace

HeldParts::HeldParts() {
    m_Timer.SetName(Bytes::Use("SMS parts"));
    Events::Connect(m_Timer.TimeoutSignal(), this, &HeldParts::cbTimeout);
}

HeldParts::~HeldParts() = default;

void HeldParts::setLimits(const PartLimits& limits) {
    m_Limits = limits;
    rearm();
}

bool HeldParts::isPart(int parts, int sequence) {
    return parts >= 1 && sequence >= 1 && sequence <= parts;
}

std::vector<Bytes> HeldParts::add(const Bytes& senderBytes, int reference, int parts,
                                  int sequence, const Bytes& frame) {
    const std::string sender = text(senderBytes);
    const auto indexed = m_BySenderAndReference.find(Key(sender, reference));
    Messages::iterator message =
        indexed == m_BySenderAndReference.end() ? m_Messages.end() : indexed->second;
    if (message != m_Messages.end() && message->parts != parts) {
        // The reference came round again for another message.
        drop(message, "a part with another part count came");
        message = m_Messages.end();
    }
    if (message != m_Messages.end() && message->frames.count(sequence)) {
        OVRA_INFO << "SMS part " << sequence << " of " << parts << " from " << sender.c_str()
                  << " (reference " << reference << ") held already, kept as it was";
        return {};
    }
    if (!makeRoom(&sender, m_Limits.perSender, message) ||
        !makeRoom(nullptr, m_Limits.inAll, message)) {
        OVRA_WARN << "Dropping SMS part " << sequence << " of " << parts << " from "
                  << sender.c_str() << " (reference " << reference << "): no room to hold it";
        return {};
    }
    if (message == m_Messages.end()) {
        message = m_Messages.insert(m_Messages.end(),
                                    Message{sender, reference, parts, Events::TimeStamp(), {}});
        m_BySenderAndReference[Key(sender, reference)] = message;
        if (!m_Timer.IsRunning()) rearm();
    }
    hold(message, sequence, frame);
    if (message->frames.size() < static_cast<size_t>(parts)) return {};

    std::vector<Bytes> whole;
    whole.reserve(message->frames.size());
    for (const auto& part : message->frames) whole.push_back(part.second);
    forget(message);
    return whole;
}

size_t HeldParts::partsHeldFrom(const Bytes& sender) const {
    const auto count = m_PartsBySender.find(text(sender));
    return count == m_PartsBySender.end() ? 0 : count->second;
}

bool HeldParts::makeRoom(const std::string* sender, size_t limit, Messages::iterator keep) {
    auto held = [&] {
        if (!sender) return m_PartsHeld;
        const auto count = m_PartsBySender.find(*sender);
        return count == m_PartsBySender.end() ? size_t(0) : count->second;
    };
    while (held() >= limit) {
        auto oldest = m_Messages.begin();
        while (oldest != m_Messages.end() &&
               (oldest == keep || (sender && oldest->sender != *sender)))
            ++oldest;
        if (oldest == m_Messages.end()) return false;
        drop(oldest, sender ? "too many parts held from its sender" : "too many parts held");
    }
    return true;
}

void HeldParts::hold(Messages::iterator message, int sequence, const Bytes& frame) {
    message->frames[sequence] = frame;
    ++m_PartsBySender[message->sender];
    ++m_PartsHeld;
}

void HeldParts::drop(Messages::iterator message, const char* why) {
    OVRA_WARN << "Dropping concatenated SMS from " << message->sender.c_str() << " (reference "
              << message->reference << ", " << message->frames.size() << " of " << message->parts
              << " parts): " << why;
    forget(message);
}

void HeldParts::forget(Messages::iterator message) {
    const size_t parts = message->frames.size();
    const auto count = m_PartsBySender.find(message->sender);
    if (count != m_PartsBySender.end() && (count->second -= parts) == 0)
        m_PartsBySender.erase(count);
    m_PartsHeld -= parts;
    m_BySenderAndReference.erase(Key(message->sender, message->reference));
    // The timer stays as it is: due early, it finds nothing to drop yet.
    m_Messages.erase(message);
}

void HeldParts::rearm() {
    m_Timer.Stop(true);
    if (m_Messages.empty()) return;
    const long long age = m_Messages.front().firstPart.AgeInMilliseconds();
    const long long left = static_cast<long long>(m_Limits.timeoutMs) - age;
    m_Timer.SetTimeout(left > 0 ? static_cast<unsigned int>(left) : 0);
    m_Timer.Start();
}

void HeldParts::cbTimeout() {
    while (!m_Messages.empty() &&
           m_Messages.front().firstPart.AgeInMilliseconds() >= m_Limits.timeoutMs)
        drop(m_Messages.begin(), "its parts did not all come in time");
    // Due again when the oldest message left expires.
    rearm();
}

}  // namespace SMS
}  // namespace Ovra
