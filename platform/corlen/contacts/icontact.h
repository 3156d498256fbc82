#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/presence/presence_data.h"

namespace Corlen {
namespace Contacts {

// One contact, an action source of the contact kind. Its properties are
// read by property type (Properties::Type).
class IContact : public Corlen::Actions::Source {
    Q_OBJECT
    Q_PROPERTY(QString name READ getDisplayName NOTIFY nameChanged)
    Q_PROPERTY(QString callUri READ getCallUri NOTIFY callUriChanged)
    Q_PROPERTY(QString jid READ getJid CONSTANT)
    Q_PROPERTY(QString callDisplayName READ getCallDisplayName NOTIFY nameChanged)
    Q_PROPERTY(Corlen::Presence::PresenceData* presence READ getPresenceData CONSTANT)
    Q_PROPERTY(bool furiganaSelected READ isFuriganaSelected CONSTANT)
    Q_PROPERTY(QString firstName READ getFirstNameText CONSTANT)
    Q_PROPERTY(QString lastName READ getSecondNameText CONSTANT)
    Q_PROPERTY(QString hiraganaFirstName READ getHiraganaFirstName CONSTANT)
    Q_PROPERTY(QString hiraganaLastName READ getHiraganaLastName CONSTANT)
public:
    explicit IContact(QObject* parent = nullptr);

    QVariant getProperty(int propertyType) const { return m_Properties.value(propertyType); }
    // The kind of entry: a contact, or one of its numbers (20 work, 21
    // mobile, 22 home, 23 extension, 49 conference).
    int getKind() const { return m_Kind; }
    // The name shown for the contact; may be empty.
    QString getDisplayName() const { return m_DisplayName; }
    // The contact's name; a temporary contact without one is named by its
    // name text.
    QString getName() const;
    // The name the user gave the contact in the list; may be empty.
    QString getListName() const { return m_ListName; }
    // How a window titles a conversation with the contact.
    QString getTitleText() const { return m_TitleText; }
    // How a call names the contact; the display name unless set.
    QString getCallDisplayName() const {
        return m_CallDisplayName.isEmpty() ? m_DisplayName : m_CallDisplayName;
    }
    // The name text a temporary contact keeps for an address; may be empty.
    QString getTemporaryName(const QString& address) const {
        return m_TemporaryNames.value(address);
    }
    void setTemporaryName(const QString& address, const QString& name) {
        m_TemporaryNames.insert(address, name);
    }
    // The contact's bare chat address.
    QString getJid() const { return m_Jid; }
    // The address the contact is called and watched at ("sip:bob@example.test").
    QString getCallUri() const { return m_CallUri; }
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
    // The contact's number among the keys of the store; 0 for a contact the
    // store does not know (the id unless a key is set).
    int getKey() const { return m_Key < 0 ? m_Id : m_Key; }
    // How an executive contact is addressed when a call is transferred to it.
    QString getExecutiveRouting() const { return m_ExecutiveRouting; }
    // The first and second name texts (given and family name); either may be
    // empty.
    QString getFirstNameText() const { return m_FirstName; }
    QString getSecondNameText() const { return m_SecondName; }
    // The names' readings in hiragana, shown while the reading aid is on.
    QString getHiraganaFirstName() const { return m_HiraganaFirstName; }
    QString getHiraganaLastName() const { return m_HiraganaLastName; }
    bool isFuriganaSelected() const { return m_FuriganaSelected; }
    bool isFavorite() const { return m_Favorite; }
    // A contact not in the user's list (a directory hit, a caller).
    bool isTemporary() const { return m_Temporary; }
    // Whether the user may add this contact to the list.
    bool canBeAdded() const { return m_CanBeAdded; }
    // The ids of the groups the contact belongs to.
    QList<int> getGroupIds() const { return m_GroupIds; }
    // The same as the contact's group attribute: a QList<int>.
    QVariant getGroupIdsAttribute() const { return QVariant::fromValue(m_GroupIds); }
    // A text attribute by number; clearing one sets it empty.
    QString getTextAttribute(int attribute) const { return m_TextAttributes.value(attribute); }
    void setTextAttribute(int attribute, const QString& text) {
        m_TextAttributes.insert(attribute, text);
    }
    // Applies directory properties (property type to value); previous holds
    // the values they replace, empty when there are none.
    void updateProperties(const QVariantMap& properties, const QVariantMap& previous);

    // Takes a directory hit's properties and attributes; false when the
    // contact refuses them (nothing is changed then).
    bool setProperties(const QMap<Corlen::Contacts::Properties::Key, QVariant>& properties,
                       const QMap<Corlen::Contacts::Attributes::Key, QVariant>& attributes,
                       bool notify);
    QMap<Corlen::Contacts::Properties::Key, QVariant> getProperties() const {
        return m_KeyedProperties;
    }
    // The search text that found the contact; empty for a contact of the list.
    QString getSearchText() const { return m_SearchText; }
    void setSearchText(const QString& text) { m_SearchText = text; }
    // Whether the contact takes part in the enterprise directory's presence.
    bool isEnterprise() const { return m_Enterprise; }
    void setEnterprise(bool enterprise) { m_Enterprise = enterprise; }

