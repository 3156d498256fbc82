#pragma once

#include <QHash>
#include <QMap>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/presence/presence_data.h"

namespace Corlen {
namespace Contacts {

// Field values by key, as the card and the directory exchange them.
using PropertyMap = QMap<Properties::Key, QVariant>;

// One contact, an action source of the contact kind. Its properties are
// read by property type (Properties::Type).
class IContact : public Corlen::Actions::Source {
    Q_OBJECT
    Q_PROPERTY(QString name READ getDisplayName NOTIFY nameChanged)
    Q_PROPERTY(QString callUri READ getCallUri NOTIFY callUriChanged)
    Q_PROPERTY(QString callDisplayName READ getCallDisplayName NOTIFY nameChanged)
    Q_PROPERTY(Corlen::Presence::PresenceData* presence READ getPresenceData CONSTANT)
    Q_PROPERTY(bool furiganaSelected READ isFuriganaSelected CONSTANT)
    Q_PROPERTY(bool isTemporary READ isTemporary NOTIFY temporaryChanged)
    Q_PROPERTY(bool isSearchResult READ isSearchResult CONSTANT)
    // The field a search matched when it is not the name.
    Q_PROPERTY(QString searchHitString READ getSearchHitString NOTIFY searchHitStringChanged)
    Q_PROPERTY(bool favourite READ isFavorite WRITE setFavorite NOTIFY favouriteChanged)
    // The fields the contact card shows and edits.
    Q_PROPERTY(QString displayName READ getDisplayName WRITE setDisplayName NOTIFY nameChanged)
    Q_PROPERTY(QString jid READ getJid WRITE setJid NOTIFY jidChanged)
    Q_PROPERTY(QString firstName READ getFirstNameText WRITE setFirstNameText NOTIFY firstNameChanged)
    Q_PROPERTY(QString lastName READ getSecondNameText WRITE setSecondNameText NOTIFY lastNameChanged)
    Q_PROPERTY(QString hiraganaFirstName READ getHiraganaFirstName WRITE setHiraganaFirstName NOTIFY hiraganaFirstNameChanged)
    Q_PROPERTY(QString hiraganaLastName READ getHiraganaLastName WRITE setHiraganaLastName NOTIFY hiraganaLastNameChanged)
    Q_PROPERTY(QString workPhone READ workPhone WRITE setWorkPhone NOTIFY workPhoneChanged)
    Q_PROPERTY(QString mobilePhone READ mobilePhone WRITE setMobilePhone NOTIFY mobilePhoneChanged)
    Q_PROPERTY(QString homePhone READ homePhone WRITE setHomePhone NOTIFY homePhoneChanged)
    Q_PROPERTY(QString extensionNumber READ extensionNumber WRITE setExtensionNumber NOTIFY extensionNumberChanged)
    Q_PROPERTY(QString conferenceNumber READ conferenceNumber WRITE setConferenceNumber NOTIFY conferenceNumberChanged)
    Q_PROPERTY(QString street MEMBER m_Street NOTIFY streetChanged)
    Q_PROPERTY(QString city MEMBER m_City NOTIFY cityChanged)
    Q_PROPERTY(QString postalCode MEMBER m_PostalCode NOTIFY postalCodeChanged)
    Q_PROPERTY(QString country MEMBER m_Country NOTIFY countryChanged)
    Q_PROPERTY(QString email MEMBER m_Email NOTIFY emailChanged)
    Q_PROPERTY(QString conferencePin1 MEMBER m_ConferencePin1 NOTIFY conferencePin1Changed)
    Q_PROPERTY(QString conferencePin2 MEMBER m_ConferencePin2 NOTIFY conferencePin2Changed)
    Q_PROPERTY(QString webAddress MEMBER m_WebAddress NOTIFY webAddressChanged)
    Q_PROPERTY(QString meshtideRoomID MEMBER m_MeshtideRoomId NOTIFY meshtideRoomIDChanged)
    Q_PROPERTY(QString title MEMBER m_Title NOTIFY titleChanged)
    Q_PROPERTY(QString department MEMBER m_Department NOTIFY departmentChanged)
    Q_PROPERTY(QString region MEMBER m_Region NOTIFY regionChanged)
    Q_PROPERTY(QString location MEMBER m_Location NOTIFY locationChanged)
    Q_PROPERTY(QString yahooID MEMBER m_YahooId NOTIFY yahooIDChanged)
    Q_PROPERTY(QString pager MEMBER m_Pager NOTIFY pagerChanged)
    Q_PROPERTY(QString vtUserID MEMBER m_VtUserId NOTIFY vtUserIDChanged)
    Q_PROPERTY(QString groupID MEMBER m_GroupId NOTIFY groupIDChanged)
    // What the team-telephony window reads of a monitored contact.
    Q_PROPERTY(int id READ getId NOTIFY idChanged)
    Q_PROPERTY(BlfState blfState READ getBlfState NOTIFY blfStateChanged)
public:
    // The state of a monitored line; a line rings in BlfIncomingCall.
    enum BlfState {
        BlfOffline = 0,
        BlfAvailable = 1,
        BlfOutgoingCall = 2,
        BlfIncomingCall = 3,
        BlfBusyInCall = 4,
    };
    Q_ENUM(BlfState)

