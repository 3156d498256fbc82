// The presence request window, the add-in window, the sharing notice and the
// contact hover card as they show on the suite's Xvfb.
#include <QPointer>
#include <QQuickItem>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/api_provider/connector_data.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/libqml/components/connector_notification.h"
#include "ui/pc/libqml/components/contact_mouse_over.h"
#include "ui/pc/libqml/components/meshtide_sharing_notification.h"
#include "ui/pc/libqml/components/presence_request_dialog.h"

namespace {

class SatelliteWindowsRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
    }

    // The texts of the visible items of that name, inside the window.
    static QStringList shownTexts(QQuickWindow* window, const char* name) {
        QList<QQuickItem*> items;
        PondrelTest::collectItems(window->contentItem(), QString::fromLatin1(name), &items);
        QStringList texts;
        const QRectF inside(0, 0, window->width(), window->height());
        for (QQuickItem* item : items) {
            if (!item->isVisible() || !item->isEnabled() || item->width() <= 0) continue;
            if (!inside.contains(item->mapRectToScene(item->boundingRect()))) continue;
            texts << item->property("text").toString();
        }
        return texts;
    }
    static bool shows(QQuickWindow* window, const char* name, const QStringList& texts) {
        return TestSupport::spinUntil([&] { return shownTexts(window, name) == texts; });
    }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
};

TEST_F(SatelliteWindowsRenderTest, TwoPresenceRequestsWithTheirNamesAndAnswers) {
    Corlen::Contacts::Contacts contacts;
    std::unique_ptr<QML::PresenceRequestDialog> dialog(
        new QML::PresenceRequestDialog(contacts.getPendingPresenceRequestsModel(), false));
    for (const char* name : {"Alice", "Bob"}) {
        auto* contact = new Corlen::Contacts::IContact(&contacts);
        contact->setDisplayName(QString::fromLatin1(name));
        contact->setJid(QString::fromLatin1(name).toLower() + QStringLiteral("@example.test"));
        contacts.addPendingRequest(contact);
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->size(), QSize(450, 130));
    EXPECT_TRUE(shows(dialog.get(), "requestLabel",
                      {QStringLiteral("The following users want to share presence information with you:")}));
    EXPECT_TRUE(shows(dialog.get(), "requestName", {QStringLiteral("Alice"), QStringLiteral("Bob")}));
    EXPECT_TRUE(shows(dialog.get(), "requestJid",
                      {QStringLiteral("alice@example.test"), QStringLiteral("bob@example.test")}));
    EXPECT_TRUE(shows(dialog.get(), "acceptButton", {QStringLiteral("Accept"), QStringLiteral("Accept")}));
    EXPECT_TRUE(shows(dialog.get(), "declineButton", {QStringLiteral("Decline"), QStringLiteral("Decline")}));
}

TEST_F(SatelliteWindowsRenderTest, TheAddInWindowShowsAConnectorWithItsTwoAnswers) {
    QStandardItemModel connectors;
    connectors.setItemRoleNames({{Qt::UserRole + 1, QByteArrayLiteral("connector")}});
    auto* row = new QStandardItem;
    row->setData(QVariant::fromValue<QObject*>(new Corlen::ApiProvider::ConnectorData(
                     QStringLiteral("Mail add-in"), QStringLiteral("Kelvane"), QStringLiteral("Mail"),
                     QStringLiteral("1.2"), &connectors)),
                 Qt::UserRole + 1);
    connectors.appendRow(row);
    std::unique_ptr<QML::ConnectorNotification> window(new QML::ConnectorNotification(&connectors));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->size(), QSize(360, 200));
    EXPECT_TRUE(shows(window.get(), "connectorName", {QStringLiteral("Mail add-in")}));
    EXPECT_TRUE(shows(window.get(), "enableButton", {QStringLiteral("Enable")}));
    EXPECT_TRUE(shows(window.get(), "disableButton", {QStringLiteral("Disable")}));
}

TEST_F(SatelliteWindowsRenderTest, TheSharingNoticeSaysHowToStop) {
    QPointer<QML::MeshtideSharingNotification> notice = new QML::MeshtideSharingNotification;
    notice->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice.data()));
    EXPECT_EQ(notice->size(), QSize(370, 80));
    EXPECT_TRUE(shows(notice.data(), "sharingText",
                      {QStringLiteral("You are now sharing your desktop. Stop the sharing from the "
                                      "communications window.")}));
    delete notice.data();
}

TEST_F(SatelliteWindowsRenderTest, TheHoverCardShowsTheNameAndTheStatus) {
    Providers::Factory factory;
    Corlen::Presence::PresenceData presence;
    presence.setStatusText(QStringLiteral("In the lab until noon"));
    Corlen::Contacts::IContact contact;
    contact.setDisplayName(QStringLiteral("Alice Lund"));
    contact.setPresenceData(&presence);
    QML::ContactMouseOver card(&factory, nullptr);
    ASSERT_TRUE(card.activate());
    card.setTooltipFlags();
    card.setContact(&contact);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_GE(card.width(), 200);
    EXPECT_TRUE(shows(&card, "nameLine", {QStringLiteral("Alice Lund")}));
    EXPECT_TRUE(shows(&card, "statusLine", {QStringLiteral("In the lab until noon")}));
}

}  // namespace
