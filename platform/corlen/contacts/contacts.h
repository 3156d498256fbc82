#pragma once

#include <QObject>

#include "platform/corlen/utils/shared_pointer.h"

class QAbstractItemModel;

namespace Corlen {
namespace Presence {
class PresenceData;
}
namespace Contacts {

class IContact;
using ContactPtr = Corlen::Utils::SharedPointer<Corlen::Contacts::IContact>;
namespace Const {
using ContactPtr = Corlen::Utils::Const::SharedPointer<Corlen::Contacts::IContact>;
}
namespace Properties {
// The contact fields an address can be taken from.
enum Key { None = 0, Uri = 1, PhoneNumber = 2, MobileNumber = 3 };
}

// The signed-in user's contact store with the own presence and the pending
// presence requests. Holds no contacts yet; the contact list fills it.
class Contacts : public QObject {
    Q_OBJECT
public:
    explicit Contacts(QObject* parent = nullptr);
    ~Contacts() override;

    Corlen::Presence::PresenceData* getPresenceData() const { return m_PresenceData; }
    QAbstractItemModel* getPendingPresenceRequestsModel() const { return m_PendingRequests; }
    // Sorts the names again by the current reading aid (furigana).
    void updateFuriganaSelected() { ++m_FuriganaUpdates; }
    // Control face.
    int furiganaUpdateCount() const { return m_FuriganaUpdates; }

signals:
    void groupAdded();
    void groupRemoved();
    void furiganaSelectedChanged();

private:
    Corlen::Presence::PresenceData* m_PresenceData;
    QAbstractItemModel* m_PendingRequests;
    int m_FuriganaUpdates = 0;
};

}  // namespace Contacts
}  // namespace Corlen
