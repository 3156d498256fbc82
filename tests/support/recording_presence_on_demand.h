#pragma once

#include <QAbstractItemModel>
#include <QList>

#include "platform/corlen/presence/presence_on_demand_handler.h"

namespace TestSupport {

// A presence-on-demand handler that keeps the models it was asked to watch.
class RecordingPresenceOnDemandHandler : public Corlen::Presence::PresenceOnDemandHandler {
public:
    using PresenceOnDemandHandler::PresenceOnDemandHandler;

    void addModel(QAbstractItemModel* model) override { m_Models << model; }
    // The models added, in order.
    QList<QAbstractItemModel*> models() const { return m_Models; }

private:
    QList<QAbstractItemModel*> m_Models;
};

}  // namespace TestSupport
