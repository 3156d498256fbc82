#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "platform/corlen/history_service/history_store.h"

namespace Corlen {
namespace Sessions {
namespace Sip {

class SipCall;
class SipCalls;

// Writes each call of the SIP service into the history as it ends: who it
// was with, which way it went, how it ended and how long the parties
// talked. Calls the user's settings turned away are written at once.
class CallHistoryRecorder : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const HistoryService::HistoryRecord& record)>;

    CallHistoryRecorder(SipCalls& calls, Sink sink, QObject* parent = nullptr);

private:
    void follow(SipCall* call, bool incoming);
    void turnedAway(const QString& address, const QString& name, bool forwarded);

    Sink m_Sink;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
