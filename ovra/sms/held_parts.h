#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/events/timer.h"
#include "ovra/events/timestamp.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace SMS {

// How long, and how many, parts of unfinished concatenated messages are held.
struct PartLimits {
    // A message still missing parts this long after its first part came is
    // dropped.
    unsigned int timeoutMs = 10 * 60 * 1000;
    // Parts held from one sender, and from all senders together.
    size_t perSender = 255;
    size_t inAll = 2048;
};

// The parts of concatenated messages that still miss some, by sender and
// concatenation reference. Each part number is held once: a repeat replaces
// nothing. A message is given back whole, its parts in the order of their
// numbers, once every one of them has come. What passes the limits is
// dropped, oldest message first, with a log line.
class HeldParts : public Events::Object {
public:
    HeldParts();
    ~HeldParts() override;

    HeldParts(const HeldParts&) = delete;
    HeldParts& operator=(const HeldParts&) = delete;

    // Applies to the parts held from now on; a running time-out is rearmed.
    void setLimits(const PartLimits& limits);
    const PartLimits& limits() const { return m_Limits; }

    // Whether a concatenation element numbers a part that can exist: a
    // receiver ignores one that does not.
    static bool isPart(int parts, int sequence);

    // Holds the frame of part sequence of parts. When it was the last one
    // missing, answers the frames of the whole message in the order of their
    // numbers and holds the message no longer; else answers nothing.
    std::vector<Bytes> add(const Bytes& sender, int reference, int parts, int sequence,
                           const Bytes& frame);

    size_t partsHeld() const { return m_PartsHeld; }
    size_t partsHeldFrom(const Bytes& sender) const;

private:
    struct Message {
        std::string sender;
        int reference;
        int parts;
        Events::TimeStamp firstPart;
        std::map<int, Bytes> frames;
    };
    // Oldest first: the first message is the next to expire.
    using Messages = std::list<Message>;
    using Key = std::pair<std::string, int>;

    // Drops the oldest messages (of the sender, when one is given) other
    // than keep until one more part fits under limit; false when keep alone
    // fills it.
    bool makeRoom(const std::string* sender, size_t limit, Messages::iterator keep);
    void hold(Messages::iterator message, int sequence, const Bytes& frame);
    void drop(Messages::iterator message, const char* why);
    void forget(Messages::iterator message);
    void rearm();
    void cbTimeout();

    PartLimits m_Limits;
    Messages m_Messages;
    std::map<Key, Messages::iterator> m_BySenderAndReference;
    std::map<std::string, size_t> m_PartsBySender;
    size_t m_PartsHeld = 0;
    Events::Timer m_Timer;
};

}  // namespace SMS
}  // namespace Ovra
