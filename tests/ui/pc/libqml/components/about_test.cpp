// The About window offscreen: its properties, language change, size,
// placement and the OK button.
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

#include "build_date.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "ui/pc/Utils/windowmanager.h"
#include "ui/pc/libqml/components/about.h"

namespace {

// Answers the About window's two changing texts in a made-up language.
class TestTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QML::About") != 0) return QString();
        if (qstrcmp(source, "About %1") == 0) return QStringLiteral("Om %1");
        if (qstrcmp(source, "Version: %1") == 0) return QStringLiteral("Utgåva: %1");
        return QString();
    }
};

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        m_Organization = QCoreApplication::organizationName();
        QCoreApplication::setApplicationName(QStringLiteral("Pondrel"));
        Utils::WindowManager::setActiveScreenRectOverride(QRect(0, 0, 1920, 1080));
    }
    void TearDown() override {
        Utils::WindowManager::setActiveScreenRectOverride(QRect());
        QCoreApplication::setOrganizationName(m_Organization);
    }
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    QString m_Organization;
};

TEST_F(AboutTest, OrganisationGetsIncOnlyWhenExactlyKelvane) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Kelvane", "Kelvane, Inc"}, {"kelvane", "kelvane"}, {"Halcyra", "Halcyra"}, {"", ""}};
    QML::About about(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QCoreApplication::setOrganizationName(QString::fromLatin1(c.name));
        EXPECT_EQ(about.getOrganizationName(), QString::fromLatin1(c.shown));
    }
}

TEST_F(AboutTest, BuildYearVersionAndQtTexts) {
    QML::About about(false);
    const QString date = QStringLiteral(PONDREL_BUILD_DATE);
    EXPECT_EQ(about.getBuildYear(), date.right(4).toInt());
    EXPECT_EQ(about.property("buildYear").toInt(), date.right(4).toInt());
    EXPECT_EQ(QML::About::yearOfBuildDate(QStringLiteral("Feb  3 2031")), 2031);
    EXPECT_EQ(QML::About::yearOfBuildDate(QStringLiteral("Dec 17 2026")), 2026);
    EXPECT_EQ(QML::About::yearOfBuildDate(QStringLiteral("nonsense")), 0);
    EXPECT_EQ(about.getVersionInfo(), QStringLiteral("Version: " PONDREL_VERSION));
    EXPECT_EQ(about.getProductName(), QStringLiteral("Pondrel"));
    EXPECT_EQ(about.getQtVersionInfo(),
              QStringLiteral("version %1 build 95").arg(QString::fromLatin1(qVersion())));
}

TEST_F(AboutTest, TitleAndVersionFollowALanguageChange) {
    QML::About about(false);
    EXPECT_EQ(about.getTitle(), QStringLiteral("About Pondrel"));
    QSignalSpy version(&about, &QML::About::versionInfoChanged);
    TestTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return version.count() >= 1; }));
    EXPECT_EQ(about.getTitle(), QStringLiteral("Om Pondrel"));
    EXPECT_EQ(about.property("versionInfo").toString(), QStringLiteral("Utgåva: " PONDREL_VERSION));
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(AboutTest, FixedSizeCentredAndOkClosesAndDeletes) {
    QPointer<QML::About> about = new QML::About(false);
    ASSERT_TRUE(about->rootObject());
    EXPECT_EQ(about->size(), QSize(490, 300));
    EXPECT_EQ(about->minimumSize(), QSize(490, 300));
    EXPECT_EQ(about->maximumSize(), QSize(490, 300));
    // As if a third of the screen: (1919 / 2 - 640 / 2, 1079 / 2 - 360 / 2).
    EXPECT_EQ(about->position(), QPoint(639, 359));
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.data()));
    auto* ok = about->rootObject()->findChild<QQuickItem*>(QStringLiteral("okButton"));
    ASSERT_TRUE(ok);
    EXPECT_GE(ok->width(), 100);
    EXPECT_EQ(ok->height(), 30);
    const QPoint centre = ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint();
    QTest::mouseClick(about.data(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return about.isNull();
    }));
}

}  // namespace
