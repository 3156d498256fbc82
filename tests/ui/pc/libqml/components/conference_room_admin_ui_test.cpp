// The meeting room's set-up wizard offscreen: its pages and their order, the
// agreement, the languages, the calendar pages and the session behaviour.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/path.h"
#include "tests/support/recording_conference_room.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_admin_ui.h"

namespace {

using Admin = QML::ConferenceRoom::ConferenceRoomAdminUi;

class ConferenceRoomAdminTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene graph picks its backend when the first Quick window needs it, so the variable
        // has to be set before then.
        qputenv("QT_QUICK_BACKEND", "software");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        Corlen::Settings::setPath(Corlen::Settings::ConferenceRoom, m_Settings.path());
        Corlen::Utils::Path::setConfRoomAppBrandingDataPath(m_Branding.path());
    }
    void TearDown() override {
        // Tests that close the window leave a null pointer here, and deleting null does nothing.
        delete m_Window.data();
        // The branding path outlives the fixture, so it is taken back before the temporary
        // directory disappears.
        Corlen::Utils::Path::setConfRoomAppBrandingDataPath(QString());
    }
    // The window is created but not shown. m_Window is overwritten, so a test that opens a second
    // window has to delete the first one itself.
    Admin* open(const QMap<QString, QString>& languages = {{"de", "Deutsch"}, {"en", "English"}}) {
        m_Window = new Admin(&m_Calendar, languages, &m_Helper);
        return m_Window;
    }
    QQuickItem* find(const char* name) { return PondrelTest::findItem(m_Window->contentItem(), name); }
    // A new settings object is made for each read. A key that was not stored comes back as an
    // empty string, which the tests use as proof that nothing was written.
    QString setting(const char* key) {
        return Corlen::Settings(Corlen::Settings::ConferenceRoom).value(QLatin1String(key)).toString();
    }
    void writeLicence(const char* code, const QByteArray& text) {
        QDir(m_Branding.path()).mkpath(QStringLiteral("translation"));
        // For the code "de" this is translation/license_de.txt under the branding directory. The
        // file is closed, and its text flushed, when the function returns.
        QFile file(m_Branding.filePath(QStringLiteral("translation/license_%1.txt").arg(QLatin1String(code))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_Settings;
    QTemporaryDir m_Branding;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    TestSupport::RecordingCalendarManager m_Calendar;
    TestSupport::RecordingConferenceRoomHelper m_Helper;
    // Becomes null when the window is destroyed; the closing tests wait for exactly that.
    QPointer<Admin> m_Window;
};

TEST_F(ConferenceRoomAdminTest, EachOperationLeadsFromEachPageToItsNextPageOrNowhere) {
    const Admin::Page all[] = {Admin::LoginPage, Admin::EulaPage, Admin::ConnectWithCalendarPage,
                               Admin::GoogleSigninPage, Admin::CalendarSelectionPage,
                               Admin::LanguageSelectionPage, Admin::SessionBehaviorPage, Admin::ExitPage};
    // A row with the same page twice means that the operation does nothing there. Next on the exit
    // page is left out because it ends the wizard, which the following test covers.
    const struct {
        const char* operation;
        Admin::Page from;
        Admin::Page to;
    } cases[] = {
        {"nextClicked", Admin::LoginPage, Admin::LoginPage},
        {"nextClicked", Admin::EulaPage, Admin::EulaPage},
        {"nextClicked", Admin::ConnectWithCalendarPage, Admin::CalendarSelectionPage},
        {"nextClicked", Admin::GoogleSigninPage, Admin::CalendarSelectionPage},
        {"nextClicked", Admin::CalendarSelectionPage, Admin::LanguageSelectionPage},
        {"nextClicked", Admin::LanguageSelectionPage, Admin::SessionBehaviorPage},
        {"nextClicked", Admin::SessionBehaviorPage, Admin::ExitPage},
        {"previousClicked", Admin::LoginPage, Admin::LoginPage},
        {"previousClicked", Admin::EulaPage, Admin::EulaPage},
        {"previousClicked", Admin::ConnectWithCalendarPage, Admin::ConnectWithCalendarPage},
        {"previousClicked", Admin::GoogleSigninPage, Admin::GoogleSigninPage},
        {"previousClicked", Admin::CalendarSelectionPage, Admin::ConnectWithCalendarPage},
        {"previousClicked", Admin::LanguageSelectionPage, Admin::CalendarSelectionPage},
        {"previousClicked", Admin::SessionBehaviorPage, Admin::LanguageSelectionPage},
        {"previousClicked", Admin::ExitPage, Admin::SessionBehaviorPage},
    };
    Admin* window = open();
    EXPECT_EQ(window->currentPage(), Admin::LoginPage);
    QSignalSpy changes(window, &Admin::currentPageChanged);
    // Going to the starting page may itself emit currentPageChanged, so the spy is emptied
    // afterwards and counts only what the operation under test causes.
    auto from = [&](Admin::Page page) {
        window->setCurrentPage(page);
        changes.clear();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.operation << " from " << c.from);
        from(c.from);
        QMetaObject::invokeMethod(window, c.operation);
        EXPECT_EQ(window->currentPage(), c.to);
        // A move is announced once and staying put is not: next on the calendar selection gives 1,
        // next on the login page gives 0.
        EXPECT_EQ(changes.count(), c.from == c.to ? 0 : 1);
    }
    // Signing in and accepting do not depend on the current page: they lead to their target from
    // all eight, and emit nothing if the window is already there.
    for (Admin::Page page : all) {
        SCOPED_TRACE(page);
        from(page);
        window->signinClicked();
        EXPECT_EQ(window->currentPage(), Admin::EulaPage);
        EXPECT_EQ(changes.count(), page == Admin::EulaPage ? 0 : 1);
        from(page);
        window->eulaAccepted();
        EXPECT_EQ(window->currentPage(), Admin::ConnectWithCalendarPage);
        EXPECT_EQ(changes.count(), page == Admin::ConnectWithCalendarPage ? 0 : 1);
    }
    EXPECT_EQ(setting("eulaAccepted"), QStringLiteral("true"));
}

TEST_F(ConferenceRoomAdminTest, ExitFinishesTheSetUpAndClosesTheWindow) {
    Admin* window = open();
    window->show();
    window->setCurrentPage(Admin::ExitPage);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("CRSetupExitView") != nullptr; }));
    EXPECT_TRUE(find("exitText")->property("text").toString().startsWith(QStringLiteral("Set up complete.")));
    EXPECT_EQ(find("nextButton")->property("text").toString(), QStringLiteral("Exit"));
    // The spy is set up before the click because setupFinished is emitted while nextClicked runs.
    QSignalSpy finished(window, &Admin::setupFinished);
    window->nextClicked();
    EXPECT_EQ(finished.count(), 1);
    // Only the QPointer may be looked at from here on, as the local pointer dangles once the
    // window is gone.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Window.isNull(); }));
}

