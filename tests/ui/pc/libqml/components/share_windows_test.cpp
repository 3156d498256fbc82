// The share target selector, its preview tool tip and the share control
// panel offscreen: their windows, their QML driven from here, and what they
// call on the sharing object and the share handler.
#include <QCloseEvent>
#include <QCursor>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/pc/libqml/components/share_windows_fixture.h"
#include "tests/support/recording_call.h"
#include "ui/pc/libqml/components/pyrashareselector.h"
#include "ui/pc/libqml/components/share_control_panel.h"
#include "ui/pc/libqml/components/share_selector_tooltip.h"

namespace {

using Corlen::Meshtide::MeshtideBase;
using PyraClient::ScrapingObject;
using PyraClient::ScrapingObjectManager;
using QML::PyraShareSelector;
using QML::ShareControlPanel;
using QML::ShareSelectorTooltip;

class ShareSelectorTest : public ::testing::Test, public PondrelTest::ShareWindowsScene {
protected:
    ~ShareSelectorTest() override { delete m_Selector.data(); }
    PyraShareSelector& make() {
        m_Selector = new PyraShareSelector(&session, false);
        return *m_Selector;
    }
    QQuickItem* load() {
        PyraShareSelector& selector = m_Selector ? *m_Selector : make();
        selector.resize(653, 450);
        EXPECT_TRUE(selector.loadQML(QString::fromLatin1(PyraShareSelector::kQmlPath)));
        return selector.rootObject();
    }
    QQuickItem* item(const char* name) { return ShareWindowsScene::item(m_Selector, name); }
    // The grids lay their cells out on the event loop's next turns.
    QList<QQuickItem*> cells(const char* name, int count = 2) {
        TestSupport::spinUntil([&] {
            return PondrelTest::itemsNamed(m_Selector->contentItem(), name).size() >= count;
        }, 1000);
        return PondrelTest::itemsNamed(m_Selector->contentItem(), name);
    }
    QObject* currentScraper() {
        return m_Selector->rootObject()->property("currentScraper").value<QObject*>();
    }

    QPointer<PyraShareSelector> m_Selector;
};

TEST_F(ShareSelectorTest, TheWindowIsTitledShareWithoutMinimiseAndOwnsItsToolTip) {
    PyraShareSelector& selector = make();
    EXPECT_EQ(selector.getTitle(), QStringLiteral("Share"));
    EXPECT_FALSE(selector.flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(selector.componentMinimumSize(), QSize(653, 450));
    QPointer<ShareSelectorTooltip> tooltip = selector.tooltip();
    ASSERT_FALSE(tooltip.isNull());
    delete m_Selector.data();
    EXPECT_TRUE(tooltip.isNull());
}

TEST_F(ShareSelectorTest, AShowPullsTheSelectorIntoItsScreen) {
    PyraShareSelector& selector = make();
    selector.resize(653, 450);
    selector.setPosition(500, 400);
    ASSERT_TRUE(shown(&selector));
    const QRect area = selector.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(selector.frameGeometry())) << selector.x() << "," << selector.y();
}

TEST_F(ShareSelectorTest, ClosingItGivesCompositionBackOnlyOutsideAShare) {
    const std::vector<std::pair<MeshtideBase::State, bool>> cases = {
        {MeshtideBase::None, true},          {MeshtideBase::ShareEnded, true},
        {MeshtideBase::ViewingShare, true},  {MeshtideBase::Sharing, false},
        {MeshtideBase::SharePaused, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        requests.clear();
        sharing.setState(c.first);
        QPointer<PyraShareSelector> selector = &make();
        QCloseEvent close;
        QCoreApplication::sendEvent(selector, &close);
        EXPECT_TRUE(close.isAccepted());
        EXPECT_EQ(requests.count("aeroRequested(1)"), c.second ? 1 : 0);
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return selector.isNull();
        }));
    }
}

TEST_F(ShareSelectorTest, TheSessionGoingIsAnnounced) {
    auto owned = std::make_unique<Corlen::Controllers::CommunicationSession>();
    PyraShareSelector selector(owned.get(), false);
    QSignalSpy deleted(&selector, &PyraShareSelector::sessionDeleted);
    owned.reset();
    EXPECT_EQ(deleted.size(), 1);
    EXPECT_EQ(selector.getSession(), nullptr);
}

