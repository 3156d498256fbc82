#pragma once

#include <QDateTime>
#include <QList>

#include "platform/corlen/models/chat_model.h"

namespace TestSupport {

// A chat's messages, keeping what the windows asked of them: the history
// ages reloaded, the times read up to, the history deletions.
class RecordingChatModel : public Corlen::Models::ChatModel {
public:
    using ChatModel::ChatModel;

    void getMessagesFrom(int age) override {
        m_Reloads << age;
        ChatModel::getMessagesFrom(age);
    }
    void setMessagesRead(const QDateTime* upTo) override {
        if (upTo) m_ReadMarks << *upTo;
        ChatModel::setMessagesRead(upTo);
    }
    void deleteHistory() override {
        ++m_Deletions;
        ChatModel::deleteHistory();
    }

    QList<int> reloads() const { return m_Reloads; }
    QList<QDateTime> readMarks() const { return m_ReadMarks; }
    int historyDeletions() const { return m_Deletions; }

private:
    QList<int> m_Reloads;
    QList<QDateTime> m_ReadMarks;
    int m_Deletions = 0;
};

}  // namespace TestSupport
