// The chat-room password prompt and the two confirmations.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Dialogs/delete_room_dialog.h"
#include "ui/pc/Dialogs/team_telephony_close_dialog.h"
#include "ui/pc/Widgets/Conference/xmpp_password_dialog.h"

namespace {

using PondrelTest::child;
using PondrelTest::deletedSoon;

using Corlen::Services::Xmpp::XmppJidValidator;
using Widgets::Conference::XmppPasswordDialog;
namespace ChatError = Corlen::Controllers::ChatError;

class PromptTest : public ::testing::Test {
protected:
    void SetUp() override { Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path()); }
    void TearDown() override {
        XmppJidValidator::clearRoomTypes();
        PondrelTest::deleteProgramWindows();
    }
    static QVariant stored(const char* key) {
        return Corlen::Settings(Corlen::Settings::User).value(QString::fromLatin1(key));
    }

    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
};

class RoomPasswordTest : public PromptTest {
protected:
    XmppPasswordDialog* make(ChatError::ChatRoomJoinError error = ChatError::WrongPassword) {
        auto* dialog = new XmppPasswordDialog(kRoom, error);
        m_Entered = std::make_unique<QSignalSpy>(dialog, SIGNAL(passwordEntered(QString, QString)));
        m_Canceled = std::make_unique<QSignalSpy>(dialog, SIGNAL(passwordEnterCanceled(QString)));
        dialog->show();
        return dialog;
    }
    const QString kRoom = QStringLiteral("team@conference.example.org");
    std::unique_ptr<QSignalSpy> m_Entered;
    std::unique_ptr<QSignalSpy> m_Canceled;
};

TEST_F(RoomPasswordTest, OkFollowsTheTypedTextAndReturnNeedsAPassword) {
    XmppPasswordDialog* dialog = make();
    auto* edit = child<QLineEdit>(dialog, "passwordEdit");
    auto* ok = child<QPushButton>(dialog, "okButton");
    ASSERT_TRUE(edit && ok);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_S);
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled());

    QPointer<XmppPasswordDialog> guard(dialog);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(m_Entered->count(), 0);
    EXPECT_TRUE(dialog->isVisible());

    QTest::keyClicks(edit, QStringLiteral("s3cret"));
    ok->click();
    ASSERT_EQ(m_Entered->count(), 1);
    EXPECT_EQ(m_Entered->at(0).at(0).toString(), kRoom);
    EXPECT_EQ(m_Entered->at(0).at(1).toString(), QStringLiteral("s3cret"));
    EXPECT_EQ(m_Canceled->count(), 0);
    EXPECT_TRUE(deletedSoon(guard));
    EXPECT_FALSE(m_Log.contains("s3cret"));
}

TEST_F(RoomPasswordTest, CancelReportsTheRoomAndCloses) {
    XmppPasswordDialog* dialog = make();
    QPointer<XmppPasswordDialog> guard(dialog);
    child<QPushButton>(dialog, "cancelButton")->click();
    ASSERT_EQ(m_Canceled->count(), 1);
    EXPECT_EQ(m_Canceled->at(0).at(0).toString(), kRoom);
    EXPECT_EQ(m_Entered->count(), 0);
    EXPECT_TRUE(deletedSoon(guard));
}

TEST_F(RoomPasswordTest, AGroupChatIsTitledSoAndAnyOtherRoomByItsAddress) {
    XmppJidValidator::setRoomType(QStringLiteral("team"), XmppJidValidator::GroupChat);
    EXPECT_EQ(make()->windowTitle(), QStringLiteral("Group Chat"));
    XmppJidValidator::setRoomType(QStringLiteral("team"), XmppJidValidator::PersonalRoom);
    EXPECT_EQ(make()->windowTitle(), kRoom);
    XmppJidValidator::clearRoomTypes();
    XmppPasswordDialog* plain = make();
    EXPECT_EQ(plain->windowTitle(), kRoom);
    EXPECT_EQ(plain->parentWidget(), nullptr);
    EXPECT_GE(plain->minimumWidth(), 250);
}

TEST_F(RoomPasswordTest, TheErrorLineNamesTheTwoKnownErrorsOnly) {
    const struct {
        ChatError::ChatRoomJoinError error;
        QString text;
    } cases[] = {
        {ChatError::PasswordRequired, QStringLiteral("A password is required to enter this room")},
        {ChatError::WrongPassword, QStringLiteral("Incorrect password")},
        {ChatError::MembersOnly, QString()},
        {ChatError::NoJoinError, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(child<QLabel>(make(c.error), "errorLabel")->text(), c.text);
    }
}

TEST_F(RoomPasswordTest, ALanguageChangeRetranslatesOnlyTheErrorLine) {
    XmppPasswordDialog* dialog = make();
    PondrelTest::TableTranslator german;
    german.add("Widgets::Conference::XmppPasswordDialog", "Incorrect password",
               QStringLiteral("Falsches Passwort"));
    german.add("ChatroomPassword", "Password", QStringLiteral("Passwort"));
    german.add("ChatroomPassword", "OK", QStringLiteral("Gut"));
    QCoreApplication::installTranslator(&german);
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return child<QLabel>(dialog, "errorLabel")->text() == QStringLiteral("Falsches Passwort");
    }));
    EXPECT_EQ(child<QLabel>(dialog, "label")->text(), QStringLiteral("Password"));
    EXPECT_EQ(child<QPushButton>(dialog, "okButton")->text(), QStringLiteral("OK"));
    QCoreApplication::removeTranslator(&german);
}

