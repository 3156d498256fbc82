#pragma once

#include "meshtide/bvsession/SessionMsg.h"

#include <deque>
#include <initializer_list>

// The eight send queues of a transport, one per priority, 7 sent first.
// Not locked: the transport's channel lock guards them.
class TSendQueues {
public:
    static constexpr int kPriorities = 8;
    // What all queues may hold together: a sender faster than the
    // connection gets refusals instead of growing the process.
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    // Whether a message of that length still fits under kMaxBytes.
    bool Fits(qint64 length) const { return fBytes + length <= kMaxBytes; }
    void Append(const TSessionMsg& message, int priority);
    bool IsEmpty() const;
    void Clear();

    // The first message of that priority, or nullptr.
    const TSessionMsg* Front(int priority) const;
    TSessionMsg TakeFront(int priority);

    // Takes the next message of a bundle that holds bodySize bytes, the
    // highest priority first; false when the bundle is complete. A message
    // that does not fit ends the bundle, unless the bundle is empty: then it
    // travels alone (last).
    bool NextForBundle(int bodySize, int limit, TSessionMsg& message, bool& last);

    // The sum of the header lengths of every queued message.
    qint64 OutgoingDataSize() const { return fBytes; }
    // Whether the queue of that priority holds a message of 5 bytes or more
    // with one of the commands.
    bool Holds(int priority, std::initializer_list<int> commands) const;

private:
    std::deque<TSessionMsg> fQueues[kPriorities];
    qint64 fBytes = 0;
};