TEST_F(ConferenceRoomAdminTest, TheAgreementIsTheLicenceOfThePlainLanguageCodeCutAtANul) {
    // The length is given because the constructor would otherwise stop at the first NUL. The 24
    // bytes are 18 of text, the NUL, the 4 of "Rest" and the literal's own terminator; only the
    // first 18 may show.
    writeLicence("de", QByteArray("Lizenz f\xc3\xbcr R\xc3\xa4ume\0Rest", 24));
    writeLicence("en", "Licence");
    Corlen::Settings settings(Corlen::Settings::ConferenceRoom);
    // Without a language, or with one that is not a plain code such as "../../x", the English
    // licence is shown. "fr" is a plain code but has no file, so the text falls back to "EULA".
    const struct {
        const char* language;
        const char* shown;
    } cases[] = {
        {"de", "Lizenz f\xc3\xbcr R\xc3\xa4ume"}, {nullptr, "Licence"}, {"../../x", "Licence"},
        {"fr", "EULA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "(none)");
        if (c.language) settings.setValue(QStringLiteral("language"), QString::fromUtf8(c.language));
        else settings.remove(QStringLiteral("language"));
        // A new window is opened for each row after the setting has changed, so no row can see a
        // text kept from the one before.
        EXPECT_EQ(open()->eulaContent(), QString::fromUtf8(c.shown));
        delete m_Window.data();
    }
}

TEST_F(ConferenceRoomAdminTest, IAgreeWaitsForTheEndOfTheTextAndAsksAgain) {
    QByteArray text;
    // 400 lines make the text higher than its view, without which there would be no end to scroll
    // to.
    for (int i = 0; i < 400; ++i) text += "Line " + QByteArray::number(i) + "\n";
    writeLicence("en", text);
    Admin* window = open();
    window->show();
    window->signinClicked();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("eulaFlickable") != nullptr; }));
    QQuickItem* agreement = find("eulaFlickable");
    QQuickItem* agree = find("agreeButton");
    // The content height is known only after layout. Until it exceeds the view, the check for the
    // disabled button would say nothing about scrolling.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return agreement->property("contentHeight").toDouble() > agreement->height(); }));
    EXPECT_FALSE(agree->isEnabled());
    // The last scroll position is the content height less the view's height: 6000 in a view of 500
    // would give 5500.
    agreement->setProperty("contentY", agreement->property("contentHeight").toDouble() - agreement->height());
    EXPECT_TRUE(agree->isEnabled());
    // This emits the signal directly, without a mouse, so whether the button is enabled has to be
    // checked separately, as above.
    QMetaObject::invokeMethod(agree, "clicked");
    QQuickItem* overlay = find("eulaConfirmation");
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(find("eulaConfirmationText")->property("text").toString(), QStringLiteral("I agree and accept."));
    QMetaObject::invokeMethod(find("confirmCancelButton"), "clicked");
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(window->currentPage(), Admin::EulaPage);
    // Checked between the two rounds: the first click on agree and the cancel must not have stored
    // the acceptance already.
    EXPECT_TRUE(setting("eulaAccepted").isEmpty());
    QMetaObject::invokeMethod(agree, "clicked");
    QMetaObject::invokeMethod(find("confirmAgreeButton"), "clicked");
    EXPECT_EQ(window->currentPage(), Admin::ConnectWithCalendarPage);
    EXPECT_EQ(setting("eulaAccepted"), QStringLiteral("true"));
}

