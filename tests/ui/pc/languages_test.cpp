#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/application.h"
#include "ui/pc/i18n.h"

namespace {

using PondrelTest::ApplicationHolder;
using PondrelTest::ProgramEnvironment;

const char kActive[] = "settings/language/active";

QString translatedPreferences() {
    return QCoreApplication::translate("Providers::MenuActionProvider", "&Preferences...");
}

QVariant storedLanguage() {
    return Corlen::Settings(Corlen::Settings::Application).value(QLatin1String(kActive));
}

struct Choice {
    const char* system;  // the first preferred user-interface language
    const char* stored;  // nullptr: no stored choice
    const char* chosen;
};

class LanguageChoice : public ::testing::TestWithParam<Choice> {
protected:
    void TearDown() override { I18N::setPreferredLanguagesSource({}); }

    ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    ApplicationHolder m_App;
};

TEST_P(LanguageChoice, StoredThenRegionalThenLanguageThenEnglish) {
    const Choice choice = GetParam();
    const QString system = QString::fromLatin1(choice.system);
    I18N::setPreferredLanguagesSource([system]() { return QStringList{system}; });
    if (choice.stored)
        Corlen::Settings(Corlen::Settings::Application)
            .setValue(QLatin1String(kActive), QString::fromLatin1(choice.stored));

    ASSERT_TRUE(m_App->initialize());
    EXPECT_EQ(storedLanguage().toString(), QString::fromLatin1(choice.chosen));
    EXPECT_TRUE(m_Log.contains(std::string("language: ") + choice.chosen));
    EXPECT_TRUE(m_Log.contains("systemLocale: " + QLocale(system).name().toStdString()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(Choice{"fr-CA", nullptr, "fr_CA"}, Choice{"de-CH", nullptr, "de"},
                      Choice{"pt-BR", nullptr, "en"}, Choice{"de-DE", "ja", "ja"},
                      Choice{"ko-KR", "xx", "ko"}, Choice{"zh-CN", nullptr, "zh_CN"}),
    [](const ::testing::TestParamInfo<Choice>& info) {
        std::string name = std::string(info.param.system) + "_" +
                           (info.param.stored ? info.param.stored : "none");
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

class Translators : public ::testing::Test {
protected:
    void SetUp() override {
        I18N::setPreferredLanguagesSource([]() { return QStringList{QStringLiteral("de-AT")}; });
        ASSERT_TRUE(m_App->initialize());
    }
    void TearDown() override { I18N::setPreferredLanguagesSource({}); }

    int translatorCount() const { return m_App->findChildren<QTranslator*>().size(); }

    ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    ApplicationHolder m_App;
};

TEST_F(Translators, OneOfEachKindIsInstalledAndReloadedOnAChange) {
    EXPECT_EQ(storedLanguage().toString(), QStringLiteral("de"));
    EXPECT_EQ(translatedPreferences(), QStringLiteral("&Einstellungen..."));
    // The program's texts, Qt's and the customisation catalogue with the agreement.
    EXPECT_EQ(translatorCount(), 3);
    EXPECT_FALSE(m_Log.contains("Failed to load translation file"));
    EXPECT_TRUE(QCoreApplication::translate("EulaPage", "EULA").startsWith(QLatin1String("PONDREL")));

    m_App->setTranslator(Utils::TranslatorUi, QStringLiteral("ui_fr"), QStringLiteral(":/translations"));
    m_App->setTranslator(Utils::TranslatorQt, QStringLiteral("qt_fr"), QStringLiteral(":/translations"));
    m_App->setTranslator(Utils::TranslatorCustom, QStringLiteral("ui_custom_fr"), QStringLiteral(":/translations"));
    EXPECT_EQ(translatorCount(), 3);
    EXPECT_EQ(translatedPreferences(), QString::fromUtf8("&Préférences..."));
}

TEST_F(Translators, CanadianFrenchIsShownInFrenchWithTheAgreement) {
    m_Log.clear();
    m_App->setTranslator(Utils::TranslatorUi, QStringLiteral("ui_fr_CA"), QStringLiteral(":/translations"));
    m_App->setTranslator(Utils::TranslatorCustom, QStringLiteral("ui_custom_fr_CA"), QStringLiteral(":/translations"));
    EXPECT_FALSE(m_Log.contains("Failed to load translation file"));
    EXPECT_EQ(translatorCount(), 3);
    EXPECT_EQ(translatedPreferences(), QString::fromUtf8("&Préférences..."));
    EXPECT_TRUE(QCoreApplication::translate("EulaPage", "EULA").startsWith(QLatin1String("PONDREL")));
}

TEST_F(Translators, AMissingFileInstallsNothingAndIsLogged) {
    m_Log.clear();
    m_App->setTranslator(Utils::TranslatorCustom, QStringLiteral("ui_custom_xx"),
                         QStringLiteral(":/translations"));
    EXPECT_TRUE(m_Log.contains("Failed to load translation file ui_custom_xx"));
    EXPECT_EQ(translatorCount(), 3);

    m_App->setTranslator(Utils::TranslatorUi, QStringLiteral("ui_xx"), QStringLiteral(":/translations"));
    EXPECT_TRUE(m_Log.contains("Failed to load translation file ui_xx"));
    EXPECT_EQ(translatorCount(), 3);
    EXPECT_EQ(translatedPreferences(), QStringLiteral("&Preferences..."));
}

TEST(Languages, TheTableHoldsTheNineSupportedLanguagesAndTheirFiles) {
    I18N::initializeLanguagesMap();
    const QMap<QString, QString>& languages = I18N::availableLanguages();
    EXPECT_EQ(languages.keys(), (QStringList{"de", "en", "es", "fr", "fr_CA", "it", "ja", "ko", "zh_CN"}));
    EXPECT_EQ(languages.value(QStringLiteral("de")), QStringLiteral("Deutsch"));
    const QString folder = QStringLiteral(":/translations");
    for (const QString& code : languages.keys()) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(I18N::translationLoads(QStringLiteral("ui_") + code, folder));
        EXPECT_TRUE(I18N::translationLoads(QStringLiteral("ui_custom_") + code, folder));
    }
    // Canadian French is French's catalogue, by the translator's fallback.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/ui_fr_CA.qm")));
    QTranslator canadian;
    ASSERT_TRUE(canadian.load(QStringLiteral("ui_fr_CA"), folder));
    EXPECT_EQ(canadian.translate("Providers::MenuActionProvider", "&Preferences..."),
              QString::fromUtf8("&Préférences..."));
    // Qt's own catalogues come with the program, with what they depend on.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/translations/qt_de.qm")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/translations/qtbase_de.qm")));
}

}  // namespace
