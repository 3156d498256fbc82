// The centred flow, the drag area and the tool tip, offscreen.
#include <gtest/gtest.h>
#include <QCursor>
#include <QDrag>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/presence/presence_data.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/items/declarative_base_positioner.h"
#include "ui/pc/libqml/items/declarative_drag_area.h"
#include "ui/pc/libqml/items/qml_tool_tip.h"
#include "ui/pc/libqml/style.h"

namespace {

// Creates a QML object from text, with the items of this file registered.
class QmlItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        registerTypes();
        m_Engine = std::make_unique<QQmlEngine>();
    }
    static void registerTypes() {
        qmlRegisterType<CenteredFlow>("Kelvane", 2, 0, "CenteredFlow");
        qmlRegisterType<DeclarativeDragArea>("Kelvane", 2, 0, "DragArea");
    }
    // Puts the imports in front of the body and builds it on m_Engine. EXPECT_TRUE is used because
    // the ASSERT macros cannot stand in a function that returns a value. A QML error or an object
    // of another type gives a null pointer, so callers must check the result before using it.
    template <class T>
    std::unique_ptr<T> create(const QByteArray& body) {
        QQmlComponent component(m_Engine.get());
        component.setData("import QtQuick 2.0\nimport Kelvane 2.0\n" + body, QUrl());
        QObject* object = component.create();
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return std::unique_ptr<T>(qobject_cast<T*>(object));
    }
    // Reads positions in childItems() order, which here is the order of the children in the QML
    // text. The cast drops a fraction, so a start of 12.5 compares as 12.
    static QList<int> xs(const QQuickItem& flow) {
        QList<int> result;
        for (const QQuickItem* child : flow.childItems()) result << int(child->x());
        return result;
    }
    static QList<int> ys(const QQuickItem& flow) {
        QList<int> result;
        for (const QQuickItem* child : flow.childItems()) result << int(child->y());
        return result;
    }

    std::unique_ptr<QQmlEngine> m_Engine;
};

// Both arguments are property text, not bare values: width is a whole binding such as "width:
// 200", or empty for none, and each child is the inside of one Rectangle.
QByteArray flowOf(const QByteArray& width, const QList<QByteArray>& children) {
    QByteArray body = "CenteredFlow { spacing: 5; " + width + "\n";
    for (const QByteArray& child : children) body += "  Rectangle { " + child + " }\n";
    return body + "}\n";
}

const QByteArray kBox = "width: 40; height: 20";

