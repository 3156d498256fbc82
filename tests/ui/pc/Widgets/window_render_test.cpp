// What the widget windows draw, on the suite's Xvfb.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <QXmppDataForm.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/sessions/xmpp/xmpp_sub_session.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/filled_image.h"
#include "ui/pc/Dialogs/configure_room.h"
#include "ui/pc/Dialogs/delete_room_dialog.h"
#include "ui/pc/Dialogs/location_publish.h"
#include "ui/pc/Dialogs/password_change_notification.h"
#include "ui/pc/Dialogs/team_telephony_close_dialog.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/Widgets/Conference/xmpp_password_dialog.h"
#include "ui/pc/Widgets/Notifications/notification.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/Widgets/window.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/vorq_link.h"
#include "ui/pc/Utils/vorq_url_handler.h"

namespace {

// The suite's display and a settings folder of the test's own.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::UseSuiteDisplay());
        TestSupport::EnsureGuiApplication();
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
    }
    QTemporaryDir m_Dir;
};

using PondrelTest::isOneColour;

// Shows the window as a window of its own and checks what its grab holds.
void expectRenderedWindow(QWidget* window) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->isWindow());
    const QImage image = window->grab().toImage();
    EXPECT_EQ(image.size(), window->size() * window->devicePixelRatioF());
    EXPECT_FALSE(isOneColour(image));
}

TEST_F(RenderTest, ThePromptsConfirmationsInputAndNotificationRender) {
    const std::vector<std::function<QWidget*()>> makers = {
        [] {
            return new Widgets::Conference::XmppPasswordDialog(
                QStringLiteral("team@conference.example.org"),
                Corlen::Controllers::ChatError::WrongPassword);
        },
        [] {
            return new Dialogs::DeleteRoomDialog(QStringLiteral("dev@conference.example.org"),
                                                 QStringLiteral("Developers"));
        },
        [] { return new Dialogs::TeamTelephonyCloseDialog(false); },
        [] { return new Widgets::GroupNameInput(QString(), false); },
        [] {
            auto* notification = new Widgets::Notifications::Notification(60000);
            notification->setText(QStringLiteral("Saved to the server"));
            notification->setStyleSheet(QStringLiteral("background: #3060a0; color: white"));
            return notification;
        },
    };
    for (const auto& make : makers) {
        QWidget* window = make();
        SCOPED_TRACE(window->metaObject()->className());
        expectRenderedWindow(window);
        delete window;
    }
}

TEST_F(RenderTest, ANotificationIsAFramelessTranslucentWindowOnTop) {
    auto* notification = new Widgets::Notifications::Notification(60000);
    notification->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notification));
    ASSERT_NE(notification->windowHandle(), nullptr);
    const Qt::WindowFlags flags = notification->windowHandle()->flags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(notification->testAttribute(Qt::WA_TranslucentBackground));
    delete notification;
}

TEST_F(RenderTest, ThePasswordFormMarksAWrongOldPasswordInRed) {
    Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.path());
    Corlen::Utils::Credentials::CredentialsData data;
    data.setUsername(QStringLiteral("ann"));
    data.setPassword(QStringLiteral("old-pw"));
    Corlen::Utils::Credentials::UserCredentials credentials;
    credentials.setCredentials(Corlen::Utils::Credentials::Platform, data);
    auto* dialog = new Dialogs::PasswordChangeNotification(
        credentials, Corlen::Utils::Credentials::Platform, true, false);
    dialog->showChange();
    expectRenderedWindow(dialog);

    auto* oldPassword = dialog->findChild<QLineEdit*>(QStringLiteral("oldPassEdit"));
    oldPassword->setText(QStringLiteral("wrong"));
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))
        ->button(QDialogButtonBox::Ok)
        ->click();
    const QImage field = oldPassword->grab().toImage();
    int red = 0;
    for (int x = 0; x < field.width(); ++x)
        if (field.pixelColor(x, 0) == QColor(Qt::red)) ++red;
    EXPECT_GT(red, field.width() / 2);
    EXPECT_EQ(field.pixelColor(1, field.height() / 2), QColor(Qt::red));
    EXPECT_NE(field.pixelColor(field.width() / 2, field.height() / 2), QColor(Qt::red));
    delete dialog;
}

TEST_F(RenderTest, TheLocationDialogRendersAsItsOwnWindow) {
    auto* dialog = new Dialogs::LocationPublish;
    dialog->InitWidget();
    expectRenderedWindow(dialog);
    delete dialog;
}

TEST_F(RenderTest, TheRoomDialogShowsTheFormsRoomName) {
    QXmppDataForm::Field name(QXmppDataForm::Field::TextSingleField);
    name.setKey(QStringLiteral("muc#roomconfig_roomname"));
    name.setValue(QStringLiteral("Design Review"));
    QXmppDataForm::Field membersOnly(QXmppDataForm::Field::BooleanField);
    membersOnly.setKey(QStringLiteral("muc#roomconfig_membersonly"));
    membersOnly.setValue(true);
    QXmppDataForm form(QXmppDataForm::Form);
    form.setFields({name, membersOnly});
    auto* dialog = new Dialogs::ConfigureRoom(QStringLiteral("design@conference.localhost"), form,
                                              false, 20, {});
    dialog->updateMemberList({QStringLiteral("ann@localhost")});
    expectRenderedWindow(dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->text(),
              QStringLiteral("Design Review"));
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("editButton"))->isVisible());
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("editButton"))->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("createButton"))->isVisible());
    delete dialog;
}

