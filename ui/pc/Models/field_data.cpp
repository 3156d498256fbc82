/*
 * Maps a contact-card field type to its label and group through one static table. The constructor
 * stores the type and then derives both values from it, so later getter calls only read members.
 * The label is a translated copy taken at that moment, which is why it can be refreshed separately
 * after a language change, while the group doesn't depend on the language.
 */
#include "ui/pc/Models/field_data.h"

#include <QCoreApplication>

namespace Models {
namespace {

// The type is not stored in the row: a row's position is its FieldType value. PagerField is 25, so
// its label has to be the 26th row. A new type needs its row at the same position, or all later
// labels shift.
struct FieldInfo {
    const char* label;
    int group;
};

// By field type. Groups: names 0, organisation 1, phone numbers 2, postal
// address 3, electronic addresses 4, conference access 5, web and accounts 6.
const FieldInfo kFields[] = {
    {QT_TRANSLATE_NOOP("QObject", "Display Name"), 0},
    {QT_TRANSLATE_NOOP("QObject", "First Name"), 0},
    {QT_TRANSLATE_NOOP("QObject", "Last Name"), 0},
    {QT_TRANSLATE_NOOP("QObject", "Work Phone"), 2},
    {QT_TRANSLATE_NOOP("QObject", "Work Extension"), 2},
    {QT_TRANSLATE_NOOP("QObject", "Mobile Phone"), 2},
    {QT_TRANSLATE_NOOP("QObject", "Personal Phone"), 2},
    {QT_TRANSLATE_NOOP("QObject", "Street Address"), 3},
    {QT_TRANSLATE_NOOP("QObject", "City"), 3},
    {QT_TRANSLATE_NOOP("QObject", "Postal Code"), 3},
    {QT_TRANSLATE_NOOP("QObject", "Country"), 3},
    {QT_TRANSLATE_NOOP("QObject", "Email Address"), 4},
    {QT_TRANSLATE_NOOP("QObject", "IM Address"), 4},
    {QT_TRANSLATE_NOOP("QObject", "Dial-in Number"), 5},
    {QT_TRANSLATE_NOOP("QObject", "Conference ID"), 5},
    {QT_TRANSLATE_NOOP("QObject", "Security PIN"), 5},
    {QT_TRANSLATE_NOOP("QObject", "Web Address"), 6},
    {QT_TRANSLATE_NOOP("QObject", "Collaboration Room"), 6},
    {QT_TRANSLATE_NOOP("QObject", "Title"), 1},
    {QT_TRANSLATE_NOOP("QObject", "Department"), 1},
    {QT_TRANSLATE_NOOP("QObject", "First Name (Furigana)"), 0},
    {QT_TRANSLATE_NOOP("QObject", "Last Name (Furigana)"), 0},
    {QT_TRANSLATE_NOOP("QObject", "State"), 3},
    {QT_TRANSLATE_NOOP("QObject", "Location"), 1},
    {QT_TRANSLATE_NOOP("QObject", "Yahoo ID"), 4},
    {QT_TRANSLATE_NOOP("QObject", "Pager"), 2},
    {QT_TRANSLATE_NOOP("QObject", "Vantrel ID"), 6},
    {QT_TRANSLATE_NOOP("QObject", "Group"), 1},
};

// Returns null for a type outside the table, so callers must check before reading.
const FieldInfo* infoOf(int type) {
    if (type < 0 || type >= static_cast<int>(sizeof(kFields) / sizeof(kFields[0]))) return nullptr;
    return &kFields[type];
}

}  // namespace

// Leaves the label empty although the type defaults to DisplayNameField; updateFieldName() fills
// it.
FieldData::FieldData() = default;

FieldData::FieldData(FieldType type, bool editable) : m_Editable(editable), m_FieldType(type) {
    updateFieldName();
    initFieldGroup();
}

void FieldData::updateFieldName() {
    const FieldInfo* info = infoOf(m_FieldType);
    m_FieldName = info ? QCoreApplication::translate("QObject", info->label) : QString();
}

void FieldData::initFieldGroup() {
    const FieldInfo* info = infoOf(m_FieldType);
    // An unknown type ends up in group 0, the same number the name fields use.
    m_FieldGroup = info ? info->group : 0;
}

}  // namespace Models