    explicit IContact(QObject* parent = nullptr);

    QVariant getProperty(int propertyType) const { return m_Properties.value(propertyType); }
    // The core's data kept on the contact under a key ("roomChatAddress",
    // "roomBridgeNumber" ...); invalid when the contact has none.
    QVariant getDataValue(const QString& key) const { return m_DataValues.value(key); }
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
    // How a window titles a conversation with the contact: the title set,
    // else the display name, the name, or (a caller known by nothing else)
    // the address.
    QString getTitleText() const {
        if (!m_TitleText.isEmpty()) return m_TitleText;
        if (!m_DisplayName.isEmpty()) return m_DisplayName;
        const QString name = getName();
        return name.isEmpty() ? m_CallUri : name;
    }
    // How a call names the contact; the display name unless set.
    // Whether the contact carries a name of its own for calls.
    bool hasCallDisplayName() const { return !m_CallDisplayName.isEmpty(); }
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
    // The address the contact is reached at for instant messages; the chat
    // address unless the contact carries another.
    QString getImAddress() const { return m_ImAddress.isEmpty() ? m_Jid : m_ImAddress; }
    // The numbers, kept by their property types.
    QString workPhone() const { return getProperty(Properties::WorkNumberProperty).toString(); }
    QString mobilePhone() const { return getProperty(Properties::MobileNumberProperty).toString(); }
    QString homePhone() const { return getProperty(Properties::PersonalNumberProperty).toString(); }
    QString extensionNumber() const { return getProperty(Properties::ExtensionProperty).toString(); }
    QString conferenceNumber() const { return getProperty(Properties::ConferenceNumberProperty).toString(); }
    void setWorkPhone(const QString& number) {
        setField(Properties::WorkNumberProperty, number, &IContact::workPhoneChanged);
    }
    void setMobilePhone(const QString& number) {
        setField(Properties::MobileNumberProperty, number, &IContact::mobilePhoneChanged);
    }
    void setHomePhone(const QString& number) {
        setField(Properties::PersonalNumberProperty, number, &IContact::homePhoneChanged);
    }
    void setExtensionNumber(const QString& number) {
        setField(Properties::ExtensionProperty, number, &IContact::extensionNumberChanged);
    }
    void setConferenceNumber(const QString& number) {
        setField(Properties::ConferenceNumberProperty, number, &IContact::conferenceNumberChanged);
    }
    // The field values by key; an empty list asks for every field that has
    // a value.
    PropertyMap getProperties(const QList<Properties::Key>& keys) const;
    // Writes the values of the keys given; the attributes are the core's
    // (none are kept here).
    void setProperties(const PropertyMap& properties, const QVariantMap& attributes);
    // Whether the holder of this object may delete it (a copy the core made,
    // not a contact of the list).
    bool isDeletable() const { return m_Deletable; }
    void setDeletable(bool deletable) { m_Deletable = deletable; }
    // The address the contact is called and watched at ("sip:bob@example.test").
    QString getCallUri() const { return m_CallUri; }
    // The contact's number in the store; 0 for a contact without one.
    int getId() const { return m_Id; }
    // The contact's presence record; null when none is known.
    Corlen::Presence::PresenceData* getPresenceData() const { return m_PresenceData; }
    // Whether the contact is a hit of a directory search, not of the list.
    bool isSearchResult() const { return m_SearchResult; }
    // Whether the contact comes from outside the user's list (a directory
    // hit or a temporary contact), so that adding it makes sense.
    bool isOutsideContact() const { return m_SearchResult || m_Temporary; }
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
    virtual bool setProperties(const QMap<Corlen::Contacts::Properties::Key, QVariant>& properties,
                               const QMap<Corlen::Contacts::Attributes::Key, QVariant>& attributes,
                               bool notify);
    QMap<Corlen::Contacts::Properties::Key, QVariant> getProperties() const {
        return m_KeyedProperties;
    }
    // A number a call action on the contact dials instead of its own, while
    // used (a team-telephony pickup).
    QString getDialString() const { return m_DialString; }
    void setDialString(const QString& dialString) { m_DialString = dialString; }
    bool isDialStringUsed() const { return m_DialStringUsed; }
    void setDialStringUsed(bool used) { m_DialStringUsed = used; }
    // The search text that found the contact; empty for a contact of the list.
    QString getSearchText() const { return m_SearchText; }
    void setSearchText(const QString& text) { m_SearchText = text; }
    // Whether the contact takes part in the enterprise directory's presence.
    bool isEnterprise() const { return m_Enterprise; }
    void setEnterprise(bool enterprise) { m_Enterprise = enterprise; }