    // What the user asked of the contact, in order ("subscribe",
    // "unsubscribe", "update", "temporary true|false", "join <id>",
    // "leave <id>").
    QStringList requests() const { return m_Requests; }

    // The reading aid (furigana) the contacts' names are sorted by.
    static void initializeFuriganaSelected(const QVariant& selection);
    static void updateFuriganaSelected();

    // Control face.
    void setPropertyValue(int propertyType, const QVariant& value) {
        m_Properties.insert(propertyType, value);
    }
    void setKind(int kind) { m_Kind = kind; }
    void setDisplayName(const QString& name) {
        if (name == m_DisplayName) return;
        m_DisplayName = name;
        emit nameChanged();
    }
    void setKey(int key) { m_Key = key; }
    void setName(const QString& name) { m_Name = name; }
    void setListName(const QString& name) { m_ListName = name; }
    void setTitleText(const QString& title) { m_TitleText = title; }
    void setCallDisplayName(const QString& name) {
        m_CallDisplayName = name;
        emit nameChanged();
    }
    void setJid(const QString& jid) { m_Jid = jid; }
    void setCallUri(const QString& uri) {
        if (uri == m_CallUri) return;
        m_CallUri = uri;
        emit callUriChanged();
    }
    void setId(int id) { m_Id = id; }
    void setSearchResult(bool searchResult) { m_SearchResult = searchResult; }
    void setPresenceData(Corlen::Presence::PresenceData* presence) { m_PresenceData = presence; }
    void setAdHoc(bool adHoc) { m_AdHoc = adHoc; }
    void setIdentityKey(const QString& key) { m_IdentityKey = key; }
    void setExecutiveRouting(const QString& routing) { m_ExecutiveRouting = routing; }
    void setFirstNameText(const QString& name) { m_FirstName = name; }
    void setSecondNameText(const QString& name) { m_SecondName = name; }
    void setFavorite(bool favorite) { m_Favorite = favorite; }
    void setHiraganaNames(const QString& first, const QString& last) {
        m_HiraganaFirstName = first;
        m_HiraganaLastName = last;
    }
    void setFuriganaSelected(bool selected) { m_FuriganaSelected = selected; }
    // The core's setter, recorded: accepting a presence request clears it.
    void setTemporary(bool temporary) {
        m_Requests << QStringLiteral("temporary %1").arg(QLatin1String(temporary ? "true" : "false"));
        m_Temporary = temporary;
    }
    void setCanBeAdded(bool canBeAdded) { m_CanBeAdded = canBeAdded; }
    // The next setProperties() call is refused.
    void refuseProperties(bool refuse) { m_RefuseProperties = refuse; }
    void setGroupIds(const QList<int>& ids);
    static QVariant furiganaSelection();
    static int furiganaInitializeCount();
    static int furiganaUpdateCount();

public slots:
    void subscribe() { m_Requests << QStringLiteral("subscribe"); }
    // Makes a contact of the user's list of it (the core's refresh).
    void update() { m_Requests << QStringLiteral("update"); }
    void unsubscribe() { m_Requests << QStringLiteral("unsubscribe"); }
    void joinGroup(int groupId);
    void leaveGroup(int groupId);

signals:
    void groupIdsChanged();
    void nameChanged();
    void callUriChanged();

private:
    QHash<int, QVariant> m_Properties;
    int m_Kind = 0;
    QString m_DisplayName;
    QString m_Name;
    QString m_ListName;
    QString m_TitleText;
    QString m_CallDisplayName;
    QHash<QString, QString> m_TemporaryNames;
    QString m_Jid;
    QString m_CallUri;
    int m_Id = 0;
    bool m_SearchResult = false;
    QPointer<Corlen::Presence::PresenceData> m_PresenceData;
    bool m_AdHoc = false;
    QString m_IdentityKey;
    QString m_ExecutiveRouting;
    QString m_FirstName;
    QString m_SecondName;
    QString m_HiraganaFirstName;
    QString m_HiraganaLastName;
    bool m_FuriganaSelected = false;
    bool m_Favorite = false;
    bool m_Temporary = false;
    bool m_CanBeAdded = false;
    QList<int> m_GroupIds;
    QHash<int, QString> m_TextAttributes;
    QStringList m_Requests;
    int m_Key = -1;
    QMap<Corlen::Contacts::Properties::Key, QVariant> m_KeyedProperties;
    bool m_RefuseProperties = false;
    QString m_SearchText;
    bool m_Enterprise = true;
};

}  // namespace Contacts
}  // namespace Corlen
