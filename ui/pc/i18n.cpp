#include "ui/pc/i18n.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTranslator>

namespace {

constexpr char kSupportedLanguages[] = "en,de,fr,it,es,ja,zh_CN,ko,fr_CA";

QMap<QString, QString>& table() {
    static QMap<QString, QString> languages;
    return languages;
}

std::function<QStringList()>& preferredLanguages() {
    static std::function<QStringList()> source;
    return source;
}

}  // namespace

void I18N::initializeLanguagesMap() {
    const QStringList supported = QString::fromLatin1(kSupportedLanguages).split(QLatin1Char(','));
    QFile file(QStringLiteral(":/languages.json"));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QVariantMap languages = QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
    for (auto it = languages.constBegin(); it != languages.constEnd(); ++it)
        if (supported.contains(it.key()))
            table().insert(it.key(), it.value().toList().value(1).toString());
}

const QMap<QString, QString>& I18N::availableLanguages() { return table(); }

QString I18N::systemLocaleName() {
    const QStringList languages =
        preferredLanguages() ? preferredLanguages()() : QLocale::system().uiLanguages();
    if (languages.isEmpty()) return QLocale::system().name();
    return QLocale(languages.first()).name();
}

void I18N::setPreferredLanguagesSource(std::function<QStringList()> source) {
    preferredLanguages() = std::move(source);
}

bool I18N::translationLoads(const QString& fileName, const QString& folder) {
    QTranslator probe;
    return probe.load(fileName, folder);
}
