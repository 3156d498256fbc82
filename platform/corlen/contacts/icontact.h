#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/corlen/actions/source.h"

namespace Corlen {
namespace Contacts {

// One contact, an action source of the contact kind. Its properties are
// read by property type (Properties::Type).
class IContact : public Corlen::Actions::Source {
    Q_OBJECT
public:
    explicit IContact(QObject* parent = nullptr);

    QVariant getProperty(int propertyType) const { return m_Properties.value(propertyType); }
    // The name shown for the contact; may be empty.
    QString getDisplayName() const { return m_DisplayName; }
    // The contact's bare chat address.
    QString getJid() const { return m_Jid; }

    // The reading aid (furigana) the contacts' names are sorted by.
    static void initializeFuriganaSelected(const QVariant& selection);
    static void updateFuriganaSelected();

    // Control face.
    void setPropertyValue(int propertyType, const QVariant& value) {
        m_Properties.insert(propertyType, value);
    }
    void setDisplayName(const QString& name) { m_DisplayName = name; }
    void setJid(const QString& jid) { m_Jid = jid; }
    static QVariant furiganaSelection();
    static int furiganaInitializeCount();
    static int furiganaUpdateCount();

private:
    QHash<int, QVariant> m_Properties;
    QString m_DisplayName;
    QString m_Jid;
};

}  // namespace Contacts
}  // namespace Corlen
