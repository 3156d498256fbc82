#pragma once

#include <QObject>
#include <QStringList>

#include "platform/corlen/controllers/pyra_handler.h"

namespace TestSupport {

// Watches the share requests a screen-share service announces, as the
// room's share driver receives them.
class ShareRequestWatch : public QObject {
public:
    explicit ShareRequestWatch(Corlen::Controllers::PyraHandler* handler) {
        QObject::connect(handler, &Corlen::Controllers::PyraHandler::shareRequested, this,
                         [this](const QString& operation) { m_Requests << operation; });
    }

    int shareStarts() const { return m_Requests.count(QStringLiteral("startShare")); }
    int sharePassRequests() const { return m_Requests.count(QStringLiteral("requestSharePass")); }

private:
    QStringList m_Requests;
};

}  // namespace TestSupport