class RoomDeletionTest : public PromptTest {
protected:
    Dialogs::DeleteRoomDialog* make() {
        auto* dialog = new Dialogs::DeleteRoomDialog(QStringLiteral("dev@conference.example.org"),
                                                     QStringLiteral("Developers"));
        m_Accepted = std::make_unique<QSignalSpy>(dialog, SIGNAL(accepted(QString)));
        dialog->show();
        return dialog;
    }
    std::unique_ptr<QSignalSpy> m_Accepted;
};

TEST_F(RoomDeletionTest, AsksByTheNameAndReportsTheAddress) {
    Dialogs::DeleteRoomDialog* dialog = make();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("ConfirmRoomDeletion"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete Room?"));
    EXPECT_EQ(child<QLabel>(dialog, "label")->text(),
              QStringLiteral("Are you sure you want to delete Developers?"));
    auto* box = child<QCheckBox>(dialog, "alwaysAskCheckBox");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("Always ask before deleting room"));
    QPointer<Dialogs::DeleteRoomDialog> guard(dialog);
    child<QPushButton>(dialog, "yesButton")->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(m_Accepted->count(), 1);
    EXPECT_EQ(m_Accepted->at(0).at(0).toString(), QStringLiteral("dev@conference.example.org"));
    EXPECT_EQ(stored("settings/confirmations/deleteChatRoom"), QVariant(true));
    EXPECT_TRUE(deletedSoon(guard));
}

TEST_F(RoomDeletionTest, CancelStillStoresTheUncheckedBox) {
    Dialogs::DeleteRoomDialog* dialog = make();
    child<QCheckBox>(dialog, "alwaysAskCheckBox")->setChecked(false);
    child<QPushButton>(dialog, "noButton")->click();
    EXPECT_EQ(stored("settings/confirmations/deleteChatRoom"), QVariant(false));
    EXPECT_EQ(m_Accepted->count(), 0);
    EXPECT_FALSE(dialog->isVisible());
}

class TeamTelephonyCloseTest : public PromptTest {
protected:
    Dialogs::TeamTelephonyCloseDialog* make(bool onTop = false) {
        auto* dialog = new Dialogs::TeamTelephonyCloseDialog(onTop);
        m_Accepted = std::make_unique<QSignalSpy>(dialog, SIGNAL(accepted()));
        dialog->show();
        return dialog;
    }
    std::unique_ptr<QSignalSpy> m_Accepted;
};

TEST_F(TeamTelephonyCloseTest, NoStoresNothingAndYesStoresTheBox) {
    Dialogs::TeamTelephonyCloseDialog* dialog = make();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(child<QLabel>(dialog, "label")->text(),
              QStringLiteral("By closing this window, you will no longer be able to receive team "
                             "call status updates. To open the window again, go to Preferences > "
                             "Team Telephony.\n\nAre you sure you want to close the window?"));
    child<QCheckBox>(dialog, "alwaysAskCheckBox")->setChecked(false);
    child<QPushButton>(dialog, "noButton")->click();
    EXPECT_FALSE(stored("settings/closeTeamTelephonyWindow").isValid());
    EXPECT_EQ(m_Accepted->count(), 0);
    EXPECT_FALSE(dialog->isVisible());

    Dialogs::TeamTelephonyCloseDialog* second = make(true);
    EXPECT_TRUE(second->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    child<QCheckBox>(second, "alwaysAskCheckBox")->setChecked(false);
    child<QPushButton>(second, "yesButton")->click();
    EXPECT_EQ(stored("settings/closeTeamTelephonyWindow"), QVariant(false));
    EXPECT_EQ(m_Accepted->count(), 1);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(m_Log.contains("___connect3_check___ failed"));
}

TEST_F(PromptTest, ClosingAConfirmationByItsCloseControlWritesAndEmitsNothing) {
    auto* room = new Dialogs::DeleteRoomDialog(QStringLiteral("a@b"), QStringLiteral("A"));
    auto* team = new Dialogs::TeamTelephonyCloseDialog(false);
    QSignalSpy roomAccepted(room, SIGNAL(accepted(QString)));
    QSignalSpy teamAccepted(team, SIGNAL(accepted()));
    for (QWidget* dialog : {static_cast<QWidget*>(room), static_cast<QWidget*>(team)}) {
        dialog->show();
        child<QCheckBox>(dialog, "alwaysAskCheckBox")->setChecked(false);
        dialog->close();
    }
    EXPECT_EQ(roomAccepted.count() + teamAccepted.count(), 0);
    EXPECT_FALSE(stored("settings/confirmations/deleteChatRoom").isValid());
    EXPECT_FALSE(stored("settings/closeTeamTelephonyWindow").isValid());
}

}  // namespace