TEST_F(QmlItemsTest, CentredFlowLaysOutRows) {
    // Four boxes take 4 * 40 + 3 * 5 = 175, so at width 200 the row starts at (200 - 175) / 2 =
    // 12.5 and each next box is 45 further on. At width 100 a third box would need 130, so a row
    // holds two, 85 wide, from 7.5, and the second row stands at 20 + 5 = 25. The child 150 wide
    // gets its own row and starts at 0, not at a negative offset.
    struct Case {
        const char* name;
        QByteArray width;
        // Children that take no place carry x: -1, a mark showing that the flow did not move them.
        // The other three then take 130 and start at (200 - 130) / 2 = 35. A child with visible:
        // false still counts, unlike one with opacity 0 or zero width.
        QList<QByteArray> children;
        QList<int> x;
        QList<int> y;
    } cases[] = {
        {"one row", "width: 200", {kBox, kBox, kBox, kBox}, {12, 57, 102, 147}, {0, 0, 0, 0}},
        {"two rows", "width: 100", {kBox, kBox, kBox, kBox}, {7, 52, 7, 52}, {0, 0, 25, 25}},
        {"wide child alone",
         "width: 100",
         {kBox, "width: 150; height: 20", kBox},
         {30, 0, 30},
         {0, 25, 50}},
        {"no width", "", {kBox, kBox, kBox, kBox}, {0, 0, 3, 48}, {0, 0, 0, 0}},
        {"opacity 0 takes no place",
         "width: 200",
         {kBox, kBox + "; opacity: 0; x: -1", kBox, kBox},
         {35, -1, 80, 125},
         {0, 0, 0, 0}},
        {"size 0 takes no place",
         "width: 200",
         {kBox, "width: 0; height: 20; x: -1", kBox, kBox},
         {35, -1, 80, 125},
         {0, 0, 0, 0}},
        {"hidden keeps its place",
         "width: 200",
         {kBox, kBox + "; visible: false", kBox, kBox},
         {12, 57, 102, 147},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto flow = create<CenteredFlow>(flowOf(c.width, c.children));
        ASSERT_TRUE(flow);
        EXPECT_EQ(xs(*flow), c.x);
        EXPECT_EQ(ys(*flow), c.y);
    }
}

// Positions are read right after each setter, with no event loop in between, so the flow must lay
// out again within setWidth(), both its own and a child's.
TEST_F(QmlItemsTest, CentredFlowFollowsWidthsAndReportsItsSize) {
    auto flow = create<CenteredFlow>(flowOf("width: 200", {kBox, kBox, kBox, kBox}));
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->implicitHeight(), 20);
    // The implicit width is the width that was set, not the 175 the row takes.
    EXPECT_EQ(flow->implicitWidth(), 200);

    flow->setWidth(100);
    EXPECT_EQ(xs(*flow), (QList<int>{7, 52, 7, 52}));
    EXPECT_EQ(flow->implicitHeight(), 45);

    // Without the fourth box the third is alone in its row: (100 - 40) / 2 = 30. The fourth's own
    // x is left out of the comparison.
    flow->childItems().at(3)->setWidth(0);
    EXPECT_EQ(xs(*flow).mid(0, 3), (QList<int>{7, 52, 30}));

    auto empty = create<CenteredFlow>(flowOf("width: 120", {"width: 40; height: 20; opacity: 0"}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->implicitHeight(), -1);
    EXPECT_EQ(empty->implicitWidth(), 120);
}

// The drag area's mouse handlers, fed directly.
class GestureArea : public DeclarativeDragArea {
public:
    // Calling the handlers directly skips Qt's delivery, which filters by enabled state and
    // accepted buttons, so what a test sees is decided by the handlers alone.
    void press(QPointF at) { send(QEvent::MouseButtonPress, at, &GestureArea::mousePressEvent); }
    void move(QPointF to) { send(QEvent::MouseMove, to, &GestureArea::mouseMoveEvent); }
    void release(QPointF at) {
        send(QEvent::MouseButtonRelease, at, &GestureArea::mouseReleaseEvent);
    }

private:
    void send(QEvent::Type type, QPointF at, void (GestureArea::*handler)(QMouseEvent*)) {
        QMouseEvent event(type, at, at, at, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        (this->*handler)(&event);
    }
};

TEST_F(QmlItemsTest, DragGestureStartsOnceAfterTheDragDistance) {
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    // One pixel short of the distance is still a click. Reaching it exactly starts the drag, later
    // moves start no second one, and the release then gives no click. In a disabled area the same
    // long move starts no drag and ends as a click.
    struct Case {
        const char* name;
        bool enabled;
        QList<int> moves;  // pixels right of the press
        int drags;
        int clicks;
    } cases[] = {
        {"short move", true, {distance - 1}, 0, 1},
        {"long gesture", true, {distance - 1, distance, distance + 20, distance + 90}, 1, 0},
        {"disabled", false, {distance + 20, distance + 40}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GestureArea area;
        area.setEnabled(c.enabled);
        QSignalSpy pressed(&area, &DeclarativeDragArea::pressed);
        QSignalSpy clicked(&area, &DeclarativeDragArea::clicked);
        QSignalSpy drags(&area, &DeclarativeDragArea::startDrag);
        area.press({10, 10});
        for (int dx : c.moves) area.move({10.0 + dx, 10});
        // The release is back at the press point, so a missing click comes from the drag and not
        // from where the button went up.
        area.release({10, 10});
        EXPECT_EQ(pressed.count(), 1);
        ASSERT_EQ(pressed.count() ? pressed.at(0).at(2).toPoint() : QPoint(), QPoint(10, 10));
        EXPECT_EQ(drags.count(), c.drags);
        EXPECT_EQ(clicked.count(), c.clicks);
    }
}

TEST_F(QmlItemsTest, ContactsAlwaysNotify) {
    DeclarativeDragArea area;
    QSignalSpy changed(&area, &DeclarativeDragArea::contactsChanged);
    QObject entry;
    area.setContacts({&entry});
    // An equal contact list is signalled again, whereas setHoverEnabled() below signals only a
    // change.
    area.setContacts({&entry});
    EXPECT_EQ(changed.count(), 2);
    QSignalSpy hover(&area, &DeclarativeDragArea::hoverEnabledChanged);
    area.setHoverEnabled(true);
    area.setHoverEnabled(true);
    EXPECT_EQ(hover.count(), 1);
    EXPECT_EQ(area.acceptedMouseButtons(), Qt::LeftButton);
}

TEST_F(QmlItemsTest, DragPictureDrawsContactsOnly) {
    Corlen::Presence::PresenceData presence;
    QPixmap avatar(32, 32);
    avatar.fill(Qt::red);
    presence.setAvatar(avatar);
    Corlen::Contacts::IContact withPresence, plain, third;
    withPresence.setDisplayName("Anna");
    withPresence.setPresenceData(&presence);
    plain.setDisplayName("Bob");
    third.setDisplayName("Cleo");
    third.setPresenceData(&presence);
    QObject other;

    // Each object in the list adds a row of 18 pixels: 4 * 18 = 72. The plain QObject counts for
    // the height but is not drawn, so the contacts fill the rows at 0, 18 and 36, and the last
    // one, 54 to 71, stays transparent.
    const QImage picture =
        DeclarativeDragArea::dragPixmap({&withPresence, &other, &plain, &third}).toImage();
    ASSERT_EQ(picture.size(), QSize(200, 72));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    const auto isAvatar = [&](int x, int y) { return picture.pixelColor(x, y) == QColor(Qt::red); };
    // Avatars at (3, row + 1), 16 by 16, for the rows 0 and 36.
    EXPECT_TRUE(isAvatar(3, 1));
    // Last pixel of the avatar, scaled from 32 to 16: 3 + 15 and 1 + 15.
    EXPECT_TRUE(isAvatar(18, 16));
    EXPECT_FALSE(isAvatar(19, 17));
    // The second contact has no presence data, hence no avatar in its row, where one would start
    // at 18 + 1.
    EXPECT_FALSE(isAvatar(3, 19));
    EXPECT_TRUE(isAvatar(3, 37));
    // Every row holds the contact's text right of the avatar.
    for (int row : {0, 18, 36}) {
        bool inked = false;
        for (int x = 26; x < 200 && !inked; ++x)
            for (int y = row; y < row + 18 && !inked; ++y) inked = picture.pixelColor(x, y).alpha();
        EXPECT_TRUE(inked) << row;
    }
    for (int y = 54; y < 72; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(picture.pixelColor(x, y).alpha(), 0);

    // An empty list gives a null pixmap. An area without contacts still starts its drag and passes
    // that null pixmap as the signal's third argument.
    EXPECT_TRUE(DeclarativeDragArea::dragPixmap({}).isNull());
    GestureArea area;
    QSignalSpy drags(&area, &DeclarativeDragArea::startDrag);
    area.press({0, 0});
    area.move({50, 50});
    ASSERT_EQ(drags.count(), 1);
    EXPECT_TRUE(drags.at(0).at(2).value<QPixmap>().isNull());
}

// The drag request reaches the process object on a later turn, with what
// the QML handler wrote during the emission.
TEST(DragAreaOnTheProgram, ApplicationStartsTheDragWithTheHandlersData) {
    PondrelTest::ProgramEnvironment environment;
    PondrelTest::ApplicationHolder application;
    qmlRegisterType<DeclarativeDragArea>("Kelvane", 2, 0, "DragArea");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick 2.0\nimport Kelvane 2.0\n"
        "DragArea { width: 100; height: 100; mimeType: 'application/vorq.contact';"
        "  onStartDrag: data = 'payload' }\n",
        QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto* area = qobject_cast<DeclarativeDragArea*>(object.get());
    ASSERT_TRUE(area) << component.errorString().toStdString();

    QMouseEvent press(QEvent::MouseButtonPress, {1, 1}, {1, 1}, {1, 1}, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, {60, 1}, {60, 1}, {60, 1}, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(area, &press);
    QCoreApplication::sendEvent(area, &move);
    // sendEvent() has returned, so the signal and its QML handler have run, but no QDrag exists
    // yet; it appears only once the event loop turns.
    EXPECT_TRUE(application->findChildren<QDrag*>().isEmpty());
    ASSERT_TRUE(
        TestSupport::spinUntil([&] { return !application->findChildren<QDrag*>().isEmpty(); }));
    const QMimeData* mime = application->findChildren<QDrag*>().first()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->data("application/vorq.contact"), "payload");
}

// A tool tip on the shared engine, with the pointer of the process's own.
class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        m_Engine = std::make_unique<Utils::SharedQmlEngineHelper>();
        m_Tip = std::make_unique<QML::QmlToolTip>();
    }
    // Finds a timer by object name and gives null for an unknown one. The tests use the result
    // unchecked, so both names must stay as the tool tip sets them.
    QTimer* timer(const char* name) const { return m_Tip->findChild<QTimer*>(name); }
    bool shown() const { return m_Tip->view()->isVisible(); }

    // Destroyed in reverse order: the tip first, then the engine helper it was made on, then the
    // style.
    QML::Style m_Style;
    std::unique_ptr<Utils::SharedQmlEngineHelper> m_Engine;
    std::unique_ptr<QML::QmlToolTip> m_Tip;
};

TEST_F(ToolTipTest, ShowsAfterTheDelayForATimeThatFollowsTheText) {
    QElapsedTimer clock;
    clock.start();
    m_Tip->showToolTip("short");
    EXPECT_EQ(timer("showTimer")->interval(), 500);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown(); }));
    // A default Qt timer is coarse and may fire up to 5 percent early: 500 * 0.95 = 475.
    EXPECT_GE(clock.elapsed(), 475);
    EXPECT_EQ(timer("hideTimer")->interval(), 10000);
    EXPECT_TRUE(timer("hideTimer")->isActive());

    // A display time of 0 lets the text decide: 100 characters still give 10000 ms, 150 give
    // 12000. A given time wins over that, even below 10000.
    struct Case {
        QString text;
        int displayTime;
        int expected;
    } cases[] = {{QString(100, 'a'), 0, 10000},
                 {QString(150, 'a'), 0, 12000},
                 {QString(150, 'a'), 3000, 3000},
                 {"x", 3000, 3000}};
    for (const Case& c : cases) {
        // Without this, shown() would be true at once from the case before and the old interval
        // would be compared.
        m_Tip->hideToolTip();
        m_Tip->showToolTip(c.text, 0, c.displayTime);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return shown(); }));
        EXPECT_EQ(timer("hideTimer")->interval(), c.expected) << c.text.size();
    }
}

