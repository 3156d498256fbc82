#pragma once

#include <QList>

#include "platform/corlen/controllers/controllers.h"

namespace TestSupport {

// The presence controller with a record of the contacts the windows watch
// and of the other requests, for the windows' cases. A session's case sets it
// in place of the session's own.
class RecordingPresenceController : public Corlen::Controllers::IPresenceController {
public:
    using IPresenceController::IPresenceController;

    void addContactPresence(Corlen::Contacts::IContact* contact) override { m_Watched << contact; }
    void removeContactPresence(Corlen::Contacts::IContact* contact) override { m_Watched.removeAll(contact); }
    void uninitialize() override { ++m_Uninitialized; }
    void ownLocationChanged() override { ++m_LocationChanges; }

    QList<Corlen::Contacts::IContact*> watchedContacts() const { return m_Watched; }
    int uninitializeCount() const { return m_Uninitialized; }
    int ownLocationChanges() const { return m_LocationChanges; }

private:
    QList<Corlen::Contacts::IContact*> m_Watched;
    int m_Uninitialized = 0;
    int m_LocationChanges = 0;
};

}  // namespace TestSupport
