// The login window as a new user meets it on the suite's Xvfb, on the
// program's default configuration; saved to the build's artifacts for a
// look, not compared.
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/libqml/components/about.h"
#include "ui/pc/libqml/components/loginwindow.h"

namespace {

using PondrelTest::findItem;

class LoginWindowRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        ASSERT_TRUE(m_Dir.isValid());
        Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.path());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        QCoreApplication::setApplicationName(QStringLiteral("Pondrel"));
    }
    void TearDown() override {
        delete m_Window.data();
        Corlen::Settings::KForgotPasswordUrl.clear();
    }
    QML::LoginWindow* shown() {
        delete m_Window.data();
        m_Window = new QML::LoginWindow(&m_Manager, &m_Model, nullptr);
        EXPECT_TRUE(m_Window->activate());
        m_Window->showLoginDialog(true, false);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_Window.data()));
        return m_Window;
    }
    QQuickItem* item(const char* name) const { return findItem(m_Window->rootObject(), name); }
    void type(QQuickItem* field, const QString& text) {
        ASSERT_TRUE(PondrelTest::activateWindow(m_Window));
        field->forceActiveFocus();
        for (QChar c : text) QTest::keyClick(static_cast<QWindow*>(m_Window.data()), c.toLatin1());
    }
    bool inWindow(QQuickItem* shownItem) const {
        return QRectF(0, 0, m_Window->width(), m_Window->height())
            .contains(shownItem->mapRectToScene(shownItem->boundingRect()));
    }

    QTemporaryDir m_Dir;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    Corlen::Utils::Credentials::CredentialsManager m_Manager{QString(), QString()};
    Utils::Settings::SettingsModel m_Model{nullptr};
    QPointer<QML::LoginWindow> m_Window;
};

TEST_F(LoginWindowRenderTest, ANewUserTypesAnAddressANameThenAPasswordAndNothingElse) {
    ASSERT_TRUE(Corlen::Settings::KDefaultDmUrl.isEmpty());  // the program's default
    QML::LoginWindow* window = shown();
    EXPECT_EQ(window->size(), QSize(285, 425));

    // The server field is offered, and the rest of the form waits for it.
    QQuickItem* address = item("teqaAddressField");
    EXPECT_TRUE(address->isVisible() && address->isEnabled());
    EXPECT_TRUE(inWindow(address));
    EXPECT_TRUE(address->property("text").toString().isEmpty());
    EXPECT_EQ(address->property("placeholderText").toString(),
              QStringLiteral("Enter login URL to access client"));
    QQuickItem* placeholder = item("usernamePlaceholder");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->property("text").toString(), QStringLiteral("Enter your username"));
    QQuickItem* username = item("usernameBox");
    EXPECT_TRUE(username->isVisible());
    EXPECT_FALSE(username->isEnabled());
    EXPECT_TRUE(inWindow(username));
    EXPECT_FALSE(item("passwordField")->isEnabled());
    EXPECT_FALSE(item("signInButton")->isEnabled());
    EXPECT_EQ(item("signInButton")->property("text").toString(), QStringLiteral("Sign In"));
    EXPECT_FALSE(item("rememberPasswordBox")->isEnabled());
    EXPECT_FALSE(item("autologinBox")->isEnabled());
    EXPECT_FALSE(item("forgotPasswordLink")->isVisible());

    QQuickItem* version = item("versionInfo");
    EXPECT_EQ(version->property("text").toString(), QStringLiteral("Version: " PONDREL_VERSION));
    EXPECT_TRUE(version->isVisible());
    EXPECT_TRUE(inWindow(version));
    // In the bottom row, below the form.
    EXPECT_GT(version->mapToScene(QPointF(0, 0)).y(), window->height() - 40);

    // The address of the program's own service.
    type(address, QStringLiteral("local:"));
    EXPECT_EQ(window->getTeqaAddress(), QStringLiteral("local:"));
    EXPECT_TRUE(username->isEnabled());
    type(username->property("input").value<QQuickItem*>(), QStringLiteral("alice"));
    EXPECT_EQ(window->getUsername(), QStringLiteral("alice"));
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_TRUE(item("passwordField")->isEnabled());
    EXPECT_FALSE(item("signInButton")->isEnabled());
    type(item("passwordField"), QStringLiteral("pw"));
    EXPECT_TRUE(item("signInButton")->isEnabled());
    EXPECT_TRUE(item("rememberPasswordBox")->isEnabled());
    EXPECT_FALSE(item("autologinBox")->isEnabled());  // until the password is remembered

    // A checked box shows its tick: white strokes on the box's colour.
    QQuickItem* remember = item("rememberPasswordBox");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, remember->mapToScene(QPointF(7, remember->height() / 2)).toPoint());
    ASSERT_TRUE(window->getRememberPassword());
    QQuickItem* tick = findItem(remember, "tick");
    ASSERT_TRUE(tick);
    EXPECT_TRUE(tick->isVisible());
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        const QImage box = window->grabWindow().copy(tick->mapRectToScene(tick->boundingRect()).toRect());
        int white = 0, coloured = 0;
        for (int y = 2; y < box.height() - 2; ++y)
            for (int x = 2; x < box.width() - 2; ++x) {
                const QColor c = box.pixelColor(x, y);
                if (c.red() > 240 && c.green() > 240 && c.blue() > 240) ++white;
                else if (c.red() > c.blue() + 60) ++coloured;
            }
        return white >= 6 && coloured >= 30;
    }));

    // The background is drawn across the top: blue where the page is plain.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        const QImage top = window->grabWindow().copy(0, 0, window->width(), 100);
        for (int y = 0; y < top.height(); y += 4)
            for (int x = 0; x < top.width(); x += 4) {
                const QColor c = top.pixelColor(x, y);
                if (c.blue() > c.red() + 60) return true;
            }
        return false;
    }));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/login.png")));

    // About shows the same version text.
    QPointer<QML::About> about = new QML::About(false);
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.data()));
    QQuickItem* aboutVersion = findItem(about->rootObject(), "versionInfo");
    ASSERT_TRUE(aboutVersion);
    EXPECT_EQ(aboutVersion->property("text").toString(), version->property("text").toString());
    delete about.data();
}