TEST_F(ToolTipTest, HidingOrAnEmptyTextPreventsThePendingShow) {
    m_Tip->showToolTip("soon", 50);
    m_Tip->hideToolTip();
    EXPECT_FALSE(timer("showTimer")->isActive());

    m_Tip->showToolTip("tip", 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown(); }));
    // The view is up and a second show is pending. The empty text must undo both at once, without
    // the event loop.
    m_Tip->showToolTip("other", 50);
    m_Tip->showToolTip("");
    EXPECT_FALSE(shown());
    EXPECT_FALSE(timer("showTimer")->isActive());
    TestSupport::spinFor(100);
    EXPECT_FALSE(shown());
}

TEST_F(ToolTipTest, CloseRequestsLeaveTheView) {
    m_Tip->showToolTip("stay", 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown(); }));
    QPointer<QML::ToolTipView> view = m_Tip->view();
    view->close();
    // Runs deletions posted with deleteLater(), so that a view deleted by close() would turn the
    // QPointer null before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(view);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(view->flags() & Qt::ToolTip);
    EXPECT_TRUE(view->flags() & Qt::WindowDoesNotAcceptFocus);
}

TEST_F(ToolTipTest, StandsBesideThePointerAndFlipsAtTheEdges) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(800, 600));
    m_Tip->showToolTip("placed", 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown(); }));
    const int w = m_Tip->view()->width();
    const int h = m_Tip->view()->height();
    // The tip stands 2 right of and 16 below the pointer: (100, 100) gives (102, 116). At x = 800
    // - w / 2 its right side would reach 802 + w / 2, past the screen, so it goes left by w + 2.
    // The vertical axis works alike with h + 16, independently, and the corner flips both.
    struct Case {
        QPoint pointer;
        QPoint expected;
    } cases[] = {
        {{100, 100}, {102, 116}},
        {{800 - w / 2, 100}, {800 - w / 2 - (w + 2), 116}},
        {{100, 600 - h / 2}, {102, 600 - h / 2 - (h + 16)}},
        {{800 - 1, 600 - 1}, {800 - 1 - (w + 2), 600 - 1 - (h + 16)}},
    };
    for (const Case& c : cases) {
        QCursor::setPos(c.pointer);
        ASSERT_EQ(QCursor::pos(), c.pointer);
        EXPECT_EQ(m_Tip->getToolTipPosition(), c.expected) << c.pointer.x() << "," << c.pointer.y();
    }
    QCursor::setPos(100, 100);
    m_Tip->showToolTip("placed again", 0);
    ASSERT_TRUE(
        TestSupport::spinUntil([&] { return m_Tip->view()->position() == QPoint(102, 116); }));
}

TEST_F(ToolTipTest, TheViewFollowsItsText) {
    m_Tip->showToolTip("a", 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shown(); }));
    const auto* label = m_Tip->view()->rootObject()->findChild<QQuickItem*>("toolTipText");
    ASSERT_TRUE(label);
    EXPECT_EQ(m_Tip->view()->size(), QSize(int(label->width()) + 10, int(label->height()) + 4));
    const int narrow = m_Tip->view()->width();
    m_Tip->showToolTip("a much longer tool tip", 0);
    // The view is visible already, so the wait is for the new width. The label found earlier is
    // used again, which relies on the view keeping its root object.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Tip->view()->width() > narrow; }));
    EXPECT_EQ(m_Tip->view()->size(), QSize(int(label->width()) + 10, int(label->height()) + 4));
}

}  // namespace