TEST_F(ConferenceRoomAdminTest, DeclineClosesWithoutStoringAnything) {
    Admin* window = open();
    window->show();
    window->signinClicked();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("declineButton") != nullptr; }));
    QMetaObject::invokeMethod(find("declineButton"), "clicked");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Window.isNull(); }));
    // The settings are read from their store, so this works although the window no longer exists.
    EXPECT_TRUE(setting("eulaAccepted").isEmpty());
}

TEST_F(ConferenceRoomAdminTest, LanguagesBySortedNameAndTheFirstCodeOfAName) {
    // QMap sorts by code, which puts "en" before "en_GB"; both are called English, so choosing
    // that name has to give "en".
    const QMap<QString, QString> languages{{"de", "Deutsch"}, {"en", "English"}, {"ja", "\u65e5\u672c\u8a9e"},
                                           {"ko", "\ud55c\uad6d\uc5b4"}, {"zh", "\u4e2d\u6587"},
                                           {"en_GB", "English"}, {"fr", "fran\u00e7ais"}};
    Admin* window = open(languages);
    // The names are sorted by code point and not by their codes: the name of "zh" (U+4E2D) comes
    // before that of "ja" (U+65E5), and the small f follows the capitals. A name used twice stays
    // in the list twice.
    EXPECT_EQ(window->languageNames(),
              (QStringList{"Deutsch", "English", "English", "fran\u00e7ais", "\u4e2d\u6587",
                           "\u65e5\u672c\u8a9e", "\ud55c\uad6d\uc5b4"}));
    QSignalSpy changed(window, &Admin::currentLanguageChanged);
    // An unknown name stores an empty code and leaves no current language. Deutsch comes again
    // after it to show that a valid choice still works from that state.
    const struct {
        const char* name;
        const char* code;
    } cases[] = {{"English", "en"}, {"Deutsch", "de"}, {"Klingon", ""}, {"Deutsch", "de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changed.clear();
        window->languageSelected(QString::fromUtf8(c.name));
        EXPECT_EQ(m_Helper.getValue(Corlen::ConferenceRoomHelper::Language).toString(), QString::fromUtf8(c.code));
        ASSERT_FALSE(m_Helper.valueFlags().isEmpty());
        EXPECT_FALSE(m_Helper.valueFlags().last());
        ASSERT_EQ(changed.count(), 1);
        // The signal carries the name as it was asked for, even for Klingon, where currentLanguage
        // is empty.
        EXPECT_EQ(changed.first().first().toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(window->currentLanguage(), *c.code ? QString::fromUtf8(c.name) : QString());
    }
    // Stored in the helper and not chosen through the window, so the tick below has to come from
    // the helper's value.
    m_Helper.setValue(Corlen::ConferenceRoomHelper::Language, QStringLiteral("fr"), false);
    window->show();
    window->setCurrentPage(Admin::LanguageSelectionPage);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("languageList") != nullptr; }));
    QList<QQuickItem*> rows;
    // The rows appear while events run. Each try starts with an empty list, so that the count of
    // seven comes from a single pass.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        rows.clear();
        PondrelTest::collectItems(find("languageList"), QStringLiteral("setupListRow"), &rows);
        return rows.size() == languages.size();
    }));
    QStringList checked;
    for (QQuickItem* row : rows)
        if (row->property("text").toString().startsWith(QStringLiteral("\u2713 "))) checked << row->property("text").toString();
    // Comparing the whole list also proves that no second row is ticked.
    EXPECT_EQ(checked, QStringList{QStringLiteral("\u2713 fran\u00e7ais")});
}

