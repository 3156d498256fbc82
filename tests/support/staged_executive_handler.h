#pragma once

#include <QHash>
#include <QString>

#include "platform/corlen/controllers/executive_handler.h"

namespace TestSupport {

// An executive-and-assistant service with the naming and number modes per
// executive the test chooses, as the service would tell them.
class StagedExecutiveHandler : public Corlen::Controllers::ExecutiveHandler {
public:
    using ExecutiveHandler::ExecutiveHandler;

    QString getNameMode(int contactId) const override { return m_NameModes.value(contactId); }
    QString getNumberMode(int contactId) const override { return m_NumberModes.value(contactId); }
    void setModes(int contactId, const QString& nameMode, const QString& numberMode) {
        m_NameModes.insert(contactId, nameMode);
        m_NumberModes.insert(contactId, numberMode);
    }

private:
    QHash<int, QString> m_NameModes;
    QHash<int, QString> m_NumberModes;
};

}  // namespace TestSupport
