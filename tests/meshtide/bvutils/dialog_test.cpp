#include "meshtide/bvutils/Dialog.h"
#include "meshtide/bvutils/MessageBox.h"
#include "meshtide/bvutils/Settings.h"

#include <gtest/gtest.h>

#include <QIcon>

#include "tests/support/gui_application.h"
#include "tests/meshtide/support/temp_user_home.h"

namespace {

class DialogBases : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureGuiApplication(); }

    void setOemName(const QString& name) {
        TSettings settings;
        settings.SetValue(TSettings::ksOemName, name);
    }

    Meshtide::Test::TempUserHome home;
};

TEST_F(DialogBases, DialogTakesTheProductNameAsTitle) {
    setOemName(QStringLiteral("Brevan Meeting"));
    TDialog dialog(nullptr, Qt::WindowFlags());
    EXPECT_EQ(dialog.windowTitle(), QLatin1String("Brevan Meeting"));
    EXPECT_FALSE(dialog.isModal());
    // The logo has not been downloaded: the cache's empty icon, kept.
    EXPECT_TRUE(dialog.windowIcon().isNull());
}

TEST_F(DialogBases, DialogWithoutTheSettingHasAnEmptyTitle) {
    TDialog dialog;
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
}

TEST_F(DialogBases, DialogKeepsParentAndFlags) {
    QWidget parent;
    TDialog dialog(&parent, Qt::Tool);
    EXPECT_EQ(dialog.parentWidget(), &parent);
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
}

TEST_F(DialogBases, MessageBoxTitles) {
    setOemName(QStringLiteral("Brevan Meeting"));
    TMessageBox titled(QMessageBox::Warning, QStringLiteral("Leave?"), QStringLiteral("Sure?"),
                       QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(titled.windowTitle(), QLatin1String("Leave?"));
    EXPECT_EQ(titled.text(), QLatin1String("Sure?"));
    EXPECT_EQ(titled.icon(), QMessageBox::Warning);
    EXPECT_EQ(titled.standardButtons(), QMessageBox::Yes | QMessageBox::No);

    TMessageBox untitled(QMessageBox::Information, QString(), QStringLiteral("Hi"));
    EXPECT_EQ(untitled.windowTitle(), QLatin1String("Brevan Meeting"));
    EXPECT_TRUE(untitled.windowIcon().isNull());

    TMessageBox plain;
    EXPECT_TRUE(plain.windowTitle().isEmpty());
    EXPECT_TRUE(plain.windowIcon().isNull());
}

TEST_F(DialogBases, MessageBoxWithoutTitleOrSettingHasAnEmptyTitle) {
    TMessageBox box(QMessageBox::Critical, QString(), QStringLiteral("Failed"));
    EXPECT_TRUE(box.windowTitle().isEmpty());
}

}  // namespace
