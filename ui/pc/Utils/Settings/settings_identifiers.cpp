#include "ui/pc/Utils/Settings/settings_identifiers.h"

namespace Utils {
namespace Settings {

QString enumValueToString(const QMetaEnum& enumeration, int value) {
    const char* key = enumeration.valueToKey(value);
    return QStringLiteral("%1::%2(%3)")
        .arg(QLatin1String(enumeration.scope()), QLatin1String(enumeration.enumName()),
             key ? QString::fromLatin1(key) : QString::number(value));
}

QString SettingsPageType::enumToString(Value value) {
    return enumValueToString(QMetaEnum::fromType<Value>(), value);
}

QString SettingsSectionType::enumToString(Value value) {
    return enumValueToString(QMetaEnum::fromType<Value>(), value);
}

QString SettingsItemType::enumToString(Value value) {
    return enumValueToString(QMetaEnum::fromType<Value>(), value);
}

QString SettingsItemTextId::enumToString(Value value) {
    return enumValueToString(QMetaEnum::fromType<Value>(), value);
}

}  // namespace Settings
}  // namespace Utils
