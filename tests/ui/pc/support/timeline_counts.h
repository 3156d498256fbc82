#pragma once

#include <tuple>

#include "platform/corlen/models/timeline.h"

namespace PondrelTest {

// What the history's badges show: missed chats, missed calls, unread voice
// mails.
using TimelineCounts = std::tuple<int, int, int>;

inline TimelineCounts countsOf(const Corlen::Models::Timeline& timeline) {
    return TimelineCounts(timeline.missedChatCount(), timeline.missedCallsCount(),
                          timeline.unreadVoiceMailsCount());
}

}  // namespace PondrelTest
