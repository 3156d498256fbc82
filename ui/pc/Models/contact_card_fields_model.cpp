#include "ui/pc/Models/contact_card_fields_model.h"

#include <QEvent>

#include "platform/corlen/configuration/config.h"
#include "ui/pc/Utils/language_change.h"

namespace Models {
namespace {

using Config = Corlen::Configuration::Config;

struct FieldAttributes {
    FieldData::FieldType type;
    Config::Attribute shown;
    Config::Attribute editable;
};

// Every field with a shown and an editable switch, in ascending type.
const FieldAttributes kConfiguredFields[] = {
    {FieldData::DisplayNameField, Config::ContactCardDisplayNameShown, Config::ContactCardDisplayNameEditable},
    {FieldData::FirstNameField, Config::ContactCardFirstNameShown, Config::ContactCardFirstNameEditable},
    {FieldData::LastNameField, Config::ContactCardLastNameShown, Config::ContactCardLastNameEditable},
    {FieldData::WorkPhoneField, Config::ContactCardWorkPhoneShown, Config::ContactCardWorkPhoneEditable},
    {FieldData::ExtensionField, Config::ContactCardExtensionShown, Config::ContactCardExtensionEditable},
    {FieldData::MobilePhoneField, Config::ContactCardMobilePhoneShown, Config::ContactCardMobilePhoneEditable},
    {FieldData::PersonalPhoneField, Config::ContactCardPersonalPhoneShown, Config::ContactCardPersonalPhoneEditable},
    {FieldData::StreetField, Config::ContactCardStreetShown, Config::ContactCardStreetEditable},
    {FieldData::CityField, Config::ContactCardCityShown, Config::ContactCardCityEditable},
    {FieldData::PostalCodeField, Config::ContactCardPostalCodeShown, Config::ContactCardPostalCodeEditable},
    {FieldData::CountryField, Config::ContactCardCountryShown, Config::ContactCardCountryEditable},
    {FieldData::EmailField, Config::ContactCardEmailShown, Config::ContactCardEmailEditable},
    {FieldData::JidField, Config::ContactCardJidShown, Config::ContactCardJidEditable},
    {FieldData::ConferencePhoneField, Config::ContactCardConferencePhoneShown, Config::ContactCardConferencePhoneEditable},
    {FieldData::ConferenceIdField, Config::ContactCardConferenceIdShown, Config::ContactCardConferenceIdEditable},
    {FieldData::ConferencePinField, Config::ContactCardConferencePinShown, Config::ContactCardConferencePinEditable},
    {FieldData::WebUrlField, Config::ContactCardWebUrlShown, Config::ContactCardWebUrlEditable},
    {FieldData::TitleField, Config::ContactCardTitleShown, Config::ContactCardTitleEditable},
    {FieldData::DepartmentField, Config::ContactCardDepartmentShown, Config::ContactCardDepartmentEditable},
    {FieldData::HiraganaFirstNameField, Config::ContactCardHiraganaFirstNameShown, Config::ContactCardHiraganaFirstNameEditable},
    {FieldData::HiraganaLastNameField, Config::ContactCardHiraganaLastNameShown, Config::ContactCardHiraganaLastNameEditable},
    {FieldData::RegionField, Config::ContactCardRegionShown, Config::ContactCardRegionEditable},
    {FieldData::LocationField, Config::ContactCardLocationShown, Config::ContactCardLocationEditable},
    {FieldData::YahooIdField, Config::ContactCardYahooIdShown, Config::ContactCardYahooIdEditable},
    {FieldData::PagerField, Config::ContactCardPagerShown, Config::ContactCardPagerEditable},
    {FieldData::GroupIdField, Config::ContactCardGroupIdShown, Config::ContactCardGroupIdEditable},
};

bool flag(const Config* config, Config::Attribute attribute) {
    return config && config->getValue(attribute).toBool();
}

}  // namespace

ContactCardFieldsModel::ContactCardFieldsModel(const Corlen::Configuration::Config* config,
                                               QObject* parent)
    : QAbstractListModel(parent) {
    for (const FieldAttributes& field : kConfiguredFields)
        if (flag(config, field.shown))
            m_Fields.append(new FieldData(field.type, flag(config, field.editable)));
    // The room and the account id are the contact's own: shown last, never
    // edited.
    if (flag(config, Config::ContactCardCollabRoomShown) &&
        flag(config, Config::WebCollaborationEnabled) &&
        !flag(config, Config::ContactCollaborationRoomsDisabled))
        m_Fields.append(new FieldData(FieldData::CollabRoomField, false));
    if (flag(config, Config::ContactCardVtUserIdShown))
        m_Fields.append(new FieldData(FieldData::VtUserIdField, false));
    Utils::QObjectLanguageChange::Subscribe(this);
}

ContactCardFieldsModel::~ContactCardFieldsModel() { qDeleteAll(m_Fields); }

int ContactCardFieldsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Fields.size();
}

QVariant ContactCardFieldsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Fields.size()) return QVariant();
    const FieldData* field = m_Fields.at(index.row());
    switch (role) {
        case FieldEditableRole: return field->getEditable();
        case FieldGroupRole: return field->getFieldGroup();
        case FieldTypeRole: return static_cast<int>(field->getFieldType());
        case FieldNameRole: return field->getFieldName();
        default: return QVariant();
    }
}

QHash<int, QByteArray> ContactCardFieldsModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(FieldEditableRole, QByteArrayLiteral("fieldEditable"));
    names.insert(FieldGroupRole, QByteArrayLiteral("fieldGroup"));
    names.insert(FieldTypeRole, QByteArrayLiteral("fieldType"));
    names.insert(FieldNameRole, QByteArrayLiteral("fieldName"));
    return names;
}

bool ContactCardFieldsModel::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && !m_Fields.isEmpty()) {
        for (FieldData* field : m_Fields) field->updateFieldName();
        emit dataChanged(index(0), index(m_Fields.size() - 1), {FieldNameRole});
    }
    return QAbstractListModel::event(event);
}

}  // namespace Models
