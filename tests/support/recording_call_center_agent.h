#pragma once

#include <QLatin1Char>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/corlen/account_settings/call_center_agent_handler.h"

namespace TestSupport {

// A call-center agent service whose platform keeps what it was asked: the
// fetches counted, the uploads in order ("state code id=in|out ..." each).
class RecordingCallCenterAgent : public Corlen::Services::CallCenterAgentHandler {
public:
    using CallCenterAgentHandler::CallCenterAgentHandler;

    void fetchCallCenterAgentDetails() override { ++m_Fetches; }
    void putCallCenterAgentDetails(const QString& state, const QString& code,
                                   const QList<Corlen::Services::CallCenterAgentQueue*>& queues) override {
        QStringList sent{state, code};
        for (const Corlen::Services::CallCenterAgentQueue* queue : queues)
            sent << queue->getServiceUserId() + (queue->getAvailable() ? QStringLiteral("=in") : QStringLiteral("=out"));
        m_Uploads << sent.join(QLatin1Char(' '));
    }

    int fetches() const { return m_Fetches; }
    QStringList uploads() const { return m_Uploads; }

private:
    int m_Fetches = 0;
    QStringList m_Uploads;
};

}  // namespace TestSupport