TEST_F(ConferenceRoomAdminTest, TheCalendarListIsFetchedOnceAndAChoiceReachesTheModel) {
    m_Calendar.calendarList()->setCalendars({QStringLiteral("Room 4.12"), QStringLiteral("Lobby")});
    // This choice is recorded as well, which is why the selections checked below begin with 1.
    m_Calendar.calendarList()->calendarSelected(1);
    Admin* window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setCurrentPage(Admin::CalendarSelectionPage);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("calendarList") != nullptr; }));
    // Opening the window and showing the page must together cause exactly one fetch.
    EXPECT_EQ(m_Calendar.calendarListFetches(), 1);
    QList<QQuickItem*> rows;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        rows.clear();
        PondrelTest::collectItems(find("calendarList"), QStringLiteral("setupListRow"), &rows);
        return rows.size() == 2;
    }));
    EXPECT_EQ(rows.at(0)->property("text").toString(), QStringLiteral("Room 4.12"));
    EXPECT_EQ(rows.at(1)->property("text").toString(), QStringLiteral("\u2713 Lobby"));
    // mouseClick takes window coordinates, so a point 10 in from the row's left edge, at half its
    // height, is mapped to the scene first.
    const QPoint first = rows.at(0)->mapToScene(QPointF(10, rows.at(0)->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_EQ(m_Calendar.calendars()->selections(), (QList<int>{1, 0}));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return rows.at(0)->property("text").toString().startsWith("\u2713"); }));
    // Key events go to the item with active focus, so the list has to have it before the keys are
    // sent.
    find("calendarList")->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Enter);
    // Down moves from row 0 to row 1 and Return chooses it; Up goes back and the keypad's Enter
    // chooses row 0. The arrows alone add no selection.
    EXPECT_EQ(m_Calendar.calendars()->selections(), (QList<int>{1, 0, 1, 0}));
}

TEST_F(ConferenceRoomAdminTest, TheSessionBehaviourSwitchesFollowTheHelperBothWays) {
    Admin* window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setCurrentPage(Admin::SessionBehaviorPage);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return find("callWithVideoSwitch") != nullptr; }));
    // Each name is used twice: as the helper's property and, with "Switch" added, as the item's
    // name, so "callWithVideo" belongs to "callWithVideoSwitch".
    for (const char* name : {"showMeetingTitle", "callWithVideo", "showLastNameFirst"}) {
        SCOPED_TRACE(name);
        QQuickItem* row = find((std::string(name) + "Switch").c_str());
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->property("checked").toBool());
        // First direction: a change in the helper has to reach the switch at once, without events
        // being run.
        m_Helper.setProperty(name, true);
        EXPECT_TRUE(row->property("checked").toBool());
        QQuickItem* track = PondrelTest::findItem(row, "switchTrack");
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          track->mapToScene(QPointF(track->width() / 2, track->height() / 2)).toPoint());
        // Second direction: a click on the middle of the track turns the helper's property off,
        // and the switch shows the same value.
        EXPECT_FALSE(m_Helper.property(name).toBool());
        EXPECT_FALSE(row->property("checked").toBool());
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          track->mapToScene(QPointF(track->width() / 2, track->height() / 2)).toPoint());
        // A second click turns it on again, so the switch still works after it has been changed
        // from both sides.
        EXPECT_TRUE(m_Helper.property(name).toBool());
    }
}

}  // namespace
