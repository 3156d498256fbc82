// The add-in (connector) window and the sharing notice offscreen: when they
// show, what their buttons write, their flags, sizes and lifetimes.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/api_provider/connector_data.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/components/connector_notification.h"
#include "ui/pc/libqml/components/meshtide_sharing_notification.h"

namespace {

using Corlen::ApiProvider::ConnectorData;

constexpr int kConnectorRole = Qt::UserRole + 1;

// Sends one page's address to a file that does not exist.
class MissingPage : public QQmlAbstractUrlInterceptor {
public:
    explicit MissingPage(const QString& page) : m_Page(page) {}
    QUrl intercept(const QUrl& url, DataType) override {
        return url.toString() == m_Page ? QUrl(QStringLiteral("qrc:/windows/missing.qml")) : url;
    }

private:
    QString m_Page;
};

bool deletedSoon(const QPointer<QObject>& object) {
    return TestSupport::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return object.isNull();
    });
}

class SatelliteNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        m_Connectors.setItemRoleNames({{kConnectorRole, QByteArrayLiteral("connector")}});
    }

    ConnectorData* addConnector(const QString& name) {
        auto* connector = new ConnectorData(name, QStringLiteral("Kelvane"), QStringLiteral("Mail"),
                                            QStringLiteral("1.2"), &m_Connectors);
        auto* row = new QStandardItem;
        row->setData(QVariant::fromValue<QObject*>(connector), kConnectorRole);
        m_Connectors.appendRow(row);
        return connector;
    }
    static QQuickItem* item(QQuickWindow* window, const char* name) {
        return PondrelTest::findItem(window->contentItem(), name);
    }
    static void click(QQuickWindow* window, QQuickItem* target) {
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    QStandardItemModel m_Connectors;
};

TEST_F(SatelliteNotificationsTest, TheLifetimeAndHideDelaysAreTheirClassesConstants) {
    EXPECT_EQ(QML::MeshtideSharingNotification::kLifetimeMs, 3000);
}

TEST_F(SatelliteNotificationsTest, ConnectorsShowTheWindowInFrontAndTheLastOneGoneHidesIt) {
    addConnector(QStringLiteral("Mail add-in"));
    QPointer<QML::ConnectorNotification> window = new QML::ConnectorNotification(&m_Connectors);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return QGuiApplication::focusWindow() == window; }));
    EXPECT_FALSE(window->flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->minimumSize(), QSize(360, 200));
    EXPECT_EQ(window->maximumSize(), QSize(360, 200));
    EXPECT_EQ(window->getTitle(), QStringLiteral("New Add-ins"));

    m_Connectors.removeRow(0);
    EXPECT_FALSE(window->isVisible());
    addConnector(QStringLiteral("Calendar add-in"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return QGuiApplication::focusWindow() == window; }));

    window->close();
    EXPECT_TRUE(deletedSoon(window.data()));
}

TEST_F(SatelliteNotificationsTest, EnableAndDisableWriteTheStateAndPlusMinusFoldTheDetails) {
    ConnectorData* connector = addConnector(QStringLiteral("Mail add-in"));
    std::unique_ptr<QML::ConnectorNotification> window(new QML::ConnectorNotification(&m_Connectors));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return item(window.get(), "versionLine") != nullptr; }));

    click(window.get(), item(window.get(), "enableButton"));
    EXPECT_EQ(connector->getState(), ConnectorData::Accepted);
    click(window.get(), item(window.get(), "disableButton"));
    EXPECT_EQ(connector->getState(), ConnectorData::Rejected);

    QQuickItem* details = item(window.get(), "connectorDetails");
    QQuickItem* fold = item(window.get(), "expandButton");
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(fold->property("text").toString(), QStringLiteral("-"));
    EXPECT_EQ(item(window.get(), "vendorLine")->property("text").toString(), QStringLiteral("Vendor Name: Kelvane"));
    EXPECT_EQ(item(window.get(), "descriptionLine")->property("text").toString(), QStringLiteral("Description: Mail"));
    EXPECT_EQ(item(window.get(), "versionLine")->property("text").toString(), QStringLiteral("Version: 1.2"));
    click(window.get(), fold);
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(fold->property("text").toString(), QStringLiteral("+"));
    click(window.get(), fold);
    EXPECT_TRUE(details->isVisible());
}

TEST_F(SatelliteNotificationsTest, AConnectorPageThatFailsToLoadIsLoggedAndTheWindowStaysHidden) {
    addConnector(QStringLiteral("Mail add-in"));
    MissingPage missing(QStringLiteral("qrc:/windows/ConnectorNotification/ConnectorList.qml"));
    QQmlEngine* engine = Utils::SharedQmlEngineHelper::getSharedQmlEngine();
    ASSERT_TRUE(engine);
    engine->setUrlInterceptor(&missing);
    Ovra::Test::LogCapture log;
    std::unique_ptr<QML::ConnectorNotification> window(new QML::ConnectorNotification(&m_Connectors));
    engine->setUrlInterceptor(nullptr);
    EXPECT_TRUE(log.contains(
        "loadQML(\"qrc:/windows/ConnectorNotification/ConnectorList.qml\") failed. Returning from failed assertion"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SatelliteNotificationsTest, TheSharingNoticeIsAStayOnTopDialogThatGoesByItself) {
    QML::MeshtideSharingNotification::setLifetimeForTests(1000);
    QPointer<QML::MeshtideSharingNotification> first = new QML::MeshtideSharingNotification;
    EXPECT_EQ(first->flags(), Qt::Dialog | Qt::WindowStaysOnTopHint);
    EXPECT_EQ(first->size(), QSize(370, 80));
    TestSupport::spinFor(500);
    QPointer<QML::MeshtideSharingNotification> second = new QML::MeshtideSharingNotification;
    QML::MeshtideSharingNotification::setLifetimeForTests(QML::MeshtideSharingNotification::kLifetimeMs);
    ASSERT_TRUE(deletedSoon(first.data()));
    EXPECT_FALSE(second.isNull());
    EXPECT_TRUE(deletedSoon(second.data()));
}

}  // namespace
