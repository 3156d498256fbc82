#pragma once

#include <QObject>

namespace Corlen {
namespace Contacts {

// The busy-lamp field of team telephony: the lines of the monitored team
// members.
class BlfController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Control face: the server's list of monitored members came or went.
    void reportMonitoredList(bool available) { emit monitoredListAvailable(available); }

signals:
    void monitoredListAvailable(bool available);
};

}  // namespace Contacts
}  // namespace Corlen
