#pragma once

#include <QString>

#include "platform/corlen/settings.h"

namespace Utils {
namespace Settings {

// A text kept in the settings store through the program's credential
// cipher, so that whoever reads the settings file does not read the text.
class CipheredSetting {
public:
    CipheredSetting(Corlen::Settings::SettingsType scope, const QString& key);

    // Empty when absent, and when the stored value does not decrypt with
    // this installation's key.
    QString read() const;
    // False, storing nothing, while the program has no keyed cipher.
    bool write(const QString& text) const;

private:
    Corlen::Settings::SettingsType m_Scope;
    QString m_Key;
};

}  // namespace Settings
}  // namespace Utils
