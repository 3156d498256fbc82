#pragma once

#include <QObject>

namespace Corlen {
namespace Services {

// The user's call-center agent service, present where the account has one.
class CallCenterAgentHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isServiceAssigned() const { return m_Assigned; }
    // Control face: the platform assigns or withdraws the service.
    void setServiceAssigned(bool assigned) {
        m_Assigned = assigned;
        emit callCenterServiceAssigned(assigned);
    }

signals:
    void callCenterServiceAssigned(bool assigned);

private:
    bool m_Assigned = false;
};

}  // namespace Services
}  // namespace Corlen
