#pragma once

#include <QObject>
#include <QPointer>

namespace Corlen {
namespace Controllers {
class CommsSessionController;
class CommunicationSession;

// Counts the guests who wait to be let into the user's sessions, for the
// rooms button's badge and tool tip.
class GuestHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pendingRequestsCount READ pendingRequestsCount NOTIFY pendingRequestsCountChanged)
public:
    explicit GuestHelper(Corlen::Controllers::CommsSessionController& sessions, QObject* parent = nullptr);

    int pendingRequestsCount() const { return m_Count; }

signals:
    void pendingRequestsCountChanged();

private:
    void watch(Corlen::Controllers::CommunicationSession* session);
    void recount();

    QPointer<Corlen::Controllers::CommsSessionController> m_Sessions;
    int m_Count = 0;
};

}  // namespace Controllers
}  // namespace Corlen
