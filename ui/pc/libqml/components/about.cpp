#include "ui/pc/libqml/components/about.h"

#include "build_date.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QLocale>

#include "ui/pc/Utils/windowmanager.h"

namespace QML {

About::About(bool alwaysOnTop, QWindow* parent) : Window(alwaysOnTop, true, true, parent) {
    applyTitle();
    loadQML(QStringLiteral("qrc:/windows/About/About.qml"), true);
    Utils::WindowManager::positionWindowToActiveScreen(this);
}

void About::applyTitle() { setTitle(tr("About %1").arg(QCoreApplication::applicationName())); }

QString About::getVersionInfo() const { return tr("Version: %1").arg(QStringLiteral(PONDREL_VERSION)); }

QString About::getProductName() const { return QCoreApplication::applicationName(); }

QString About::getOrganizationName() const {
    const QString name = QCoreApplication::organizationName();
    return name == QLatin1String("Kelvane") ? name + QStringLiteral(", Inc") : name;
}

int About::yearOfBuildDate(const QString& date) {
    return QLocale::c().toDate(date.simplified(), QStringLiteral("MMM d yyyy")).year();
}

int About::getBuildYear() const { return yearOfBuildDate(QStringLiteral(PONDREL_BUILD_DATE)); }

QString About::getQtVersionInfo() const {
    return tr("version %1 build %2").arg(QString::fromLatin1(qVersion()), QStringLiteral("95"));
}

bool About::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        applyTitle();
        emit versionInfoChanged();
    }
    return Window::event(event);
}

QSize About::componentMinimumSize() const { return QSize(490, 300); }

QSize About::componentMaximumSize() const { return QSize(490, 300); }

}  // namespace QML