TEST_F(LoginWindowRenderTest, ForgotPasswordShowsOnlyWithAnAddress) {
    Corlen::Settings::KForgotPasswordUrl = QStringLiteral("https://127.0.0.1/forgot");
    shown();
    QQuickItem* link = item("forgotPasswordLink");
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->property("text").toString(), QStringLiteral("Forgot Password?"));
    EXPECT_TRUE(inWindow(link));
}

TEST_F(LoginWindowRenderTest, JapaneseAndChineseNamesAreDrawn) {
    // The install script's CJK font (fonts-wqy-microhei) covers both.
    for (QFontDatabase::WritingSystem system : {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese})
        EXPECT_FALSE(QFontDatabase().families(system).isEmpty()) << "install fonts-wqy-microhei";
    QML::LoginWindow* window = shown();
    // Names belong to an address; without one the box is greyed.
    window->setTeqaAddress(QStringLiteral("local:"));
    QQuickItem* input = item("usernameBox")->property("input").value<QQuickItem*>();
    ASSERT_TRUE(input);
    for (const char* name : {"\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e",    // Japanese
                             "\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e"}) {          // Chinese
        SCOPED_TRACE(name);
        window->setUsername(QString::fromUtf8(name));
        // Dark strokes where the name is, on the field's white.
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            const QImage field = window->grabWindow().copy(
                input->mapRectToScene(QRectF(0, 0, std::min<qreal>(input->width(), 80), input->height())).toRect());
            int dark = 0;
            for (int y = 0; y < field.height(); ++y)
                for (int x = 0; x < field.width(); ++x) dark += qGray(field.pixel(x, y)) < 120;
            return dark > 40;
        }));
    }
    EXPECT_TRUE(window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/login-cjk.png")));
}

}  // namespace
