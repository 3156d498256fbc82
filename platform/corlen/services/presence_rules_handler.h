#pragma once

#include <QObject>

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
namespace Services {

// The presence rules of the user's service: fetched and written back in
// transactions whose state the preferences follow (2: ask again, 4: read).
class PresenceRulesHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(int transactionState READ transactionState NOTIFY transactionStateChanged)
public:
    explicit PresenceRulesHandler(Sessions::SessionManagerBase* session, QObject* parent = nullptr)
        : QObject(parent), m_Session(session) {}

    int transactionState() const { return m_State; }
    Sessions::SessionManagerBase* session() const { return m_Session; }
    // Control face.
    void setTransactionState(int state) {
        m_State = state;
        emit transactionStateChanged();
    }

signals:
    void transactionStateChanged();

private:
    Sessions::SessionManagerBase* m_Session;
    int m_State = 0;
};

}  // namespace Services
}  // namespace Corlen
