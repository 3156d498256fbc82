/*
 * Checks that the credentials dialog answers through its credentialsProvided signal once for each
 * way of leaving it tried here. The fixture shows a prefilled dialog with a spy attached before
 * each test, so a test acts on the widgets and then reads the recorded arguments, the user name
 * first and the password second.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "tests/support/gui_application.h"
#include "ui/pc/Dialogs/simple_credentials_dialog.h"

namespace {

using Dialogs::SimpleCredentialsDialog;

class CredentialsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        m_Dialog = new SimpleCredentialsDialog(QStringLiteral("HTTP Connectivity"),
                                               QStringLiteral("Proxy"), QStringLiteral("ann"),
                                               QStringLiteral("pw"));
        m_Spy = std::make_unique<QSignalSpy>(m_Dialog,
                                             SIGNAL(credentialsProvided(QString, QString)));
        m_Dialog->show();
    }
    void TearDown() override {
        // topLevelWidgets() returns a list of its own, so deleting widgets does not disturb the
        // loop. It also removes the extra dialog that the two-round test leaves behind.
        for (QWidget* widget : QApplication::topLevelWidgets()) delete widget;
    }

    QTemporaryDir m_Dir;
    SimpleCredentialsDialog* m_Dialog = nullptr;
    std::unique_ptr<QSignalSpy> m_Spy;
};

TEST_F(CredentialsDialogTest, OkHandsOverTheFieldsOnce) {
    EXPECT_EQ(m_Dialog->windowTitle(), QStringLiteral("HTTP Connectivity"));
    EXPECT_EQ(m_Dialog->getUsername(), QStringLiteral("ann"));
    EXPECT_EQ(m_Dialog->passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(m_Dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    m_Dialog->passwordEdit()->setText(QStringLiteral("secret"));
    m_Dialog->okButton()->click();
    ASSERT_EQ(m_Spy->count(), 1);
    EXPECT_EQ(m_Spy->at(0).at(0).toString(), QStringLiteral("ann"));
    EXPECT_EQ(m_Spy->at(0).at(1).toString(), QStringLiteral("secret"));
}

TEST_F(CredentialsDialogTest, ReturnInThePasswordFieldActsAsOk) {
    // This emits the field's signal without a key event. The field is untouched, so the prefilled
    // "pw" is handed over.
    QMetaObject::invokeMethod(m_Dialog->passwordEdit(), "returnPressed");
    ASSERT_EQ(m_Spy->count(), 1);
    EXPECT_EQ(m_Spy->at(0).at(1).toString(), QStringLiteral("pw"));
}

TEST_F(CredentialsDialogTest, CancelOrCloseAnswerWithEmptyStrings) {
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        // The second round needs a new dialog and a new spy: the first spy already holds one
        // signal, and the count must be 1 again.
        if (!cancel) SetUp();
        if (cancel)
            m_Dialog->cancelButton()->click();
        else
            m_Dialog->close();
        ASSERT_EQ(m_Spy->count(), 1);
        EXPECT_TRUE(m_Spy->at(0).at(0).toString().isEmpty());
        EXPECT_TRUE(m_Spy->at(0).at(1).toString().isEmpty());
    }
}

}  // namespace