TEST_F(ShareSelectorTest, OnCompletionItPicksADefaultOnlyWhenItCannotStart) {
    ScrapingObject* first = display(1, "1");
    sharing.setScrapers({first, display(2, "Side")}, {});
    requests.clear();
    load();
    EXPECT_EQ(requests.names(), (QStringList{"currentScraperChanged", "aeroRequested(0)"}));
    EXPECT_EQ(sharing.getCurrentScraper(), first);
    delete m_Selector.data();
    sharing.setCurrentScraper(nullptr);
    requests.clear();
    sharing.setCanStart(true);
    load();
    EXPECT_EQ(requests.names(), QStringList{"aeroRequested(0)"});
    EXPECT_EQ(sharing.getCurrentScraper(), nullptr);
}

TEST_F(ShareSelectorTest, TheDisplayColumnIsOneCellForOneDisplay) {
    sharing.setScrapers({display(1, "1")}, {});
    load();
    ASSERT_NE(item("displayGrid"), nullptr);
    EXPECT_EQ(item("displayGrid")->width(), 95);
    sharing.setScrapers({display(1, "1"), display(2, "Side")}, {});
    EXPECT_EQ(item("displayGrid")->width(), 180);
}

TEST_F(ShareSelectorTest, DisplaysAreNamedAndSelectedByAClick) {
    ScrapingObject* first = display(1, "1");
    first->setUseStaticName(true);
    ScrapingObject* second = display(2, "Side");
    sharing.setScrapers({first, second}, {});
    load();
    ASSERT_TRUE(shown(m_Selector));
    EXPECT_EQ(PondrelTest::visibleTexts(m_Selector->contentItem(), "displayLabel"),
              (QStringList{"Display 1", "Side"}));
    const QList<QQuickItem*> displays = cells("displayCell");
    ASSERT_EQ(displays.size(), 2);
    requests.clear();
    click(m_Selector, displays.at(1));
    EXPECT_EQ(requests.names(), QStringList{"selectionCleared"});
    EXPECT_EQ(currentScraper(), second);
}

TEST_F(ShareSelectorTest, AnApplicationsIconIsFetchedAgainWhenItsIconLoaded) {
    sharing.setScrapers({display(1, "1")}, {application(42, "Editor"), application(43, "Mail")});
    load();
    ASSERT_TRUE(shown(m_Selector));
    const QList<QQuickItem*> icons = cells("appIcon");
    ASSERT_EQ(icons.size(), 2);
    EXPECT_EQ(icons.at(0)->property("source").toUrl().toString(),
              QStringLiteral("image://previews/appicons/42"));
    emit sharing.getApplicationIcons()->iconLoaded(42);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^image://previews/appicons/42/\\d+$"))
                    .match(icons.at(0)->property("source").toUrl().toString())
                    .hasMatch())
        << icons.at(0)->property("source").toUrl().toString().toStdString();
    EXPECT_EQ(icons.at(1)->property("source").toUrl().toString(),
              QStringLiteral("image://previews/appicons/43"));
}

TEST_F(ShareSelectorTest, AnApplicationWhoseImageFailedOnlyShowsItsToolTip) {
    images.setImage(ScrapingObjectManager::Application, 42,
                                    QImage(8, 8, QImage::Format_ARGB32));
    ScrapingObject* editor = application(42, "Editor");
    ScrapingObject* mail = application(43, "Mail");
    sharing.setScrapers({display(1, "1")}, {editor, mail});
    load();
    ASSERT_TRUE(shown(m_Selector));
    const QList<QQuickItem*> apps = cells("applicationCell");
    ASSERT_EQ(apps.size(), 2);
    // Mail's test image is still pending: fail it.
    for (const PyraClient::ImageFuture& future : images.futures()) future->fail();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return apps.at(1)->opacity() < 0.5; }));
    EXPECT_DOUBLE_EQ(apps.at(1)->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(apps.at(0)->opacity(), 1.0);

    click(m_Selector, apps.at(1));
    EXPECT_NE(currentScraper(), mail);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Selector->tooltip()->isVisible(); }));
    EXPECT_EQ(m_Selector->tooltip()->getPreviewTarget(), mail);

    click(m_Selector, apps.at(0));
    EXPECT_EQ(currentScraper(), editor);
}

