#pragma once

#include <QList>

#include "platform/corlen/outlook/integration.h"

namespace TestSupport {

// An Outlook component that keeps the answers to the first-run question,
// in order.
class RecordingOutlook : public Corlen::Outlook::Integration {
public:
    using Integration::Integration;

    void outlookQueryResponse(bool allowed) override { m_Responses << allowed; }
    QList<bool> queryResponses() const { return m_Responses; }

private:
    QList<bool> m_Responses;
};

}  // namespace TestSupport
