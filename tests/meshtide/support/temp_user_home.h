#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace Meshtide {
namespace Test {

// Points the user's home, configuration folder and native settings store at a
// fresh temporary folder for its lifetime, so tests never read or write the
// real user's settings.
class TempUserHome {
public:
    TempUserHome();
    ~TempUserHome();

    TempUserHome(const TempUserHome&) = delete;
    TempUserHome& operator=(const TempUserHome&) = delete;

    QString home() const { return m_dir.path(); }
    QString configHome() const { return m_dir.filePath(QStringLiteral(".config")); }
    // Where the native store keeps the settings of an organisation's application.
    QString settingsFile(const QString& organisation, const QString& application) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    QByteArray m_previousConfigHome;
};

}  // namespace Test
}  // namespace Meshtide
