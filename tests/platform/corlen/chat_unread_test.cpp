// The unread count of a chat: messages that came since the user last saw
// the chat, as the chat view and the active communications show it.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/corlen/controllers/chat_interface.h"
#include "tests/support/recording_chat.h"
#include "platform/corlen/models/chat_model.h"

namespace {

using Corlen::Models::ChatModel;

const QDateTime kStart(QDate(2026, 12, 30), QTime(9, 0), Qt::UTC);

TEST(ChatUnreadTest, SeenMessagesLeaveTheCountAndTheChatFollowsIt) {
    TestSupport::RecordingChat chat;
    ChatModel messages;
    chat.setChatModel(&messages);
    QSignalSpy changed(&chat, &Corlen::Controllers::ChatInterface::unreadMessageCountChanged);
    for (int i = 0; i < 3; ++i) messages.addUnread(kStart.addSecs(i));
    EXPECT_EQ(messages.getUnreadMessageCount(), 3);
    EXPECT_EQ(chat.getUnreadMessageCount(), 3);
    EXPECT_EQ(changed.count(), 3);

    // The view saw down to the second one, in its local time.
    const QDateTime seen = kStart.addSecs(1).toLocalTime();
    messages.setMessagesRead(&seen);
    EXPECT_EQ(messages.getUnreadMessageCount(), 1);
    EXPECT_EQ(chat.getUnreadMessageCount(), 1);
    // Seeing it again changes nothing.
    messages.setMessagesRead(&seen);
    EXPECT_EQ(changed.count(), 4);
    const QDateTime all = kStart.addSecs(10);
    messages.setMessagesRead(&all);
    EXPECT_EQ(chat.getUnreadMessageCount(), 0);
    messages.setMessagesRead(nullptr);
    EXPECT_EQ(messages.getUnreadMessageCount(), 0);
}

TEST(ChatUnreadTest, AFloodOfUnreadMessagesIsCountedToTheLimit) {
    ChatModel messages;
    for (int i = 0; i < ChatModel::kMaxUnread + 50; ++i) messages.addUnread(kStart.addSecs(i));
    EXPECT_EQ(messages.getUnreadMessageCount(), ChatModel::kMaxUnread);
    // The newest are the ones kept.
    const QDateTime seen = kStart.addSecs(ChatModel::kMaxUnread + 40);
    messages.setMessagesRead(&seen);
    EXPECT_EQ(messages.getUnreadMessageCount(), 9);
}

TEST(ChatUnreadTest, AChatGivenAnotherModelFollowsOnlyThatOne) {
    TestSupport::RecordingChat chat;
    ChatModel first;
    ChatModel second;
    chat.setChatModel(&first);
    chat.setChatModel(&second);
    first.addUnread(kStart);
    EXPECT_EQ(chat.getUnreadMessageCount(), 0);
    second.addUnread(kStart);
    EXPECT_EQ(chat.getUnreadMessageCount(), 1);
}

}  // namespace
