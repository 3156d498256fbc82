#include "meshtide/bvsession/SendQueues.h"

#include <algorithm>

void TSendQueues::Append(const TSessionMsg& message, int priority) {
    fQueues[qBound(0, priority, kPriorities - 1)].push_back(message);
    fBytes += message.GetLength();
}

bool TSendQueues::IsEmpty() const {
    return std::all_of(std::begin(fQueues), std::end(fQueues), [](const auto& q) { return q.empty(); });
}

void TSendQueues::Clear() {
    for (auto& queue : fQueues) queue.clear();
    fBytes = 0;
}

const TSessionMsg* TSendQueues::Front(int priority) const {
    const auto& queue = fQueues[priority];
    return queue.empty() ? nullptr : &queue.front();
}

TSessionMsg TSendQueues::TakeFront(int priority) {
    TSessionMsg message = fQueues[priority].front();
    fQueues[priority].pop_front();
    fBytes -= message.GetLength();
    return message;
}

bool TSendQueues::NextForBundle(int bodySize, int limit, TSessionMsg& message, bool& last) {
    for (int priority = kPriorities - 1; priority >= 0; --priority) {
        const TSessionMsg* front = Front(priority);
        if (!front || front->GetLength() < TSessionMsg::kHeaderSize) continue;
        last = bodySize + front->GetLength() > limit;
        if (last && bodySize > 0) return false;
        message = TakeFront(priority);
        return true;
    }
    return false;
}

bool TSendQueues::Holds(int priority, std::initializer_list<int> commands) const {
    for (const TSessionMsg& message : fQueues[priority]) {
        if (message.GetLength() < TSessionMsg::kHeaderSize) continue;
        if (std::find(commands.begin(), commands.end(), message.GetCommand()) != commands.end()) return true;
    }
    return false;
}
