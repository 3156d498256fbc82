#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/corlen/contact_list/icontact.h"

namespace Corlen {
namespace Contacts {

class Contacts;

// The busy-lamp field of team telephony: the lines of the monitored team
// members, one contact each in the contacts' monitored model, with the
// state the service reports, the caller of a ringing line and what a
// pick-up of it takes.
class BlfController : public QObject {
    Q_OBJECT
public:
    // A ringing line's call as a pick-up takes it: the caller's address and
    // the text naming the ringing call, as the service gives them.
    struct Pickup {
        QString caller;
        QByteArray dialog;
    };

    explicit BlfController(QObject* parent = nullptr);
    // The lines of these addresses, offline until their state is known;
    // the list is announced available.
    BlfController(Contacts* contacts, const QStringList& addresses, QObject* parent = nullptr);
    ~BlfController() override;

    QStringList addresses() const { return m_Lines.keys(); }
    // The line's contact; null for an address not monitored.
    IContact* line(const QString& address) const;
    // A line's new state; a ringing line names its caller and its call.
    void setLineState(const QString& address, IContact::BlfState state, const QString& callerName = QString(),
                      const std::optional<Pickup>& pickup = std::nullopt);
    QString remoteCallerName(int contactId) const;
    // The pick-up a dial string asks for (a ringing line's number, with the
    // pick-up code in front when there is one); none for any other string.
    std::optional<Pickup> pickupFor(const QString& dialString, const QString& pickupCode) const;

    // The SIP service reports it: the server's list of monitored members
    // came or went.
    void reportMonitoredList(bool available) { emit monitoredListAvailable(available); }

signals:
    void monitoredListAvailable(bool available);
    // A line's caller changed (a ringing line's, or none).
    void remoteCallerChanged(int contactId, const QString& name);

private:
    struct Line {
        QPointer<IContact> contact;
        QString callerName;
        std::optional<Pickup> pickup;
    };
    QHash<QString, Line> m_Lines;
};

}  // namespace Contacts
}  // namespace Corlen
