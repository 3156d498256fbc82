#include "platform/corlen/sessions/chat_history_recorder.h"

#include <memory>

#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/data/message.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/models/chat_model.h"

namespace Corlen {
namespace Sessions {

namespace {

struct Conversation {
    HistoryService::HistoryRecord record;
    QDateTime last;
    bool anyMessage = false;
    bool written = false;
};

}  // namespace

ChatHistoryRecorder::ChatHistoryRecorder(History history, QObject* parent)
    : QObject(parent), m_History(std::move(history)) {}

void ChatHistoryRecorder::follow(Controllers::CommunicationSession& session, const QString& peer,
                                 const QString& name) {
    Controllers::ChatInterface* chat = session.getChatInterface();
    Models::ChatModel* model = chat ? chat->getChatModel() : nullptr;
    // The history of this moment: it outlives the chats at sign-out.
    Databases::Comms* history = m_History ? m_History() : nullptr;
    if (!model || !history) return;
    auto conversation = std::make_shared<Conversation>();
    conversation->record.kind = HistoryService::HistoryRecord::Kind::Chat;
    conversation->record.outcome = HistoryService::HistoryRecord::Outcome::Answered;
    conversation->record.address = peer;
    conversation->record.name = name;
    connect(model, &Models::ChatModel::messageAdded, history, [conversation](int, Data::Message::Data& message) {
        const QDateTime time = message.timeStamp.isValid() ? message.timeStamp.toUTC() : QDateTime::currentDateTimeUtc();
        if (!conversation->anyMessage) {
            conversation->anyMessage = true;
            conversation->record.start = time;
            conversation->record.direction = message.direction == 1 ? HistoryService::HistoryRecord::Direction::Incoming
                                                                    : HistoryService::HistoryRecord::Direction::Outgoing;
        }
        conversation->last = time;
        conversation->record.detail = message.text;
    });
    const auto write = [history, conversation] {
        if (conversation->written || !conversation->anyMessage) return;
        conversation->written = true;
        conversation->record.durationSeconds =
            static_cast<int>(qMax<qint64>(0, conversation->record.start.secsTo(conversation->last)));
        history->record(conversation->record);
    };
    connect(&session, &Controllers::CommunicationSession::chatClosed, history, write);
    connect(&session, &QObject::destroyed, history, write);
}

}  // namespace Sessions
}  // namespace Corlen