TEST_F(ShareSelectorTest, RestingOnACellShowsItsToolTip) {
    ScrapingObject* side = display(2, "Side");
    sharing.setScrapers({display(1, "1"), side}, {});
    load();
    ASSERT_TRUE(shown(m_Selector));
    QQuickItem* cell = cells("displayCell").value(1);
    ASSERT_NE(cell, nullptr);
    QTest::mouseMove(m_Selector, cell->mapToScene(QPointF(10, 10)).toPoint());
    QTest::mouseMove(m_Selector, cell->mapToScene(QPointF(20, 20)).toPoint());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Selector->tooltip()->isVisible(); }, 3000));
    EXPECT_EQ(m_Selector->tooltip()->getPreviewTarget(), side);
}

TEST_F(ShareSelectorTest, WithoutParticipantSharingTheSelectorIsViewOnly) {
    sharing.setCanStart(true);
    sharing.setScrapers({display(1, "1")}, {});
    session.setGroup(true);
    handler.setEnabled(false);
    load();
    QQuickItem* note = item("sharingDisabledText");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->property("text").toString(),
              QStringLiteral("Owner has disabled sharing for participants. Sharing is view only."));
    EXPECT_FALSE(item("startButton")->isEnabled());
    EXPECT_FALSE(item("previewArea")->isVisible());
    EXPECT_FALSE(item("displayGrid")->isVisible());

    handler.setEnabled(true);
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(item("startButton")->isEnabled());
}

TEST_F(ShareSelectorTest, StartSharingHandsOverTheSelectionBeforeItAccepts) {
    sharing.setCanStart(true);
    QObject* windows = sharing.getWindowModel()->getWindowScraper();
    for (bool owner : {true, false}) {
        SCOPED_TRACE(owner);
        handler.setSessionOwner(owner);
        load();
        ASSERT_TRUE(shown(m_Selector));
        sharing.setCurrentScraper(nullptr);
        m_Selector->rootObject()->setProperty("currentScraper", QVariant::fromValue(windows));
        requests.clear();
        QStringList atAccept;
        QObject* scraperAtAccept = nullptr;
        int requestsAtAccept = -1;
        QObject::connect(m_Selector.data(), &PyraShareSelector::accepted, [&] {
            atAccept = requests.names();
            scraperAtAccept = sharing.getCurrentScraper();
            requestsAtAccept = owner ? shareRequests.shareStarts() : shareRequests.sharePassRequests();
        });
        const int before = owner ? shareRequests.shareStarts() : shareRequests.sharePassRequests();
        click(m_Selector, item("startButton"));
        EXPECT_EQ(atAccept, (QStringList{"currentScraperChanged", "selectionHandedToScraper"}));
        EXPECT_EQ(scraperAtAccept, windows);
        EXPECT_EQ(sharing.getCurrentScraper(), windows);
        EXPECT_EQ(requestsAtAccept, before + 1);
        delete m_Selector.data();
    }
}

TEST_F(ShareSelectorTest, CancelRollsTheSelectionBackBeforeItCancels) {
    load();
    ASSERT_TRUE(shown(m_Selector));
    sharing.setCurrentScraper(sharing.getWindowModel()->getWindowScraper());
    requests.clear();
    QStringList atCancel;
    QObject::connect(m_Selector.data(), &PyraShareSelector::cancelled,
                     [&] { atCancel = requests.names(); });
    click(m_Selector, item("cancelButton"));
    EXPECT_EQ(atCancel,
              (QStringList{"aeroRequested(1)", "selectionRolledBack", "selectionHandedToScraper"}));
    EXPECT_EQ(shareRequests.shareStarts() + shareRequests.sharePassRequests(), 0);
}

class ShareTooltipTest : public ::testing::Test, public PondrelTest::ShareWindowsScene {
protected:
    ShareSelectorTooltip m_Tooltip{false};
};

