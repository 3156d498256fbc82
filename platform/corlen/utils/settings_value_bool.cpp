#include "platform/corlen/utils/settings_value_bool.h"

namespace Corlen {
namespace Utils {

SettingsValueBool::SettingsValueBool(Corlen::Settings::SettingsType type, const QString& key,
                                     const QVariant& value, QObject* parent)
    : QObject(parent), m_Type(type), m_Key(key), m_Default(value.toBool()) {
    m_Value = Settings(m_Type).value(m_Key, m_Default).toBool();
    connect(Settings::getNotifier(), &SettingsNotifier::settingsChanged, this,
            &SettingsValueBool::onSettingsChanged);
}

void SettingsValueBool::setValue(bool value) {
    if (value == m_Value && Settings(m_Type).contains(m_Key)) return;
    Settings(m_Type).setValue(m_Key, value);
}

void SettingsValueBool::onSettingsChanged(Corlen::Settings::SettingsType type, QString key,
                                          QVariant value) {
    if (type != m_Type || key != m_Key) return;
    const bool stored = value.isValid() ? value.toBool() : m_Default;
    if (stored == m_Value) return;
    m_Value = stored;
    emit valueChanged(m_Value);
}

}  // namespace Utils
}  // namespace Corlen
