#include "tests/meshtide/support/temp_user_home.h"

#include <QDir>
#include <QSettings>

namespace Meshtide {
namespace Test {

namespace {

void restore(const char* name, const QByteArray& previous) {
    if (previous.isNull())
        qunsetenv(name);
    else
        qputenv(name, previous);
}

}  // namespace

TempUserHome::TempUserHome()
    : m_previousHome(qgetenv("HOME")), m_previousConfigHome(qgetenv("XDG_CONFIG_HOME")) {
    if (!qEnvironmentVariableIsSet("HOME")) m_previousHome = QByteArray();
    if (!qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) m_previousConfigHome = QByteArray();
    QDir().mkpath(configHome());
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    // QSettings reads the environment once per process; tell it directly too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome());
}

TempUserHome::~TempUserHome() {
    restore("HOME", m_previousHome);
    restore("XDG_CONFIG_HOME", m_previousConfigHome);
}

QString TempUserHome::settingsFile(const QString& organisation, const QString& application) const {
    return configHome() + QLatin1Char('/') + organisation + QLatin1Char('/') + application +
           QStringLiteral(".conf");
}

}  // namespace Test
}  // namespace Meshtide