TEST_F(ShareTooltipTest, ItIsAToolTipThatTakesNoFocus) {
    TestSupport::spinFor(10);
    EXPECT_EQ(m_Tooltip.flags(), Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
}

TEST_F(ShareTooltipTest, TheImageAddressNamesTheTargetsKindAndNumber) {
    EXPECT_EQ(m_Tooltip.getImageUrl(), QStringLiteral("image://previews/%1/%2"));
    m_Tooltip.setPreviewTarget(display(3, "1"));
    EXPECT_EQ(m_Tooltip.getImageUrl(), QStringLiteral("image://previews/displays/3"));
    m_Tooltip.setPreviewTarget(application(5, "Editor"));
    EXPECT_EQ(m_Tooltip.getImageUrl(), QStringLiteral("image://previews/applications/5"));
    PyraClient::WindowInformationObject window(77, QStringLiteral("Notes"), 5);
    m_Tooltip.setPreviewTarget(&window);
    EXPECT_EQ(m_Tooltip.getImageUrl(), QStringLiteral("image://previews/windows/77"));
    QObject other;
    m_Tooltip.setPreviewTarget(&other);
    EXPECT_EQ(m_Tooltip.getImageUrl(), QStringLiteral("image://previews/%1/%2"));
}

TEST_F(ShareTooltipTest, TheSameTargetAgainOnlyRestartsTheHideWait) {
    ShareSelectorTooltip::setHideDelayForTests(60);
    ShareSelectorTooltip tooltip(false);
    ShareSelectorTooltip::setHideDelayForTests(ShareSelectorTooltip::kHideDelayMs);
    ScrapingObject* target = display(3, "1");
    tooltip.setPreviewTarget(target);
    ASSERT_TRUE(shown(&tooltip));
    QSignalSpy targets(&tooltip, &ShareSelectorTooltip::previewTargetChanged);
    QSignalSpy urls(&tooltip, &ShareSelectorTooltip::imageUrlChanged);
    tooltip.setPreviewTarget(target);
    EXPECT_EQ(targets.size(), 0);
    EXPECT_EQ(urls.size(), 0);
    EXPECT_TRUE(tooltip.isHideTimerActive());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !tooltip.isVisible(); }));
}

TEST_F(ShareTooltipTest, TheAeroFlagAnnouncesOnlyChanges) {
    QSignalSpy changes(&m_Tooltip, &ShareSelectorTooltip::aeroEnabledChanged);
    m_Tooltip.setAeroEnabled(false);
    m_Tooltip.setAeroEnabled(true);
    m_Tooltip.setAeroEnabled(true);
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(ShareTooltipTest, AFailedImageNamesWhatMayHaveStoppedIt) {
    const QString first = QStringLiteral(
        "Mail cannot be shared because the application window is minimized or not compatible "
        "with application share. Try to expand the application window or select display to "
        "share.");
    const QString second = QStringLiteral(
        "Mail cannot be shared because the application window is minimized, not compatible with "
        "application share or Aero is disabled on your Windows 7. Try to expand the application "
        "window, select display to share or enable Aero.");
    struct Case {
        bool supported;
        bool enabled;
        QString text;
    };
    const std::vector<Case> cases = {
        {false, false, first}, {true, true, first}, {false, true, first}, {true, false, second}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.mid(60, 20).toStdString() + (c.supported ? " supported" : "") +
                     (c.enabled ? " enabled" : ""));
        m_Tooltip.setAeroSupported(c.supported);
        m_Tooltip.setAeroEnabled(c.enabled);
        m_Tooltip.setPreviewTarget(application(43, "Mail"));
        ASSERT_FALSE(images.futures().isEmpty());
        images.futures().last()->fail();
        QQuickItem* status = item(&m_Tooltip, "statusText");
        ASSERT_TRUE(TestSupport::spinUntil([&] { return status->property("text").toString() != "Loading Preview"; }));
        EXPECT_EQ(status->property("text").toString(), c.text);
    }
}

TEST_F(ShareTooltipTest, ALoadedPreviewMakesTheToolTip400By350) {
    images.setImage(ScrapingObjectManager::Display, 3,
                                    QImage(80, 60, QImage::Format_ARGB32));
    m_Tooltip.setPreviewTarget(display(3, "1"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Tooltip.size() == QSize(400, 350); }))
        << m_Tooltip.width() << "x" << m_Tooltip.height();
}

struct PlacementCase {
    QPoint pointer;
    QPoint expected;
};

TEST_F(ShareTooltipTest, ItSitsBesideThePointerInsideTheScreen) {
    ASSERT_EQ(m_Tooltip.screen()->availableGeometry(), QRect(0, 0, 800, 600));
    const std::vector<PlacementCase> cases = {
        {{100, 100}, {105, 100}},
        {{500, 100}, {95, 100}},
        {{402, 100}, {5, 105}},
        {{100, 300}, {105, -50}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pointer.x()) + "," + std::to_string(c.pointer.y()));
        m_Tooltip.rootObject()->setSize(QSizeF(400, 350));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Tooltip.size() == QSize(400, 350); }));
        QCursor::setPos(c.pointer);
        m_Tooltip.reposition();
        const QRect area = m_Tooltip.screen()->availableGeometry();
        EXPECT_EQ(c.pointer + ShareSelectorTooltip::offsetFromPointer(c.pointer, {400, 350}, area),
                  c.expected);
        // Where the platform lets a window stand above the screen's top.
        if (c.expected.y() >= 0) {
            EXPECT_EQ(m_Tooltip.position(), c.expected);
        }
    }
}

