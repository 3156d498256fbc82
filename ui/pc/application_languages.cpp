#include <QTranslator>

#include "ovra/core/log.h"
#include "platform/corlen/settings.h"
#include "ui/pc/application.h"
#include "ui/pc/i18n.h"

OVRA_LOG_SOURCE("ui/pc/application")

namespace {
constexpr char kActiveLanguage[] = "settings/language/active";
const QString kTranslations = QStringLiteral(":/translations");
}  // namespace

void Application::chooseLanguage() {
    const QString systemLocale = I18N::systemLocaleName();
    OVRA_INFO << "systemLocale: " << systemLocale;

    Corlen::Settings settings(Corlen::Settings::Application);
    const QString active = settings.value(QLatin1String(kActiveLanguage)).toString();
    QString language = QStringLiteral("en");
    for (const QString& candidate : {active, systemLocale, systemLocale.left(2)}) {
        if (I18N::availableLanguages().contains(candidate)) {
            language = candidate;
            break;
        }
    }
    OVRA_INFO << "language: " << language;
    if (language != active || !settings.contains(QLatin1String(kActiveLanguage)))
        settings.setValue(QLatin1String(kActiveLanguage), language);

    setTranslator(Utils::TranslatorUi, QStringLiteral("ui_") + language, kTranslations);
    setTranslator(Utils::TranslatorQt, QStringLiteral("qt_") + language, kTranslations);
    setTranslator(Utils::TranslatorCustom, QStringLiteral("ui_custom_") + language, kTranslations);
}

void Application::setTranslator(Utils::TranslatorType kind, const QString& fileName,
                                 const QString& folder) {
    QTranslator* translator = m_Translators.value(kind);
    const bool exists = I18N::translationLoads(fileName, folder);
    if (kind == Utils::TranslatorCustom && !translator && !exists) return;

    const bool created = !translator;
    if (created) {
        translator = new QTranslator(this);
        m_Translators.insert(kind, translator);
    }
    if (!translator->load(fileName, folder))
        OVRA_WARN << "Failed to load translation file " << fileName;
    if (created) installTranslator(translator);
}
