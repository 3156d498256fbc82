#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace MyRoom {

// The guest join links of the user's own room.
class GuestHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void requestingInvitationData(const QString& room);
    void invitationGenerated(const QString& room, const QString& invitation);
    void resettingInvitation(const QString& room);
    void enableFeatureActions(bool enabled);
};

}  // namespace MyRoom
}  // namespace Corlen
