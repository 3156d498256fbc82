#include "platform/corlen/contact_list/icontact.h"

namespace Corlen {
namespace Contacts {
namespace {

QVariant gSelection;

// Each field key and the contact property that holds its value.
const struct {
    Properties::Key key;
    const char* property;
} kFieldProperties[] = {
    {Properties::DisplayNameKey, "displayName"},
    {Properties::FirstNameKey, "firstName"},
    {Properties::LastNameKey, "lastName"},
    {Properties::HiraganaFirstNameKey, "hiraganaFirstName"},
    {Properties::HiraganaLastNameKey, "hiraganaLastName"},
    {Properties::WorkPhoneKey, "workPhone"},
    {Properties::ExtensionKey, "extensionNumber"},
    {Properties::MobilePhoneKey, "mobilePhone"},
    {Properties::PersonalPhoneKey, "homePhone"},
    {Properties::ConferenceNumberKey, "conferenceNumber"},
    {Properties::EmailKey, "email"},
    {Properties::ImAddressKey, "jid"},
    {Properties::StreetKey, "street"},
    {Properties::CityKey, "city"},
    {Properties::PostalCodeKey, "postalCode"},
    {Properties::CountryKey, "country"},
    {Properties::ConferencePin1Key, "conferencePin1"},
    {Properties::ConferencePin2Key, "conferencePin2"},
    {Properties::WebAddressKey, "webAddress"},
    {Properties::CollabRoomKey, "meshtideRoomID"},
    {Properties::TitleKey, "title"},
    {Properties::DepartmentKey, "department"},
    {Properties::RegionKey, "region"},
    {Properties::LocationKey, "location"},
    {Properties::YahooIdKey, "yahooID"},
    {Properties::PagerKey, "pager"},
    {Properties::VtUserIdKey, "vtUserID"},
    {Properties::GroupIdKey, "groupID"},
};

const char* fieldProperty(Properties::Key key) {
    for (const auto& field : kFieldProperties)
        if (field.key == key) return field.property;
    return nullptr;
}

}  // namespace

IContact::IContact(QObject* parent) : Corlen::Actions::Source(parent) {
    setSourceType(ContactSource);
}

void IContact::initializeFuriganaSelected(const QVariant& selection) {
    gSelection = selection;
}

QList<const char*> IContact::fieldPropertyNames() {
    QList<const char*> names;
    for (const auto& field : kFieldProperties) names << field.property;
    return names;
}

QVariant IContact::furiganaSelection() { return gSelection; }

void IContact::updateProperties(const QVariantMap& properties, const QVariantMap&) {
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        m_Properties.insert(it.key().toInt(), it.value());
}

PropertyMap IContact::getProperties(const QList<Properties::Key>& keys) const {
    PropertyMap values;
    for (const auto& field : kFieldProperties) {
        if (!keys.isEmpty() && !keys.contains(field.key)) continue;
        const QString value = property(field.property).toString();
        if (!keys.isEmpty() || !value.isEmpty()) values.insert(field.key, value);
    }
    return values;
}

void IContact::setProperties(const PropertyMap& properties, const QVariantMap&) {
    applyFields(properties);
}

void IContact::applyFields(const PropertyMap& properties) {
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        if (const char* name = fieldProperty(it.key())) setProperty(name, it.value().toString());
}

void IContact::setGroupIds(const QList<int>& ids) {
    if (ids == m_GroupIds) return;
    m_GroupIds = ids;
    emit groupIdsChanged();
}

void IContact::joinGroup(int groupId) {
    if (!m_GroupIds.contains(groupId)) setGroupIds(m_GroupIds + QList<int>{groupId});
}

void IContact::leaveGroup(int groupId) {
    QList<int> ids = m_GroupIds;
    if (ids.removeAll(groupId)) setGroupIds(ids);
}

QString IContact::getName() const {
    if (!m_Name.isEmpty() || !m_Temporary) return m_Name;
    for (const QString& name : m_TemporaryNames)
        if (!name.isEmpty()) return name;
    return QString();
}

bool IContact::setProperties(const QMap<Properties::Key, QVariant>& properties,
                             const QMap<Attributes::Key, QVariant>&, bool) {
    m_KeyedProperties = properties;
    // A directory hit shows its fields on the card like any contact's; one
    // without a display name of its own is shown by its names.
    applyFields(properties);
    if (!properties.contains(Properties::DisplayNameKey) && getDisplayName().isEmpty())
        setDisplayName(QStringList{properties.value(Properties::FirstNameKey).toString(),
                                   properties.value(Properties::LastNameKey).toString()}
                           .join(QLatin1Char(' '))
                           .trimmed());
    return true;
}

}  // namespace Contacts
}  // namespace Corlen