    // The names of the contact properties that hold its fields (the card's
    // and the directory's), as getProperties() reads them.
    static QList<const char*> fieldPropertyNames();

    // The reading aid (furigana) the contacts' names are sorted by.
    static void initializeFuriganaSelected(const QVariant& selection);

    // Set by the store, the roster, the monitored lines and the windows (the
    // number a dial pad or a call names). No source gives a contact its kind
    // or an IM address of its own yet; tests set them as a directory would.
    void setPropertyValue(int propertyType, const QVariant& value) {
        m_Properties.insert(propertyType, value);
    }
    void setKind(int kind) { m_Kind = kind; }
    BlfState getBlfState() const { return m_BlfState; }
    void setBlfState(BlfState state) {
        if (state == m_BlfState) return;
        m_BlfState = state;
        emit blfStateChanged(state);
    }
    void setDataValue(const QString& key, const QVariant& value) { m_DataValues.insert(key, value); }
    void setImAddress(const QString& address) { m_ImAddress = address; }
    // The kind of the contact's call number (2: the number is not one the
    // room can be called at).
    int getCallNumberKind() const { return m_CallNumberKind; }
    void setCallNumberKind(int kind) { m_CallNumberKind = kind; }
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
        emit callDisplayNameChanged();
    }
    void setJid(const QString& jid) {
        if (jid == m_Jid) return;
        m_Jid = jid;
        emit jidChanged();
    }
    void setCallUri(const QString& uri) {
        if (uri == m_CallUri) return;
        m_CallUri = uri;
        emit callUriChanged();
    }
    void setId(int id) {
        if (id == m_Id) return;
        m_Id = id;
        emit idChanged();
    }
    void setSearchResult(bool searchResult) { m_SearchResult = searchResult; }
    QString getSearchHitString() const { return m_SearchHitString; }
    void setSearchHitString(const QString& hit) { setText(m_SearchHitString, hit, &IContact::searchHitStringChanged); }
    void setPresenceData(Corlen::Presence::PresenceData* presence) { m_PresenceData = presence; }
    void setAdHoc(bool adHoc) { m_AdHoc = adHoc; }
    void setIdentityKey(const QString& key) { m_IdentityKey = key; }
    void setExecutiveRouting(const QString& routing) { m_ExecutiveRouting = routing; }
    void setFirstNameText(const QString& name) { setText(m_FirstName, name, &IContact::firstNameChanged); }
    void setSecondNameText(const QString& name) { setText(m_SecondName, name, &IContact::lastNameChanged); }
    void setHiraganaFirstName(const QString& name) {
        setText(m_HiraganaFirstName, name, &IContact::hiraganaFirstNameChanged);
    }
    void setHiraganaLastName(const QString& name) {
        setText(m_HiraganaLastName, name, &IContact::hiraganaLastNameChanged);
    }
    void setFavorite(bool favorite) {
        if (favorite == m_Favorite) return;
        m_Favorite = favorite;
        emit favouriteChanged();
    }
    void setHiraganaNames(const QString& first, const QString& last) {
        setHiraganaFirstName(first);
        setHiraganaLastName(last);
    }
    void setFuriganaSelected(bool selected) { m_FuriganaSelected = selected; }
    // Accepting a presence request clears it.
    void setTemporary(bool temporary) {
        if (temporary == m_Temporary) return;
        m_Temporary = temporary;
        emit temporaryChanged();
    }
    void setCanBeAdded(bool canBeAdded) { m_CanBeAdded = canBeAdded; }
    void setGroupIds(const QList<int>& ids);