class SharePanelTest : public ::testing::Test, public PondrelTest::ShareWindowsScene {
protected:
    SharePanelTest() {
        sharing.setState(MeshtideBase::Sharing);
        handler.setSessionOwner(true);
    }
    ~SharePanelTest() override { m_Panel.reset(); }
    ShareControlPanel& make() {
        m_Panel = std::make_unique<ShareControlPanel>(&session, &texts);
        return *m_Panel;
    }
    static void storeSize(const QVariant& size) {
        Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("sharecontrolpanel/size"),
                                                          size);
    }
    QQuickItem* item(const char* name) { return ShareWindowsScene::item(m_Panel.get(), name); }
    QString text(const char* name) { return item(name)->property("text").toString(); }
    bool sizeBecomes(QSize size) {
        return TestSupport::spinUntil([&] { return m_Panel->size() == size; }, 1000);
    }

    std::unique_ptr<ShareControlPanel> m_Panel;
};

TEST_F(SharePanelTest, ItIsTitledAndSitsAtTheAreasTopRight) {
    ShareControlPanel& panel = make();
    EXPECT_EQ(panel.getTitle(), QStringLiteral("Share Controls"));
    EXPECT_TRUE(panel.isAlwaysOnTop());
    ASSERT_EQ(panel.width(), 215);
    panel.resize(250, 240);
    panel.positionToScreen(QRect(QPoint(0, 0), QPoint(1919, 1079)));
    EXPECT_EQ(panel.position(), QPoint(1649, 20));
}

