#include "ui/pc/Models/contact_field_check.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "platform/corlen/utils/sip_uri_parser.h"

namespace Models {
namespace {

bool isSipAddress(const QString& text) {
    static const QRegularExpression address(QStringLiteral("^sips?:[^@\\s<>\"]+@[^@\\s<>\";]+(;[^\\s<>\"]*)?\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return address.match(text).hasMatch();
}

// A bare address: no resource, and none of the characters an address's
// local part excludes.
bool isImAddress(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral("^[^@\\s/\"&'<>:]+@[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?\\z"));
    return address.match(text).hasMatch();
}

QString tr(const char* text) { return QCoreApplication::translate("Models::ContactFieldCheck", text); }

}  // namespace

QString ContactFieldCheck::problemOf(FieldData::FieldType type, const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return QString();
    switch (type) {
        case FieldData::WorkPhoneField:
        case FieldData::ExtensionField:
        case FieldData::MobilePhoneField:
        case FieldData::PersonalPhoneField:
            if (Corlen::Utils::PhoneNumberParser::isValidPhoneNumber(text) || isSipAddress(text))
                return QString();
            return tr("%1 \"%2\" is neither a phone number nor a SIP address (sip:user@host).")
                .arg(FieldData(type, false).getFieldName(), text);
        case FieldData::JidField:
            if (isImAddress(text)) return QString();
            return tr("IM Address \"%1\" is not an address of the form user@domain.").arg(text);
        default: return QString();
    }
}

}  // namespace Models
