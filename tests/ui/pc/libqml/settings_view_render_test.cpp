// The preferences view with one item of every drawn type, on the suite's
// Xvfb; saved to the build's artifacts for a look, never compared.
#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/scripted_pages.h"
#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/i18n.h"

static void addTranslations() { Q_INIT_RESOURCE(translations); }

namespace {

using namespace Utils::Settings;
using Type = SettingsItemType;
using Id = SettingsItemTextId;
using Provider = PondrelTest::ScriptedPageContentProvider;
using PondrelTest::findItem;

// Every visible, non-empty item below from that has the property.
QList<QQuickItem*> withProperty(QQuickItem* from, const char* property) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : from->childItems()) {
        if (child->metaObject()->indexOfProperty(property) >= 0 && child->isVisible() &&
            child->width() > 0 && child->height() > 0)
            found << child;
        found += withProperty(child, property);
    }
    return found;
}

QStringList propertyTexts(QQuickItem* from, const char* property) {
    QStringList texts;
    for (QQuickItem* item : withProperty(from, property))
        texts << item->property(property).toString();
    return texts;
}

// The Language section holds one item of every drawn type, each described
// by its type's name; the disabled switch comes second.
QList<Provider::Item*> everyControl(Provider& provider, SettingsSectionType::Value section,
                                    QObject* parent) {
    if (section != SettingsSectionType::Language) return {};
    QList<Provider::Item*> items;
    auto add = [&](Type::Value type, Id::Value id) {
        auto* item = new Provider::Item(type, &provider, id, parent);
        items << item;
        return item;
    };
    add(Type::Switch, Id::SignInAutomatically)->setOn(true);
    Provider::Item* disabled = add(Type::Switch, Id::RememberPassword);
    disabled->setObjectName(QStringLiteral("disabledSwitch"));
    disabled->setEnabled(false);
    add(Type::Checkbox, Id::AskBeforeDeletingContact)->setOn(true);
    add(Type::DropDown, Id::Languages);
    add(Type::InputField, Id::CurrentPassword);
    add(Type::Button, Id::UpdatePassword);
    add(Type::ButtonSecondary, Id::ForgotPassword);
    add(Type::Label, Id::AskBeforeHoldingCall);
    add(Type::Link, Id::AskBeforeEndingCommunication);
    add(Type::LevelIndicator, Id::InputLevelIndicator)->setLevel(20000);
    add(Type::NumberOfRingsDropDown, Id::NumberOfRingsBeforeGreeting);
    add(Type::SelectableLabel, Id::DeviceId);
    Provider::Item* password = add(Type::PasswordInputField, Id::NewPassword);
    password->setErrorTextId(Id::NewPasswordEmpty);
    return items;
}

