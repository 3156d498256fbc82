#pragma once

#include <QMetaType>
#include <QString>

namespace Models {

// One field of the contact card: its type, translated label, group and
// whether the user may edit it. Carries no contact data.
class FieldData {
    Q_GADGET
public:
    enum FieldType {
        DisplayNameField = 0,
        FirstNameField,
        LastNameField,
        WorkPhoneField,
        ExtensionField,
        MobilePhoneField,
        PersonalPhoneField,
        StreetField,
        CityField,
        PostalCodeField,
        CountryField,
        EmailField,
        JidField,
        ConferencePhoneField,
        ConferenceIdField,
        ConferencePinField,
        WebUrlField,
        CollabRoomField,
        TitleField,
        DepartmentField,
        HiraganaFirstNameField,
        HiraganaLastNameField,
        RegionField,
        LocationField,
        YahooIdField,
        PagerField,
        VtUserIdField,
        GroupIdField,
    };
    Q_ENUM(FieldType)

    FieldData();
    FieldData(FieldType type, bool editable);

    QString getFieldName() const { return m_FieldName; }
    bool getEditable() const { return m_Editable; }
    FieldType getFieldType() const { return m_FieldType; }
    int getFieldGroup() const { return m_FieldGroup; }

    // The label again, in the current language.
    void updateFieldName();
    void initFieldGroup();

private:
    QString m_FieldName;
    bool m_Editable = false;
    FieldType m_FieldType = DisplayNameField;
    int m_FieldGroup = 0;
};

}  // namespace Models