    // The number or address a temporary contact was made for.
    QString getNumberText() const { return m_NumberText; }
    void setNumberText(const QString& number) { m_NumberText = number; }
    // The name a caller's temporary contact takes from the call; the
    // second marks it as the name of a caller who hid the identity.
    void setCallerName(const QString& name) { setCallerNameOf(name, false); }
    void setAnonymousCallerName(const QString& name) { setCallerNameOf(name, true); }
    bool hasAnonymousCallerName() const { return m_AnonymousCallerName; }

    static QVariant furiganaSelection();

public slots:
    void subscribe() { emit subscribeRequested(); }
    // Makes a contact of the user's list of it. Nothing to do here: once
    // subscribed, the roster brings the contact into the list.
    void update() {}
    void unsubscribe() { emit unsubscribeRequested(); }
    void joinGroup(int groupId);
    void leaveGroup(int groupId);

signals:
    void groupIdsChanged();
    void idChanged();
    void nameChanged();
    void callDisplayNameChanged();
    void callUriChanged();
    void jidChanged();
    // One per field, so that a page bound to one field keeps what the user
    // typed into the others.
    void firstNameChanged();
    void lastNameChanged();
    void hiraganaFirstNameChanged();
    void hiraganaLastNameChanged();
    void workPhoneChanged();
    void mobilePhoneChanged();
    void homePhoneChanged();
    void extensionNumberChanged();
    void conferenceNumberChanged();
    void streetChanged();
    void cityChanged();
    void postalCodeChanged();
    void countryChanged();
    void emailChanged();
    void conferencePin1Changed();
    void conferencePin2Changed();
    void webAddressChanged();
    void meshtideRoomIDChanged();
    void titleChanged();
    void departmentChanged();
    void regionChanged();
    void locationChanged();
    void yahooIDChanged();
    void pagerChanged();
    void vtUserIDChanged();
    void groupIDChanged();
    void temporaryChanged();
    void favouriteChanged();
    void blfStateChanged(BlfState state);
    void searchHitStringChanged();
    // The core adds a contact to the user's list.
    void contactAdded();
    // The user shares the own presence with the contact (a presence request
    // accepted), or refuses to; the service that carries it answers.
    void subscribeRequested();
    void unsubscribeRequested();

private:
    // Writes each keyed value into the field its key names.
    void applyFields(const PropertyMap& properties);
    void setText(QString& field, const QString& text, void (IContact::*changed)()) {
        if (text == field) return;
        field = text;
        emit(this->*changed)();
    }
    void setField(int propertyType, const QString& text, void (IContact::*changed)()) {
        if (text == getProperty(propertyType).toString()) return;
        m_Properties.insert(propertyType, text);
        emit(this->*changed)();
    }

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
    QString m_SearchHitString;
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
    QString m_DialString;
    bool m_DialStringUsed = false;
    int m_Key = -1;
    QMap<Corlen::Contacts::Properties::Key, QVariant> m_KeyedProperties;
    QString m_SearchText;
    bool m_Enterprise = true;
    bool m_Deletable = false;
    int m_CallNumberKind = 0;
    QString m_Street;
    QString m_City;
    QString m_PostalCode;
    QString m_Country;
    QString m_Email;
    QString m_ConferencePin1;
    QString m_ConferencePin2;
    QString m_WebAddress;
    QString m_MeshtideRoomId;
    QString m_Title;
    QString m_Department;
    QString m_Region;
    QString m_Location;
    QString m_YahooId;
    QString m_Pager;
    QString m_VtUserId;
    QString m_GroupId;
    QString m_NumberText;
    bool m_AnonymousCallerName = false;
    QHash<QString, QVariant> m_DataValues;
    BlfState m_BlfState = BlfOffline;
    QString m_ImAddress;

    void setCallerNameOf(const QString& name, bool anonymous) {
        m_AnonymousCallerName = anonymous;
        if (name == m_Name) return;
        m_Name = name;
        emit nameChanged();
    }
};

}  // namespace Contacts
}  // namespace Corlen
