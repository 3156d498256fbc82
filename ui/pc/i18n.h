#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The languages the user interface is offered in.
class I18N {
public:
    // Fills the table from ":/languages.json" with the supported codes.
    static void initializeLanguagesMap();
    // Code to the language's own name, in code order.
    static const QMap<QString, QString>& availableLanguages();

    // The system's preferred user-interface language as a locale name
    // (language and country joined by an underscore).
    static QString systemLocaleName();
    // Qt caches the system locale per process; tests give the preferred
    // languages through this instead. An empty function restores the system.
    static void setPreferredLanguagesSource(std::function<QStringList()> source);

    // Whether a translator loads the catalogue from the folder, itself or
    // by Qt's fallback ("ui_fr_CA" from "ui_fr").
    static bool translationLoads(const QString& fileName, const QString& folder);
};
