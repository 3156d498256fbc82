#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/corlen/presence/presence_data.h"

class QAbstractItemModel;

namespace Corlen {
namespace Presence {

// Presence of addresses outside the contact list, fetched when asked for.
class PresenceOnDemandHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The record known for the address, or null.
    Corlen::Presence::PresenceData* getPresence(const QString& key) const {
        return m_Records.value(key);
    }

    // Watches the presence of the contacts the model shows; no service
    // fetches presence on demand yet, so the records stay as set.
    virtual void addModel(QAbstractItemModel*) {}

    // What the fetching service sets.
    void setPresence(const QString& key, Corlen::Presence::PresenceData* record) {
        m_Records.insert(key, record);
    }

private:
    QHash<QString, QPointer<Corlen::Presence::PresenceData>> m_Records;
};

}  // namespace Presence
}  // namespace Corlen
