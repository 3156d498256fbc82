// The share selector, its tool tip and the share control panel as they
// show on the suite's Xvfb.
#include <QDir>
#include <QImage>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/suite_display.h"
#include "tests/ui/pc/libqml/components/share_windows_fixture.h"
#include "tests/ui/pc/support/filled_image.h"
#include "ui/pc/libqml/components/pyrashareselector.h"
#include "ui/pc/libqml/components/share_control_panel.h"
#include "ui/pc/libqml/components/share_selector_tooltip.h"

namespace {

using Corlen::Meshtide::MeshtideBase;
using PyraClient::ScrapingObjectManager;

class ShareWindowsRenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Display); }
    static QImage grabbed(QQuickWindow& window, const char* artifact) {
        const QImage grab = window.grabWindow();
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        grab.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1.png").arg(QLatin1String(artifact)));
        return grab;
    }

    const bool m_Display = TestSupport::UseSuiteDisplayForQuick();
    PondrelTest::ShareWindowsScene m_Scene;
};

TEST_F(ShareWindowsRenderTest, TheSelectorOffersTwoDisplaysAndThreeApplications) {
    for (qlonglong pid : {41, 42, 43})
        m_Scene.images.setImage(ScrapingObjectManager::Application, pid,
                                        PondrelTest::filledImage({40, 30}, Qt::green));
    m_Scene.images.setImage(ScrapingObjectManager::Display, 1,
                                    PondrelTest::filledImage({160, 90}, Qt::blue));
    PyraClient::ScrapingObject* first = m_Scene.display(1, "1");
    first->setUseStaticName(true);
    first->setImage(PondrelTest::filledImage({160, 90}, Qt::blue));
    m_Scene.sharing.setScrapers(
        {first, m_Scene.display(2, "Side")},
        {m_Scene.application(41, "Editor"), m_Scene.application(42, "Mail"),
         m_Scene.application(43, "Notes")});
    m_Scene.sharing.setCanStart(true);
    m_Scene.sharing.setCurrentScraper(first);
    QML::PyraShareSelector selector(&m_Scene.session, false);
    selector.resize(653, 450);
    ASSERT_TRUE(selector.loadQML(QString::fromLatin1(QML::PyraShareSelector::kQmlPath)));
    ASSERT_TRUE(m_Scene.shown(&selector));
    QQuickItem* start = m_Scene.item(&selector, "startButton");
    QQuickItem* cancel = m_Scene.item(&selector, "cancelButton");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(start->isEnabled());
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return PondrelTest::itemsNamed(selector.contentItem(), "applicationCell").size() == 3;
    }));
    EXPECT_EQ(PondrelTest::itemsNamed(selector.contentItem(), "displayCell").size(), 2);
    EXPECT_FALSE(PondrelTest::isOneColour(grabbed(selector, "share_selector")));
}

TEST_F(ShareWindowsRenderTest, ThePanelOfARunningShareSaysNowSharing) {
    m_Scene.sharing.setState(MeshtideBase::Sharing);
    QML::ShareControlPanel panel(&m_Scene.session, &m_Scene.texts);
    ASSERT_TRUE(m_Scene.shown(&panel));
    EXPECT_EQ(m_Scene.item(&panel, "statusText")->property("text").toString(),
              QStringLiteral("Now Sharing"));
    EXPECT_TRUE(m_Scene.item(&panel, "statusText")->isVisible());
    EXPECT_FALSE(PondrelTest::isOneColour(grabbed(panel, "share_control_panel")));
}

TEST_F(ShareWindowsRenderTest, TheToolTipShowsALoadedPreview) {
    m_Scene.images.setImage(ScrapingObjectManager::Display, 3,
                                    PondrelTest::filledImage({320, 180}, Qt::blue));
    QML::ShareSelectorTooltip tooltip(false);
    tooltip.setPreviewTarget(m_Scene.display(3, "Main"));
    ASSERT_TRUE(m_Scene.shown(&tooltip));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return tooltip.size() == QSize(400, 350); }))
        << tooltip.width() << "x" << tooltip.height();
    EXPECT_FALSE(PondrelTest::isOneColour(grabbed(tooltip, "share_selector_tooltip")));
}

}  // namespace
