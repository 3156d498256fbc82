#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Controllers {
namespace Search {

// The outcome of one directory synchronisation of a contact; syncDone()
// says it is complete.
class ContactSyncResult : public QObject {
    Q_OBJECT
public:
    ContactSyncResult(Corlen::Contacts::IContact* contact, QObject* parent)
        : QObject(parent), m_Contact(contact) {}

    Corlen::Contacts::IContact* getContact() const { return m_Contact; }
    bool hasMultipleMatches() const { return m_MultipleMatches; }
    // The directory's values, property type (as text) to value.
    QVariantMap getProperties() const { return m_Properties; }

    // Control face: the directory answers.
    void finish(const QVariantMap& properties, bool multipleMatches) {
        m_Properties = properties;
        m_MultipleMatches = multipleMatches;
        emit syncDone();
    }
    // Control face: the directory could not be asked.
    void fail(int code, const QString& message) { emit syncError(code, message); }

signals:
    void syncDone();
    void syncError(int code, const QString& message);

private:
    QPointer<Corlen::Contacts::IContact> m_Contact;
    bool m_MultipleMatches = false;
    QVariantMap m_Properties;
};

// The directory search of the session.
class SearchController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the directory can synchronise contacts.
    bool isContactSyncAvailable() const { return m_ContactSyncAvailable; }

    // Starts looking the contact up in the directory, by the keys named in
    // terms (all when empty); the result belongs to the controller. Null
    // while the directory refuses (a control-face setting).
    ContactSyncResult* syncContact(Corlen::Contacts::IContact* contact, const QStringList& terms) {
        m_Terms << terms;
        if (m_Refusing) return nullptr;
        auto* result = new ContactSyncResult(contact, this);
        m_Results << result;
        return result;
    }

    // Control face.
    void setContactSyncAvailable(bool available) { m_ContactSyncAvailable = available; }
    void setRefusingSync(bool refusing) { m_Refusing = refusing; }
    // The terms of each synchronisation asked for, in order.
    QList<QStringList> syncTerms() const { return m_Terms; }

    // Control face: the synchronisations started, in order.
    QList<ContactSyncResult*> results() const {
        QList<ContactSyncResult*> live;
        for (const auto& result : m_Results)
            if (result) live << result.data();
        return live;
    }

private:
    QList<QPointer<ContactSyncResult>> m_Results;
    QList<QStringList> m_Terms;
    bool m_ContactSyncAvailable = true;
    bool m_Refusing = false;
};

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
