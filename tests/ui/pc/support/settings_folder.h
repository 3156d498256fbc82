#pragma once

#include <QString>
#include <QTemporaryDir>

#include "platform/corlen/settings.h"

namespace PondrelTest {

// A folder of the case's own for every kind of the program's settings. The
// fixture's first member: made before anything that reads or writes
// settings, removed after everything that may, so that no write lands in
// the user's folder or makes a removed folder of an earlier case again.
class SettingsFolder {
public:
    SettingsFolder() {
        for (const auto type : {Corlen::Settings::User, Corlen::Settings::Application, Corlen::Settings::Proxy,
                                Corlen::Settings::ConferenceRoom})
            Corlen::Settings::setPath(type, m_Dir.path());
    }
    QString path() const { return m_Dir.path(); }

private:
    QTemporaryDir m_Dir;
};

// The program's language as the user chose it, as the program keeps it
// ("ja" makes contacts sort by their phonetic reading).
inline void chooseLanguage(const QString& code) {
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("settings/language/active"), code);
}

}  // namespace PondrelTest
