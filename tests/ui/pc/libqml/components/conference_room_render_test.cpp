// The appliance and log upload windows as they show on the suite's Xvfb.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contacts/contacts.h"
#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/conference_room_size_helper.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"
#include "ui/pc/libqml/components/ConferenceRoom/logs_uploader_dialog.h"

namespace {

class ConferenceRoomRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
    }

    // The texts of the visible items of that name inside the window.
    static QStringList shownTexts(QQuickWindow* window, const char* name) {
        QList<QQuickItem*> items;
        PondrelTest::collectItems(window->contentItem(), QString::fromLatin1(name), &items);
        QStringList texts;
        const QRectF inside(0, 0, window->width(), window->height());
        for (QQuickItem* item : items) {
            if (!item->isVisible() || item->width() <= 0) continue;
            if (!inside.intersects(item->mapRectToScene(item->boundingRect()))) continue;
            texts << item->property("text").toString();
        }
        return texts;
    }
    static void save(QQuickWindow* window, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1.png").arg(QLatin1String(name)));
    }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
};

TEST_F(ConferenceRoomRenderTest, TheApplianceShowsTheRoomTheTimeAndTheViewSelector) {
    Corlen::Configuration::Config config;
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("room"), &config);
    Corlen::Contacts::IContact own;
    own.setDisplayName(QStringLiteral("Board Room"));
    own.setCallUri(QStringLiteral("+1 555 0100"));
    session.contactsManager()->setOwnContact(&own);
    for (bool calendar : {false, true}) {
        SCOPED_TRACE(calendar);
        QML::ConferenceRoomAppWindow window(true, calendar);
        window.init();
        window.setSessionManager(&session);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(TestSupport::spinUntil([&] { return window.isFullScreen(); }));
        EXPECT_EQ(shownTexts(&window, "roomName"), QStringList{QStringLiteral("Board Room")});
        EXPECT_EQ(shownTexts(&window, "roomPhoneNumber"), QStringList{QStringLiteral("+1 555 0100")});
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            const QStringList time = shownTexts(&window, "timeText");
            return time.size() == 1 && !time.first().isEmpty();
        }));
        EXPECT_EQ(shownTexts(&window, "dateText").size(), 1);
        QStringList buttons{QStringLiteral("Search"), QStringLiteral("Dialpad"), QStringLiteral("About")};
        if (calendar) buttons.prepend(QStringLiteral("Calendar"));
        EXPECT_EQ(shownTexts(&window, "viewButtonText"), buttons);
        QQuickItem* first = PondrelTest::findItem(
            window.contentItem(), calendar ? "viewButton_calendar" : "viewButton_search");
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->property("checked").toBool());
        EXPECT_TRUE(shownTexts(&window, "invalidConfigurationText").isEmpty());
        save(&window, calendar ? "conference_room_calendar" : "conference_room");
    }
}

TEST_F(ConferenceRoomRenderTest, AnInvalidConfigurationAsksForTheAdministrator) {
    QML::ConferenceRoomAppWindow window(false, false);
    window.init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return shownTexts(&window, "invalidConfigurationText") ==
               QStringList{QStringLiteral("Invalid configuration. Please contact your administrator.")};
    }));
}

TEST_F(ConferenceRoomRenderTest, TheLogUploadWindowShowsItsFieldAndItsProgress) {
    QTemporaryDir scripts;
    QML::LogsUploaderDialog::setScriptFolderForTests(scripts.path());
    QFile script(scripts.filePath(QLatin1String(QML::LogsUploaderDialog::kScriptName)));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nread pw\nsleep 2\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Utils::ConferenceRoomSizeHelper sizes(nullptr, nullptr);
    QML::LogsUploaderDialog dialog(nullptr);
    dialog.init(&sizes);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.getTitle(), QStringLiteral("Upload logs"));
    EXPECT_EQ(shownTexts(&dialog, "uploadHeading"), QStringList{QStringLiteral("Upload logs")});
    QQuickItem* field = PondrelTest::findItem(dialog.contentItem(), "descriptionField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(shownTexts(&dialog, "buttonText"),
              (QStringList{QStringLiteral("Upload"), QStringLiteral("Cancel")}));
    save(&dialog, "log_upload");
    dialog.uploadLogs(QStringLiteral("no sound"));
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return shownTexts(&dialog, "uploadStatus") ==
               QStringList{QStringLiteral("Logs uploading is in progress.")};
    }));
    EXPECT_EQ(shownTexts(&dialog, "buttonText"), QStringList{QStringLiteral("Close")});
    save(&dialog, "log_upload_running");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !dialog.isProcessRunning(); }, 10000));
    QML::LogsUploaderDialog::setScriptFolderForTests(QString());
}

}  // namespace
