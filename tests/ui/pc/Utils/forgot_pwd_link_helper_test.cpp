#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/forgot_pwd_link_helper.h"

namespace {

class ForgotPwdLinkHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.path());
    }
    void TearDown() override { Corlen::Settings::KForgotPasswordUrl.clear(); }

    static void setLanguage(const QString& code) {
        Corlen::Settings(Corlen::Settings::Application)
            .setValue(QStringLiteral("settings/language/active"), code);
    }

    QTemporaryDir m_Dir;
};

TEST_F(ForgotPwdLinkHelperTest, KeepsTheQueryAndAddsTheLanguage) {
    Corlen::Settings::KForgotPasswordUrl = "  https://127.0.0.1/reset?realm=a&x=1 ";
    setLanguage("de");
    const QUrl url = Utils::ForgotPwdLinkHelper::getForgotPasswordLink();
    EXPECT_EQ(url, QUrl("https://127.0.0.1/reset?realm=a&x=1&lang=de"));
}

TEST_F(ForgotPwdLinkHelperTest, NoLanguageStoredAddsNone) {
    Corlen::Settings::KForgotPasswordUrl = "127.0.0.1/reset";
    const QUrl url = Utils::ForgotPwdLinkHelper::getForgotPasswordLink();
    EXPECT_EQ(url, QUrl("http://127.0.0.1/reset"));
    EXPECT_FALSE(QUrlQuery(url).hasQueryItem("lang"));
}

TEST_F(ForgotPwdLinkHelperTest, UnsetAddressGivesAnEmptyOne) {
    setLanguage("fr");
    for (const char* configured : {"", "   "}) {
        SCOPED_TRACE(configured);
        Corlen::Settings::KForgotPasswordUrl = configured;
        EXPECT_TRUE(Utils::ForgotPwdLinkHelper::getForgotPasswordLink().isEmpty());
    }
}

}  // namespace