TEST(SettingsViewRenderTest, EveryDrawnControlShowsItsTexts) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml program;
    PondrelTest::ScriptedPages pages;
    pages.setup = [](Provider& provider) {
        provider.content = everyControl;
        const Id::Value described[] = {Id::SignInAutomatically, Id::RememberPassword,
                                       Id::AskBeforeDeletingContact, Id::Languages,
                                       Id::CurrentPassword, Id::UpdatePassword, Id::ForgotPassword,
                                       Id::AskBeforeHoldingCall, Id::AskBeforeEndingCommunication,
                                       Id::InputLevelIndicator, Id::NumberOfRingsBeforeGreeting,
                                       Id::DeviceId, Id::NewPassword};
        for (Id::Value id : described) {
            const QString text = Id::enumToString(id).section('(', 1).chopped(1);
            provider.descriptions[id] = [text] { return text; };
        }
        provider.values[Id::Languages] = QStringList{"English", "Deutsch"};
        provider.texts[Id::Languages] = [] { return QStringLiteral("Deutsch"); };
        provider.texts[Id::NumberOfRingsBeforeGreeting] = [] { return QStringLiteral("3"); };
        provider.errors[Id::NewPasswordEmpty] = [] { return QStringLiteral("The password is empty"); };
    };
    SettingsModel model(nullptr);
    model.configure(nullptr);
    QTemporaryDir dir;
    auto window = PondrelTest::loadQmlText(
        dir, QStringLiteral("Preferences.qml"),
        "import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n"
        "Rectangle { width: 420; height: 760; color: 'white'\n"
        "  SettingsContainer { anchors.fill: parent; settingsModel: testModel } }\n",
        [&model](QML::Window& w) { w.setContextProperty("testModel", &model); });
    ASSERT_TRUE(window);
    window->resize(420, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QQuickItem* root = window->rootObject();

    QList<QQuickItem*> texts;
    auto drawn = [&texts](const QString& text) {
        for (QQuickItem* item : texts)
            if (item->property("text").toString() == text && item->isVisible() &&
                item->width() > 0 && item->height() > 0)
                return true;
        return false;
    };
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* from) {
        for (QQuickItem* child : from->childItems()) {
            if (child->metaObject()->indexOfProperty("text") >= 0) texts << child;
            collect(child);
        }
    };
    collect(root);
    for (const char* text : {"General", "Language", "SignInAutomatically", "Deutsch",
                             "CurrentPassword", "The password is empty", "InputLevelIndicator"})
        EXPECT_TRUE(drawn(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(drawn(QString(QChar(0x25BC))));
    QQuickItem* bars = findItem(root, "levelBars");
    ASSERT_TRUE(bars);
    EXPECT_GT(bars->width(), 0);
    EXPECT_GT(bars->childItems().size(), 10);

    // The grab of the disabled switch differs from the enabled one's.
    QList<QQuickItem*> switches;
    PondrelTest::collectItems(root, QStringLiteral("switch"), &switches);
    ASSERT_GE(switches.size(), 2);
    auto grabOf = [&window](QQuickItem* item) {
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return window->grabWindow().copy(area.toAlignedRect());
    };
    const QImage enabled = grabOf(switches.at(0));
    const QImage disabled = grabOf(switches.at(1));
    EXPECT_FALSE(enabled.isNull());
    EXPECT_NE(enabled, disabled);

    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/preferences-controls.png")));
    window.reset();
    Utils::QObjectLanguageChange::Destroy();
}

TEST(SettingsViewRenderTest, GeneralPageShowsTheSignInAndPasswordChange) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml program;
    addTranslations();
    I18N::initializeLanguagesMap();
    QTemporaryDir dir;
    for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
        Corlen::Settings::setPath(scope, dir.path());
    const QString savedForgotUrl = Corlen::Settings::KForgotPasswordUrl;
    Corlen::Settings::KForgotPasswordUrl = QStringLiteral("https://help.example/forgot");

    Ovra::Crypto::Blowfish cipher;
    ASSERT_TRUE(cipher.Initialize(Ovra::Bytes(QByteArray(56, 'k').constData()),
                                  Ovra::Crypto::Blowfish::CFB));
    Corlen::Utils::Credentials::CredentialsManager credentials(dir.filePath("c.db"),
                                                               dir.filePath("c.dat"), &cipher);
    Corlen::Configuration::Config config;
    config.setValue(Corlen::Configuration::Config::PasswordChangeEnabled, true);
    Corlen::Sessions::SessionManagerBase manager(QStringLiteral("ann"), &config);
    manager.setCredentialsManager(&credentials);
    SettingsModel model(nullptr);
    model.configure(&manager);
    SettingsPage* general = model.getPage(SettingsPageType::General);
    ASSERT_NE(general, nullptr);
    SettingsItem* update = nullptr;
    for (SettingsSection* section : general->sections())
        for (SettingsItem* item : section->items())
            if (item->getTextId() == Id::UpdatePassword) update = item;
    ASSERT_NE(update, nullptr);
    update->setOn(true);

    auto window = PondrelTest::loadQmlText(
        dir, QStringLiteral("General.qml"),
        "import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n"
        "Rectangle { width: 480; height: 760; color: 'white'\n"
        "  SettingsContainer { anchors.fill: parent; settingsModel: testModel } }\n",
        [&model](QML::Window& w) { w.setContextProperty("testModel", &model); });
    ASSERT_TRUE(window);
    window->resize(480, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QQuickItem* root = window->rootObject();
    ASSERT_TRUE(TestSupport::spinUntil([root] {
        return propertyTexts(root, "text").contains(QStringLiteral("Update password"));
    }));

    const QStringList texts = propertyTexts(root, "text");
    for (const char* text : {"Language", "Login", "Notifications", "Remember password",
                             "Sign in automatically", "Update password", "Forgot password?"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    const QStringList placeholders = propertyTexts(root, "placeholderText");
    for (const char* text : {"Current password", "New password", "Verify new password"})
        EXPECT_TRUE(placeholders.contains(QString::fromLatin1(text))) << text;

    // Remember-password is off, so sign-in is dimmed.
    QQuickItem* signIn = nullptr;
    for (QQuickItem* label : withProperty(root, "text"))
        if (label->objectName() == QLatin1String("switchLabel") &&
            label->property("text").toString() == QLatin1String("Sign in automatically"))
            signIn = label->parentItem();
    ASSERT_NE(signIn, nullptr);
    EXPECT_FALSE(signIn->isEnabled());
    EXPECT_LT(signIn->opacity(), 1.0);

    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/preferences-general.png")));
    window.reset();
    model.configure(nullptr);
    Corlen::Settings::KForgotPasswordUrl = savedForgotUrl;
    Utils::QObjectLanguageChange::Destroy();
}

}  // namespace
