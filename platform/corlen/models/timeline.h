#pragma once

#include <QObject>
#include <QPointer>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Models {

// The session's communications history; so far only the count of new
// communications that the Dock badge shows.
class Timeline : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int newCommsCount() const { return m_NewComms; }

    // Control face: the library reports a new count.
    void setNewCommsCount(int count) {
        m_NewComms = count;
        emit newCommsCountChanged();
    }

signals:
    void newCommsCountChanged();

private:
    int m_NewComms = 0;
};

// One entry of the communications history, an action source of the contact
// kind for the contact it was with.
class TimelineEntry : public Corlen::Actions::Source {
    Q_OBJECT
public:
    explicit TimelineEntry(QObject* parent = nullptr) : Corlen::Actions::Source(parent) {
        setSourceType(ContactSource);
    }

    Corlen::Contacts::IContact* getContact() const {
        return qobject_cast<Corlen::Contacts::IContact*>(m_Contact.data());
    }
    // Control face.
    void setContact(Corlen::Contacts::IContact* contact) { m_Contact = contact; }

private:
    QPointer<QObject> m_Contact;
};

}  // namespace Models
}  // namespace Corlen
