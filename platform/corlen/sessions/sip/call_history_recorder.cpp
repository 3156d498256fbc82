#include "platform/corlen/sessions/sip/call_history_recorder.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <memory>

#include "platform/corlen/sessions/sip/sip_call.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/utils/string_conversion.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

using Record = HistoryService::HistoryRecord;

namespace {

// What a call went through, gathered while it runs.
struct Course {
    Record record;
    QElapsedTimer talk;
    bool answered = false;
    bool transferred = false;
    bool redirected = false;
    bool written = false;
};

bool talking(MediaEngine::CallBasePtr::CallState state) {
    using Call = MediaEngine::CallBasePtr;
    return state == Call::Active || state == Call::HeldLocal || state == Call::HeldRemote;
}

Record::Outcome outcomeOf(const Course& course, const SipCall& call) {
    if (course.transferred) return Record::Outcome::Transferred;
    if (course.answered) return Record::Outcome::Answered;
    if (!call.isIncoming()) return Record::Outcome::Unanswered;
    if (call.wasDeclined()) return Record::Outcome::Declined;
    if (call.wasDeflected()) return Record::Outcome::Forwarded;
    return Record::Outcome::Missed;
}

}  // namespace

CallHistoryRecorder::CallHistoryRecorder(SipCalls& calls, Sink sink, QObject* parent)
    : QObject(parent), m_Sink(std::move(sink)) {
    connect(&calls, &SipCalls::callAdded, this, &CallHistoryRecorder::follow);
    connect(&calls, &SipCalls::callTurnedAway, this, &CallHistoryRecorder::turnedAway);
}

void CallHistoryRecorder::follow(SipCall* call, bool incoming) {
    auto course = std::make_shared<Course>();
    course->record.kind = Record::Kind::Call;
    course->record.direction = incoming ? Record::Direction::Incoming : Record::Direction::Outgoing;
    course->record.start = QDateTime::currentDateTimeUtc();
    connect(call, &SipCall::redirected, this, [course] { course->redirected = true; });
    connect(call, &SipCall::transferRequested, this, [course] { course->transferred = true; });
    connect(call, &SipCall::transferFinished, this, [course](bool succeeded) {
        if (succeeded) course->transferred = true;
    });
    connect(call, &MediaEngine::CallBasePtr::stateChanged, this, [this, course, call] {
        const MediaEngine::CallBasePtr::CallState state = call->getCallState();
        if (talking(state) && !course->answered) {
            course->answered = true;
            course->talk.start();
        }
        // A redirected call is written as the call that follows it.
        if (state != MediaEngine::CallBasePtr::Ended || course->written || course->redirected) return;
        course->written = true;
        Record& record = course->record;
        record.address = UTQS(call->getRemoteUri(), false);
        record.name = call->getCallerName();
        record.outcome = outcomeOf(*course, *call);
        record.durationSeconds = course->answered ? static_cast<int>((course->talk.elapsed() + 500) / 1000) : 0;
        if (call->endStatus() >= 300 && call->endStatus() != 487)
            record.detail = QStringLiteral("%1 (%2)").arg(call->endReason()).arg(call->endStatus());
        m_Sink(record);
    });
}

void CallHistoryRecorder::turnedAway(const QString& address, const QString& name, bool forwarded) {
    Record record;
    record.kind = Record::Kind::Call;
    record.direction = Record::Direction::Incoming;
    record.outcome = forwarded ? Record::Outcome::Forwarded : Record::Outcome::Missed;
    record.start = QDateTime::currentDateTimeUtc();
    record.address = address;
    record.name = name;
    m_Sink(record);
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