TEST_F(RenderTest, APopupShowsItsContentsInsideTheSideMargins) {
    const QColor colour(0x20, 0xa0, 0x60);
    auto* contents = new QWidget;
    contents->setAutoFillBackground(true);
    QPalette palette = contents->palette();
    palette.setColor(QPalette::Window, colour);
    contents->setPalette(palette);
    contents->setMinimumSize(120, 80);

    auto* popup = new PopupWindow(QStringLiteral("Coloured"), contents, false);
    popup->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    const QImage image = popup->grab().toImage();
    ASSERT_EQ(image.size(), popup->size() * popup->devicePixelRatioF());

    const QRect inside = contents->geometry();
    EXPECT_EQ(inside.left(), 5);
    EXPECT_EQ(popup->width() - 1 - inside.right(), 5);
    const int middle = inside.center().y();
    EXPECT_EQ(image.pixelColor(inside.center()), colour);
    for (int x : {0, 4, popup->width() - 5, popup->width() - 1}) {
        SCOPED_TRACE(x);
        EXPECT_NE(image.pixelColor(x, middle), colour);
    }
    delete popup;
}

TEST_F(RenderTest, TheMainWindowsOwnMenusShowTheirEntries) {
    Corlen::Configuration::Config config;
    config.setValue(Corlen::Configuration::Config::ChatEnabled, true);
    config.setValue(Corlen::Configuration::Config::VisualVoiceMailEnabled, true);
    Utils::MenuHandler handler(nullptr, nullptr, nullptr, &config, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
    std::unique_ptr<QMenu> shown;
    QObject::connect(&handler, &Utils::MenuHandler::openMenu,
                     [&shown](QMenu* menu) { shown.reset(menu); });

    struct Expected {
        std::function<void()> open;
        QStringList texts;
        bool enabled;
    };
    const std::vector<Expected> menus{
        {[&] { handler.showHistoryMenu(); },
         {QStringLiteral("Mark All as Viewed"), QString(), QStringLiteral("Mark Chats as Viewed"),
          QStringLiteral("Mark Calls as Viewed"), QStringLiteral("Mark Voicemails as Viewed"), QString(),
          QStringLiteral("Clear History")},
         true},
        // Nothing offers Add Contact here: both entries are shown greyed.
        {[&] { handler.showAddMenu(); },
         {QStringLiteral("Add Contact"), QStringLiteral("Add Group")},
         false},
    };
    for (const Expected& expected : menus) {
        expected.open();
        ASSERT_TRUE(shown);
        shown->popup(QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
        QStringList texts;
        int bottom = -1;
        for (QAction* action : shown->actions()) {
            texts << (action->isSeparator() ? QString() : action->text());
            const QRect place = shown->actionGeometry(action);
            EXPECT_FALSE(place.isEmpty());
            EXPECT_GE(place.top(), bottom);
            bottom = place.bottom();
            if (!action->isSeparator()) {
                EXPECT_EQ(action->isEnabled(), expected.enabled);
            }
        }
        EXPECT_EQ(texts, expected.texts);
        EXPECT_FALSE(isOneColour(shown->grab().toImage()));
        shown->hide();
    }
}

// The join of a room's link that made no progress tells the user so.
TEST_F(RenderTest, AJoinThatTimesOutShowsItsMessageWithTheOwnersName) {
    using Corlen::Services::Xmpp::XmppJidValidator;
    XmppJidValidator::setRoomType(QStringLiteral("annroom"), XmppJidValidator::PersonalRoom);
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("user"), nullptr);
    auto* owner = new Corlen::Contacts::IContact(&session);
    owner->setJid(QStringLiteral("annroom"));
    owner->setDisplayName(QStringLiteral("Ann Example"));
    session.contactsManager()->addToList(owner);
    Corlen::Sessions::XmppSession xmpp(QStringLiteral("xmpp"));
    xmpp.setState(Corlen::Sessions::SubSession::Connecting);
    session.setSubSession(&xmpp);

    Utils::VorqUrlHandler handler(
        Utils::VorqLink::write({{}, QStringLiteral("annroom@conf.example.com"), {}, {}}));
    handler.setJoinTimeout(50);
    handler.initialize(&session);
    Dialogs::MessageWindow* box = nullptr;
    ASSERT_TRUE(TestSupport::spinUntil([&box] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Dialogs::MessageWindow*>(widget))
                if (found->isVisible()) box = found;
        return box != nullptr;
    }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Failed to Join Room"));
    auto* text = box->findChild<QLabel*>(QStringLiteral("messageText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), QStringLiteral("Failed to join Ann Example's room due to network "
                                           "connection issues. Please try again after the "
                                           "connection is restored"));
    auto* buttons = box->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(buttons->buttons().size(), 1);
    EXPECT_EQ(buttons->standardButton(buttons->buttons().first()), QDialogButtonBox::Ok);
    EXPECT_TRUE(buttons->buttons().first()->isVisible());
    EXPECT_TRUE(buttons->buttons().first()->isEnabled());
    const QImage image = box->grab().toImage();
    EXPECT_FALSE(isOneColour(image));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/vorq-join-failed.png")));
    delete box;
    XmppJidValidator::clearRoomTypes();
}

}  // namespace
