#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/presence/presence_data.h"

namespace Corlen {
namespace Contacts {

// One contact, an action source of the contact kind. Its properties are
// read by property type (Properties::Type).
class IContact : public Corlen::Actions::Source {
    Q_OBJECT
public:
    explicit IContact(QObject* parent = nullptr);

    QVariant getProperty(int propertyType) const { return m_Properties.value(propertyType); }
    // The kind of entry: a contact, or one of its numbers (20 work, 21
    // mobile, 22 home, 23 extension, 49 conference).
    int getKind() const { return m_Kind; }
    // The name shown for the contact; may be empty.
    QString getDisplayName() const { return m_DisplayName; }
    // The contact's bare chat address.
    QString getJid() const { return m_Jid; }
    // The contact's number in the store; 0 for a contact without one.
    int getId() const { return m_Id; }
    // The contact's presence record; null when none is known.
    Corlen::Presence::PresenceData* getPresenceData() const { return m_PresenceData; }
    // Whether the contact is a hit of a directory search, not of the list.
    bool isSearchResult() const { return m_SearchResult; }
    // A contact made for one conversation, not kept in the list.
    bool isAdHoc() const { return m_AdHoc; }
    // The text that names the contact to the session's transfer queries.
    QString getIdentityKey() const { return m_IdentityKey; }
    // How an executive contact is addressed when a call is transferred to it.
    QString getExecutiveRouting() const { return m_ExecutiveRouting; }

    // The reading aid (furigana) the contacts' names are sorted by.
    static void initializeFuriganaSelected(const QVariant& selection);
    static void updateFuriganaSelected();

    // Control face.
    void setPropertyValue(int propertyType, const QVariant& value) {
        m_Properties.insert(propertyType, value);
    }
    void setKind(int kind) { m_Kind = kind; }
    void setDisplayName(const QString& name) { m_DisplayName = name; }
    void setJid(const QString& jid) { m_Jid = jid; }
    void setId(int id) { m_Id = id; }
    void setSearchResult(bool searchResult) { m_SearchResult = searchResult; }
    void setPresenceData(Corlen::Presence::PresenceData* presence) { m_PresenceData = presence; }
    void setAdHoc(bool adHoc) { m_AdHoc = adHoc; }
    void setIdentityKey(const QString& key) { m_IdentityKey = key; }
    void setExecutiveRouting(const QString& routing) { m_ExecutiveRouting = routing; }
    static QVariant furiganaSelection();
    static int furiganaInitializeCount();
    static int furiganaUpdateCount();

private:
    QHash<int, QVariant> m_Properties;
    int m_Kind = 0;
    QString m_DisplayName;
    QString m_Jid;
    int m_Id = 0;
    bool m_SearchResult = false;
    QPointer<Corlen::Presence::PresenceData> m_PresenceData;
    bool m_AdHoc = false;
    QString m_IdentityKey;
    QString m_ExecutiveRouting;
};

}  // namespace Contacts
}  // namespace Corlen