TEST_F(SharePanelTest, TheStoredSizeIsKeptInRange) {
    struct Case {
        const char* what;
        QVariant stored;
        bool preview;
        QSize expected;
    };
    const std::vector<Case> cases = {
        {"too small", QSize(100, 100), true, {250, 240}},
        {"too large", QSize(1000, 1000), true, {540, 450}},
        {"within", QSize(300, 260), true, {300, 260}},
        {"none", QVariant(), true, {250, 240}},
        {"without preview", QSize(300, 260), false, {215, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Panel.reset();
        if (c.stored.isValid())
            storeSize(c.stored);
        else
            Corlen::Settings(Corlen::Settings::User).remove(QStringLiteral("sharecontrolpanel/size"));
        sharing.setPreviewEnabled(c.preview);
        EXPECT_EQ(make().size(), c.expected);
    }
}

TEST_F(SharePanelTest, DestroyingItStoresItsSize) {
    sharing.setPreviewEnabled(true);
    make().resizeBy(10, 5);
    EXPECT_EQ(m_Panel->size(), QSize(260, 245));
    m_Panel.reset();
    EXPECT_EQ(Corlen::Settings(Corlen::Settings::User)
                  .value(QStringLiteral("sharecontrolpanel/size"))
                  .toSize(),
              QSize(260, 245));
    EXPECT_EQ(make().getPreviousSize(), QSize(260, 245));
}

TEST_F(SharePanelTest, MoveByAndResizeByGoThatFar) {
    sharing.setPreviewEnabled(true);
    ShareControlPanel& panel = make();
    panel.setPosition(100, 100);
    panel.moveBy(10, 5);
    EXPECT_EQ(panel.position(), QPoint(110, 105));
    panel.resizeBy(10, 5);
    EXPECT_EQ(panel.size(), QSize(260, 245));
    panel.resizeBy(-100, -100);
    EXPECT_EQ(panel.size(), QSize(250, 240)) << "kept in range";
}

TEST_F(SharePanelTest, TheStatusFollowsTheShareState) {
    make();
    EXPECT_EQ(text("statusText"), QStringLiteral("Now Sharing"));
    sharing.setState(MeshtideBase::SharePaused);
    EXPECT_EQ(text("statusText"), QStringLiteral("Sharing Paused"));
    sharing.setState(MeshtideBase::ShareStarting);
    EXPECT_EQ(text("statusText"), QStringLiteral("Preparing..."));
    EXPECT_EQ(text("titleText"), QStringLiteral("to Ann"));
}

TEST_F(SharePanelTest, PauseResumesForTheOwnerOrAsksForTheFloor) {
    make();
    ASSERT_TRUE(shown(m_Panel.get()));
    click(m_Panel.get(), item("pauseButton"));
    EXPECT_EQ(requests.names(), QStringList{"pauseRequested"});
    sharing.setState(MeshtideBase::SharePaused);
    click(m_Panel.get(), item("pauseButton"));
    EXPECT_EQ(shareRequests.shareStarts(), 1);
    handler.setSessionOwner(false);
    click(m_Panel.get(), item("pauseButton"));
    EXPECT_EQ(shareRequests.sharePassRequests(), 1);
    click(m_Panel.get(), item("stopButton"));
    EXPECT_EQ(requests.names(), (QStringList{"pauseRequested", "endRequested"}));
}

TEST_F(SharePanelTest, PauseAndStopWaitWhileTheShareIsBusy) {
    make();
    auto usable = [this] {
        return item("pauseButton")->isEnabled() && item("stopButton")->isEnabled();
    };
    EXPECT_TRUE(usable());
    handler.setActive(true);
    EXPECT_FALSE(usable());
    handler.setActive(false);
    sharing.setState(MeshtideBase::Reconnecting);
    EXPECT_FALSE(usable());
    sharing.setState(MeshtideBase::Sharing);
    sharing.setPreparingShare();
    EXPECT_FALSE(usable());
    EXPECT_FALSE(item("selectButton")->isEnabled());
    EXPECT_FALSE(item("previewButton")->isEnabled());
    sharing.unsetPreparingShare();
    EXPECT_TRUE(usable());
}

TEST_F(SharePanelTest, SelectAsksForTheSelectorAndPreviewTogglesTheSize) {
    storeSize(QSize(400, 300));
    make();
    ASSERT_TRUE(shown(m_Panel.get()));
    QSignalSpy selector(m_Panel.get(), &ShareControlPanel::showShareSelector);
    click(m_Panel.get(), item("selectButton"));
    EXPECT_EQ(selector.size(), 1);

    ASSERT_EQ(m_Panel->size(), QSize(215, 80));
    m_Panel->setPosition(700, 100);
    click(m_Panel.get(), item("previewButton"));
    EXPECT_TRUE(sharing.isPreviewEnabled());
    EXPECT_TRUE(sizeBecomes(QSize(250, 240))) << "nothing remembered yet: the minimum";
    EXPECT_LE(m_Panel->frameGeometry().right(), 799) << "pulled into the screen";
    m_Panel->resizeBy(50, 20);
    click(m_Panel.get(), item("previewButton"));
    EXPECT_FALSE(sharing.isPreviewEnabled());
    EXPECT_TRUE(sizeBecomes(QSize(215, 80)));
    click(m_Panel.get(), item("previewButton"));
    EXPECT_TRUE(sizeBecomes(QSize(300, 260))) << "the size from before";
}

TEST_F(SharePanelTest, TheMicrophoneButtonServesOrdinaryCallsInACall) {
    auto* call = new TestSupport::RecordingCall(&session);
    call->setCallState(Corlen::MediaEngine::CallBasePtr::Active);
    session.setCall(call);
    make();
    ASSERT_TRUE(shown(m_Panel.get()));
    QQuickItem* mic = item("micButton");
    EXPECT_TRUE(mic->isVisible());
    EXPECT_TRUE(mic->isEnabled());
    EXPECT_EQ(mic->property("toolTipText").toString(), QStringLiteral("Mute Microphone"));
    click(m_Panel.get(), mic);
    EXPECT_TRUE(call->isMicrophoneMuted());
    EXPECT_TRUE(mic->property("active").toBool());
    EXPECT_EQ(mic->property("toolTipText").toString(), QStringLiteral("Unmute Microphone"));
    click(m_Panel.get(), mic);
    EXPECT_FALSE(call->isMicrophoneMuted());

    call->setSoundControlsEnabled(false);
    EXPECT_FALSE(mic->isEnabled());
    call->setSoundControlsEnabled(true);
    call->setCallState(Corlen::MediaEngine::CallBasePtr::HeldLocal);
    EXPECT_FALSE(mic->isEnabled());
    call->setType(Corlen::MediaEngine::CallBasePtr::TeqaCall);
    EXPECT_FALSE(mic->isVisible());
}

TEST_F(SharePanelTest, ThePreviewShowsTheRunningShare) {
    sharing.setPreviewEnabled(true);
    sharing.setSharePreview(QStringLiteral("s1"), 4);
    make();
    EXPECT_EQ(item("previewImage")->property("source").toUrl().toString(),
              QStringLiteral("image://previews/sharepreview/s1/4"));
}

}  // namespace
