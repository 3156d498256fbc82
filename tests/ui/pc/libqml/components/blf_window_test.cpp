// The team telephony window over the stand-in's monitored lines: its
// construction, visibility, placement, size, rows, pickups and closing.
#include <QApplication>
#include <QMenu>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/monitored_contacts_model.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "tests/support/recording_sounds.h"
#include "platform/corlen/models/blf_contacts_sort.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/activation_watch.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Dialogs/team_telephony_close_dialog.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/menu_handler.h"
#include "ui/pc/libqml/components/blf_window.h"
#include "ui/pc/libqml/qml_helper.h"

namespace {

using Corlen::Configuration::Config;
using Corlen::Contacts::IContact;
using PondrelTest::findItem;

// Drives the window through real settings, configuration, contacts and a session manager, and
// reads the outcome from its properties and QML items. A test usually adds lines, builds the
// window hidden with make() and calls preferencesChanged() to apply the show setting. After that,
// changes arrive through stored settings, contact states, signals or input events. Results that
// need the event loop are awaited with spinUntil(), the others are checked at once. The software
// backend is chosen during static initialisation, before a test can create a Quick window.
const bool kSoftwareQuick = qputenv("QT_QUICK_BACKEND", "software");

// Members are destroyed in reverse order of declaration. The window gets raw pointers to the
// model, manager, menus and factory, so it is declared last and goes before them.
class BlfWindowTest : public ::testing::Test {
protected:
    // The configuration and the settings folder are filled in before the manager is made, and the
    // manager before the factory and the menu handler, which take its pointer. Checking
    // kSoftwareQuick here reports a failed qputenv() in the test that suffers from it.
    BlfWindowTest() {
        EXPECT_TRUE(kSoftwareQuick);
        m_Engine->setSoundFacility(&m_Sounds);
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        m_Config.setValue(Config::BlfPickupAllowed, true);
        m_Config.setValue(Config::BlfRemoteCallerShown, true);
        m_Manager = std::make_unique<Corlen::Sessions::SessionManagerBase>(QStringLiteral("user"), &m_Config);
        m_Own.setPresenceData(new Corlen::Presence::PresenceData(&m_Own));
        m_Manager->contactsManager()->setOwnContact(&m_Own);
        m_Factory = std::make_unique<Providers::Factory>(m_Manager.get(), m_Manager->contactsManager(), nullptr,
                                                         nullptr);
        m_Menus = std::make_unique<Utils::MenuHandler>(m_Manager.get(), m_Factory.get(), nullptr, &m_Config,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    // The window goes first and takes its own dialog along. Dialogs that remain are then deleted,
    // so that closeDialogs() in a later test does not count them. topLevelWidgets() returns a list
    // of its own, which makes deleting inside the loop possible.
    ~BlfWindowTest() override {
        m_Window.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Dialogs::TeamTelephonyCloseDialog*>(widget)) delete widget;
    }
    // Gives the line the next id, starting at 1, and fills in all its values before adding it, so
    // the model receives a complete contact. The returned pointer lets a test change the state
    // later or find the row with rowOf().
    IContact* line(const QString& name, IContact::BlfState state = IContact::BlfAvailable,
                   const QString& number = QString()) {
        auto* contact = new IContact(&m_Model);
        contact->setId(++m_LastId);
        contact->setDisplayName(name);
        contact->setBlfState(state);
        contact->setTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber, number);
        m_Model.addContact(contact);
        return contact;
    }
    // On a second call the new window is built before the assignment deletes the old one, so for a
    // moment both exist on the same model and manager. The ringing test does this in each round of
    // its loop.
    QML::BlfWindow& make() {
        m_Window = std::make_unique<QML::BlfWindow>(&m_Model, m_Manager.get(), m_Menus.get(), m_Factory.get(),
                                                    nullptr, false, true);
        return *m_Window;
    }
    QQuickItem* root() const { return qobject_cast<QQuickItem*>(m_Window->rootObject()); }
    void setSetting(const char* key, bool value) {
        Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(key), value);
    }
    // A missing key reads as true, so a test that expects false passes only if false was really
    // stored.
    bool setting(const char* key) {
        return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(key), true).toBool();
    }
    QList<QQuickItem*> rows() const { return PondrelTest::itemsNamed(root(), "blfRow"); }
    // Matches the row by the contact's address and not by its name or position. The result is null
    // while the row does not exist yet, which is why tests wait for it before reading properties.
    QQuickItem* rowOf(const IContact* contact) const {
        for (QQuickItem* row : rows())
            if (row->property("contact").value<QObject*>() == contact) return row;
        return nullptr;
    }
    QStringList names() const {
        QList<QQuickItem*> all = rows();
        std::sort(all.begin(), all.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        QStringList texts;
        for (QQuickItem* row : all) texts << findItem(row, "blfName")->property("text").toString();
        return texts;
    }
    // Finds only a visible dialog. An answered dialog that is hidden but still alive gives null
    // here, although closeDialogs() counts it.
    Dialogs::TeamTelephonyCloseDialog* closeDialog() const {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialogs::TeamTelephonyCloseDialog*>(widget))
                if (dialog->isVisible()) return dialog;
        return nullptr;
    }
    // Hidden dialogs count too, so a second one that was created but not shown would be noticed.
    int closeDialogs() const {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Dialogs::TeamTelephonyCloseDialog*>(widget)) ++count;
        return count;
    }
    // sendEvent() delivers the event before it returns, so a test can check the window's reaction
    // on the next line without running the event loop.
    void requestClose() {
        QCloseEvent event;
        QCoreApplication::sendEvent(m_Window.get(), &event);
    }

    PondrelTest::ProgramQml m_Qml;
    Ovra::Test::LogCapture m_Log;
    QTemporaryDir m_Dir;
    Config m_Config;
    std::unique_ptr<Corlen::MediaEngine::MediaHandlerBase> m_Engine =
        std::make_unique<Corlen::MediaEngine::MediaHandlerBase>();
    TestSupport::RecordingSoundFacility m_Sounds;
    IContact m_Own;
    std::unique_ptr<Corlen::Sessions::SessionManagerBase> m_Manager;
    std::unique_ptr<Providers::Factory> m_Factory;
    std::unique_ptr<Utils::MenuHandler> m_Menus;
    Corlen::Contacts::MonitoredContactsModel m_Model;
    int m_LastId = 0;
    std::unique_ptr<QML::BlfWindow> m_Window;
};

// Construction.

TEST_F(BlfWindowTest, ConstructionLoadsTheListHiddenAndTitled) {
    line(QStringLiteral("Ann"));
    QML::BlfWindow& window = make();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.getTitle(), QStringLiteral("Team Telephony"));
    EXPECT_FALSE(m_Log.contains("_check___ failed"));
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->objectName(), QStringLiteral("blfContainer"));
    EXPECT_EQ(window.width(), 250);
    // One line needs one row of 26.
    EXPECT_EQ(window.height(), 26);
    EXPECT_TRUE(window.isPickupAllowed());
    EXPECT_EQ(window.getMenuHandler(), m_Menus.get());
    QQmlContext* context = qmlContext(root());
    // The page looks these objects up by name at run time. A name that is not set gives an invalid
    // variant and therefore a null pointer here.
    for (const char* name : {"blfSelectionModel", "blfSelectionHandler", "blfContactsDragDropHandler"})
        EXPECT_NE(context->contextProperty(QString::fromLatin1(name)).value<QObject*>(), nullptr) << name;
    // No translator is installed by the test, so translating again has to give the same title and
    // must not leave it empty.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&window, &change);
    EXPECT_EQ(window.getTitle(), QStringLiteral("Team Telephony"));
}

// The names are chosen so that the two orders differ: by first name Ann Zeller leads, by last name
// Bob Adams does. A sort field without effect would fail one of the checks.
TEST_F(BlfWindowTest, TheSortFieldReordersTheLines) {
    IContact* ann = line(QStringLiteral("Ann Zeller"));
    ann->setFirstNameText(QStringLiteral("Ann"));
    ann->setSecondNameText(QStringLiteral("Zeller"));
    IContact* bob = line(QStringLiteral("Bob Adams"));
    bob->setFirstNameText(QStringLiteral("Bob"));
    bob->setSecondNameText(QStringLiteral("Adams"));
    QML::BlfWindow& window = make();
    window.setPrimarySortField(Corlen::Models::Helper::FirstNameSort);
    // Reads through the sort proxy, because that is where the order changes. Row 0 of the proxy
    // need not be row 0 of the model.
    auto nameAt = [&](int row) {
        QObject* contact = window.getSortProxy()->index(row, 0).data(Corlen::Contacts::Contacts::ContactRole).value<QObject*>();
        return qobject_cast<IContact*>(contact)->getDisplayName();
    };
    EXPECT_EQ(nameAt(0), QStringLiteral("Ann Zeller"));
    window.setPrimarySortField(Corlen::Models::Helper::LastNameSort);
    EXPECT_EQ(nameAt(0), QStringLiteral("Bob Adams"));
}

TEST_F(BlfWindowTest, TheSessionsShutDownClosesAndDeletesTheWindow) {
    make().preferencesChanged();
    // The window is going to delete itself, so the fixture has to give up ownership or it would be
    // deleted twice. The QPointer becomes null when that happens.
    QPointer<QML::BlfWindow> window = m_Window.release();
    // The flag is raised before the signal, so that the manager already reports the shutdown when
    // the window's handler runs.
    m_Manager->setShuttingDown(true);
    emit m_Manager->aboutToShutdown();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window.isNull(); }));
}

// Visibility.

TEST_F(BlfWindowTest, TheShowSettingDecidesVisibility) {
    QML::BlfWindow& window = make();
    window.preferencesChanged();
    EXPECT_TRUE(window.isVisible());
    // Minimizing first lets the test show that hiding also clears the minimized state. Otherwise
    // the next show could bring back a minimized window.
    window.showMinimized();
    setSetting("settings/showTeamTelephonyWindow", false);
    // The watcher follows the setting itself.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !window.isVisible(); }));
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    setSetting("settings/showTeamTelephonyWindow", true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window.isVisible(); }));
    // Hiding through the window stores the choice as well, so the later preferencesChanged() reads
    // false and does not show it again.
    window.hideWindow();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(setting("settings/showTeamTelephonyWindow"));
    window.preferencesChanged();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(BlfWindowTest, ARingingLineOpensOrRaisesTheWindowAsTheSettingsSay) {
    struct Case {
        const char* name;
        bool shown;
        bool openWhenRings;
        bool toFront;
        bool visibleWhileRinging;
        bool comesForward;
    };
    // The first two cases differ only in whether a ring may open a hidden window, the last two
    // only in whether it comes to the front. In the second case the front setting is on but has no
    // effect, because the window stays hidden.
    const Case cases[] = {
        {"hidden, opens", false, true, true, true, true},
        {"hidden, stays hidden", false, false, true, false, false},
        {"shown, to front", true, true, true, true, true},
        {"shown, not to front", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSetting("settings/showTeamTelephonyWindow", c.shown);
        setSetting("settings/openTeamTelephonyWindowWhenLineRings", c.openWhenRings);
        setSetting("settings/bringTeamTelephonyWindowToFrontWhenRings", c.toFront);
        // A new window for each case keeps the visibility and activation of one case out of the
        // next.
        QML::BlfWindow& window = make();
        window.preferencesChanged();
        PondrelTest::ActivationWatch activations(&window);
        ASSERT_TRUE(activations.takeFocus());
        window.onAlertWindow(true);
        EXPECT_EQ(window.isVisible(), c.visibleWhileRinging);
        if (c.comesForward) {
            EXPECT_TRUE(activations.cameForward());
        } else {
            EXPECT_EQ(activations.settledCount(), 0);
        }
        // When the ringing ends, visibility goes back to the show setting: in the first case the
        // window that the ring opened hides again, while in the last two it stays.
        window.onAlertWindow(false);
        EXPECT_EQ(window.isVisible(), c.shown);
    }
}

TEST_F(BlfWindowTest, TheAlwaysOnTopSettingChangesTheWindowLevel) {
    QML::BlfWindow& window = make();
    EXPECT_FALSE(window.isAlwaysOnTop());
    // Writing false first makes the second write a real change of the stored value, whatever a
    // missing key counts as.
    setSetting("settings/teamTelephonyWindowAlwaysOnTop", false);
    setSetting("settings/teamTelephonyWindowAlwaysOnTop", true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window.isAlwaysOnTop(); }));
    EXPECT_TRUE(window.flags() & Qt::WindowStaysOnTopHint);
}

// Placement, on the offscreen screen.

TEST_F(BlfWindowTest, TheWindowGoesBesideTheMainWindowAndStaysInsideTheScreen) {
    line(QStringLiteral("Ann"));
    QML::BlfWindow& window = make();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int width = window.frameGeometry().width();
    // QRect::right() is left + width - 1, so this main window ends exactly at the area's right
    // edge. With an area from 0 to 799 it covers 500 to 799, leaves no room on its right, and the
    // window goes to 500 minus its own frame width. The top edges line up at 100.
    window.positionWindow(QRect(area.right() - 299, 100, 300, 500));
    EXPECT_EQ(window.framePosition(), QPoint(area.right() - 299 - width, 100));
    // Here only 10 pixels are free on the left, so the window goes to the right of the main
    // window, at 10 + 300 = 310 from the area's edge.
    window.positionWindow(QRect(area.left() + 10, 50, 300, 500));
    EXPECT_EQ(window.framePosition(), QPoint(area.left() + 310, 50));

    // The offscreen platform keeps a margin of its own around the window.
    const int margin = window.x() - window.framePosition().x();
    // Partly outside on the left, the window is to be moved back to the left edge, give or take
    // the platform's margin.
    window.setPosition(-40, 10);
    window.repositionOnDesktopResized();
    EXPECT_LE(std::abs(window.x() - area.left()), margin);
    window.setPosition(area.right() - 10, 10);
    window.repositionOnDesktopResized();
    // right() names the last pixel inside the area, so the edge itself is right() + 1. Subtracting
    // the frame width gives the x at which the window just fits.
    EXPECT_LE(std::abs(window.x() - (area.right() + 1 - window.frameGeometry().width())), margin);
    window.setPosition(10, area.bottom() - 5);
    // The same rule holds for the bottom: the lowest y that fits is bottom() + 1 minus the height.
    EXPECT_EQ(window.adjustedYPosition(), area.bottom() + 1 - window.height());

    window.show();
    const QPoint shown = window.framePosition();
    // Once the window is visible, positionWindow() leaves it alone, so a move of the main window
    // does not pull it away from where it stands.
    window.positionWindow(QRect(area.left() + 400, 300, 300, 300));
    EXPECT_EQ(window.framePosition(), shown);
}

// Size.

TEST_F(BlfWindowTest, TheHeightFollowsTheLinesUpToTenAndAHalf) {
    // Twelve rows would need 12 * 26 = 312, but the height stops at ten and a half rows, 10.5 * 26
    // = 273.
    for (int i = 0; i < 12; ++i) line(QStringLiteral("Line %1").arg(i));
    QML::BlfWindow& window = make();
    EXPECT_EQ(window.width(), 250);
    EXPECT_EQ(window.height(), 273);

    m_Window.reset();
    Corlen::Contacts::MonitoredContactsModel one;
    auto* only = new IContact(&one);
    only->setDisplayName(QStringLiteral("Only"));
    one.addContact(only);
    m_Window = std::make_unique<QML::BlfWindow>(&one, m_Manager.get(), m_Menus.get(), m_Factory.get(), nullptr,
                                                false, true);
    EXPECT_EQ(m_Window->height(), 26);
    auto* later = new IContact(&one);
    later->setDisplayName(QStringLiteral("Later"));
    one.addContact(later);
    EXPECT_EQ(m_Window->height(), 52);
    // Adding a line grows the window from 26 to 52, but removing it does not shrink it: one line
    // is left and the height remains 52.
    one.removeObject(later);
    EXPECT_EQ(m_Window->height(), 52);
    // The model in this test is a local variable and ends before the fixture's destructor runs.
    // The window has to go now, or it would be left with a pointer to a dead model.
    m_Window.reset();
}

TEST_F(BlfWindowTest, AFailingResizeCallIsLogged) {
    QML::BlfWindow& window = make();
    // Replaces the list with a page that cannot answer itemCountChanged. The window calls it by
    // name at run time, so the mismatch appears as a false return and a log entry, not as a build
    // error.
    ASSERT_TRUE(window.loadQML(QStringLiteral("qrc:/windows/ToolTip/ToolTipContent.qml")));
    window.onRowsInserted();
    EXPECT_TRUE(m_Log.contains("QMetaObject::invokeMethod( rootObject(), \"itemCountChanged\" ) failed"));
}

// Rows.

TEST_F(BlfWindowTest, RowsShowNamesStatesAndTheAnswerButtonWhileRinging) {
    IContact* ann = line(QStringLiteral("Ann"), IContact::BlfAvailable);
    IContact* bob = line(QStringLiteral("Bob"), IContact::BlfIncomingCall);
    IContact* cid = line(QStringLiteral("Cid"), IContact::BlfOutgoingCall);
    IContact* dee = line(QStringLiteral("Dee"), IContact::BlfBusyInCall);
    // The markup in this name has to appear literally, which the plain text format below ensures.
    // An offline line also gets no state in brackets after its name.
    IContact* eve = line(QStringLiteral("<i>Eve</i>"), IContact::BlfOffline);
    QML::BlfWindow& window = make();
    window.preferencesChanged();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows().size() == 5; }));
    // The expected icons come from the same helper for the contact's current state, so the check
    // does not repeat icon paths.
    const QML::QmlHelper icons;
    struct Expected {
        IContact* contact;
        const char* text;
        bool answer;
    };
    // Outgoing and connected calls both read as Busy. Only an incoming call reads as Ringing and
    // offers the answer button.
    for (const Expected& e : {Expected{ann, "Ann (Available)", false}, Expected{bob, "Bob (Ringing)", true},
                              Expected{cid, "Cid (Busy)", false}, Expected{dee, "Dee (Busy)", false},
                              Expected{eve, "<i>Eve</i>", false}}) {
        SCOPED_TRACE(e.text);
        QQuickItem* row = rowOf(e.contact);
        ASSERT_NE(row, nullptr);
        QQuickItem* name = findItem(row, "blfName");
        EXPECT_EQ(name->property("text").toString(), QString::fromLatin1(e.text));
        EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
        EXPECT_EQ(findItem(row, "answerButton")->isVisible(), e.answer);
        EXPECT_EQ(findItem(row, "blfStateIcon")->property("source").toUrl().toString(),
                  icons.getBlfIcon(e.contact->getBlfState()));
        EXPECT_EQ(row->height(), 26);
    }
    QObject* blink = rowOf(bob)->findChild<QObject*>(QStringLiteral("blfBlink"));
    ASSERT_NE(blink, nullptr);
    EXPECT_TRUE(blink->property("running").toBool());
    EXPECT_EQ(findItem(rowOf(bob), "answerButton")->property("toolTipText").toString(), QStringLiteral("Answer"));
    // The row already exists and the text is read without waiting, so the state change has to
    // reach the binding at once.
    ann->setBlfState(IContact::BlfIncomingCall);
    EXPECT_EQ(findItem(rowOf(ann), "blfName")->property("text").toString(), QStringLiteral("Ann (Ringing)"));
}

TEST_F(BlfWindowTest, TheCallerShowsInTheToolTipEscapedAndOnlyWhenAllowed) {
    IContact* bob = line(QStringLiteral("Bob"), IContact::BlfIncomingCall);
    auto* holder = new Corlen::Sessions::BlfHolder(m_Manager.get());
    m_Manager->setBlfHolder(holder);
    // The caller's name is held per line id, apart from the contact. The window returns the bare
    // name, and the row puts it into the sentence that the tool tip shows.
    holder->setBlfRemoteCallerName(bob->getId(), QStringLiteral("Ann"));
    QML::BlfWindow& window = make();
    EXPECT_EQ(window.getBlfAlertedContactTooltip(bob->getId()), QStringLiteral("Ann"));
    window.preferencesChanged();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rowOf(bob) != nullptr; }));
    EXPECT_EQ(rowOf(bob)->property("toolTipText").toString(), QStringLiteral("Ann is calling"));

    // The name comes from the calling side and may contain markup. The row has to escape it, so
    // that < becomes &lt; and a quote becomes &quot; and the tool tip shows the characters
    // themselves.
    holder->setBlfRemoteCallerName(bob->getId(), QStringLiteral("<b>Bob</b><img src=\"http://x/y.png\">"));
    // Leaving the ringing state and entering it again makes the row work out its tool tip anew,
    // now with the changed name.
    bob->setBlfState(IContact::BlfAvailable);
    bob->setBlfState(IContact::BlfIncomingCall);
    EXPECT_EQ(rowOf(bob)->property("toolTipText").toString(),
              QStringLiteral("&lt;b&gt;Bob&lt;/b&gt;&lt;img src=&quot;http://x/y.png&quot;&gt; is calling"));

    // The holder still has the name, but with the option off the window returns an empty text, and
    // the row's tool tip is empty from the next ring on.
    m_Config.setValue(Config::BlfRemoteCallerShown, false);
    EXPECT_EQ(window.getBlfAlertedContactTooltip(bob->getId()), QString());
    bob->setBlfState(IContact::BlfAvailable);
    bob->setBlfState(IContact::BlfIncomingCall);
    EXPECT_EQ(rowOf(bob)->property("toolTipText").toString(), QString());
}

TEST_F(BlfWindowTest, PressesSelectKeysMoveAndARightClickOpensTheMenu) {
    IContact* ann = line(QStringLiteral("Ann"));
    line(QStringLiteral("Bob"));
    QML::BlfWindow& window = make();
    window.preferencesChanged();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows().size() == 2; }));
    QObject* handler = qmlContext(root())->contextProperty(QStringLiteral("blfSelectionHandler")).value<QObject*>();
    QSignalSpy menus(m_Menus.get(), &Utils::MenuHandler::openMenu);
    // The lambda deletes the menu that each signal carries. The spy still holds the pointer
    // afterwards, so only its count may be used.
    QObject::connect(m_Menus.get(), &Utils::MenuHandler::openMenu, [](QMenu* menu) { delete menu; });
    ann->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::AnswerCall)});
    QQuickItem* row = rowOf(ann);
    // Mouse events take window coordinates, so the centre of the row is mapped from the row into
    // the scene.
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, centre);
    // The right click does two things, selecting the row and opening its menu. The selection also
    // gives the keys below their start: Tab goes from 0 to 1 and Backtab returns to 0.
    EXPECT_EQ(handler->property("currentIndex").toInt(), 0);
    EXPECT_EQ(menus.count(), 1);

    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(handler->property("currentIndex").toInt(), 1);
    QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(handler->property("currentIndex").toInt(), 0);
}

TEST_F(BlfWindowTest, ARowPassesDropsToTheDropHandlerAndDragsAsAContact) {
    IContact* ann = line(QStringLiteral("Ann"));
    QML::BlfWindow& window = make();
    window.preferencesChanged();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows().size() == 1; }));
    QQuickItem* row = rowOf(ann);
    QVariant allowed;
    // Functions written in QML take and return QVariant, so the arguments have to be wrapped in it
    // or the call would not find the function.
    ASSERT_TRUE(QMetaObject::invokeMethod(row, "dropAllowed", Q_RETURN_ARG(QVariant, allowed),
                                          Q_ARG(QVariant, QStringLiteral("7"))));
    EXPECT_FALSE(allowed.toBool()) << "no session 7 to transfer";
    QQuickItem* drop = findItem(row, "blfDropArea");
    ASSERT_NE(drop, nullptr);
    // The row accepts two kinds of drop, a contact and a contact from an active communication, but
    // as a drag source it offers only the first.
    EXPECT_EQ(drop->property("keys").toStringList(),
              QStringList({QStringLiteral("application/vorq.contact"), QStringLiteral("application/vorq.activecomm.contact")}));
    ASSERT_TRUE(QMetaObject::invokeMethod(row, "press", Q_ARG(QVariant, int(Qt::LeftButton)), Q_ARG(QVariant, 0)));
    QObject* drag = findItem(row, "blfDragItem");
    ASSERT_NE(drag, nullptr);
    // Drag.keys is an attached property, which QObject::property() cannot reach. QQmlProperty
    // resolves it with the help of the item's QML context.
    const QVariant keys = QQmlProperty::read(drag, QStringLiteral("Drag.keys"), qmlContext(drag));
    EXPECT_EQ(keys.toStringList(), QStringList{QStringLiteral("application/vorq.contact")});
    const QVariantMap mime = QQmlProperty::read(drag, QStringLiteral("Drag.mimeData"), qmlContext(drag)).toMap();
    // The dragged data is the contact's id as text, which is "1" for the first line, and not its
    // name or number.
    EXPECT_EQ(mime.value(QStringLiteral("application/vorq.contact")).toString(), QString::number(ann->getId()));
}

// Pickup.

class BlfPickupTest : public BlfWindowTest {
protected:
    // With the code *98 and the line number 2001, a pickup is expected to dial *982001.
    BlfPickupTest() {
        m_Manager->setCallPickupCode(QStringLiteral("*98"));
        m_Line = line(QStringLiteral("Ann"), IContact::BlfIncomingCall, QStringLiteral("2001"));
    }
    // The contact the dial string resolves to, offering both call actions.
    IContact* target(const QString& dialString, bool callEnabled = true, bool fromPhoneEnabled = true) {
        // The pickup looks the contact up by the same dial string, so the actions set here decide
        // what it can trigger. A test can call this again for a string to change what is enabled.
        IContact* contact = m_Manager->contactsManager()->getContactByAddress(dialString, true, 0).data();
        Corlen::Actions::ActionData call(Corlen::Actions::Action::Call);
        call.setEnabled(callEnabled);
        Corlen::Actions::ActionData fromPhone(Corlen::Actions::Action::CallFromPhone);
        fromPhone.setEnabled(fromPhoneEnabled);
        contact->setActions({call, fromPhone});
        return contact;
    }
    // Records the id of each triggered action in m_Triggered, which is what the tests read. Call
    // it once per window, because a second connection would record each id twice. The list belongs
    // to the fixture and outlives the window.
    QList<int> triggered(QML::BlfWindow& window) {
        QList<int>* ids = &m_Triggered;
        QObject::connect(window.getActionsProvider(), &Corlen::Actions::Provider::actionTriggered,
                         [ids](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) { *ids << data.getId(); });
        return {};
    }
    IContact* m_Line;
    QList<int> m_Triggered;
};

TEST_F(BlfPickupTest, ThePickupDialsTheCodeAndTheLineWithCallOrCallFromPhone) {
    IContact* dialled = target(QStringLiteral("*982001"));
    QML::BlfWindow& window = make();
    triggered(window);
    window.pickupBlfCall(m_Line);
    EXPECT_EQ(dialled->getDialString(), QStringLiteral("*982001"));
    EXPECT_TRUE(dialled->isDialStringUsed());
    EXPECT_EQ(window.getActionsProvider()->getActionSource(), dialled);
    // With both actions enabled, Call is preferred. The next two steps reach CallFromPhone in
    // different ways: first because Call is disabled, then because the second argument is false
    // although Call is enabled.
    EXPECT_EQ(m_Triggered, QList<int>{Corlen::Actions::Action::Call});

    target(QStringLiteral("*982001"), false);
    m_Triggered.clear();
    window.pickupBlfCall(m_Line);
    EXPECT_EQ(m_Triggered, QList<int>{Corlen::Actions::Action::CallFromPhone});

    target(QStringLiteral("*982001"));
    m_Triggered.clear();
    window.pickupBlfCall(m_Line, false);
    EXPECT_EQ(m_Triggered, QList<int>{Corlen::Actions::Action::CallFromPhone});

    // Without a pickup code nothing goes in front of the number, so the dial string is 2001 alone
    // and resolves to a different contact.
    m_Manager->setCallPickupCode(QString());
    IContact* plain = target(QStringLiteral("2001"));
    m_Triggered.clear();
    window.pickupBlfCall(m_Line);
    EXPECT_EQ(plain->getDialString(), QStringLiteral("2001"));
    EXPECT_EQ(m_Triggered, QList<int>{Corlen::Actions::Action::Call});

    // A dial string no contact holds yet gets a contact of its own.
    m_Manager->setCallPickupCode(QStringLiteral("*97"));
    window.pickupBlfCall(m_Line);
    auto* made = qobject_cast<IContact*>(window.getActionsProvider()->getActionSource());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, plain);
    EXPECT_TRUE(made->isTemporary());
    EXPECT_EQ(made->getDialString(), QStringLiteral("*972001"));
}

TEST_F(BlfPickupTest, MenuActionsPickUpAndOddCallersDoNothing) {
    target(QStringLiteral("*982001"));
    QML::BlfWindow& window = make();
    triggered(window);
    struct Case {
        int action;
        QList<int> expected;
    };
    // Action 1 leads to Call and action 2 to CallFromPhone. Action 3 stands for an entry that is
    // no pickup and must trigger nothing.
    for (const Case& c : {Case{1, {Corlen::Actions::Action::Call}}, Case{2, {Corlen::Actions::Action::CallFromPhone}},
                          Case{3, {}}}) {
        SCOPED_TRACE(c.action);
        m_Triggered.clear();
        Corlen::Actions::ActionData data(c.action);
        // Emitting the menu handler's signal takes the path of a chosen menu entry without opening
        // a menu. The line goes along as the source of the action.
        emit m_Menus->menuActionTriggered(data, *m_Line);
        EXPECT_EQ(m_Triggered, c.expected);
    }
    m_Triggered.clear();
    QObject notAContact;
    window.pickupBlfCall(nullptr);
    // A QObject that is not a contact has to be ignored just like a null pointer.
    window.pickupBlfCall(&notAContact);
    // The window now outlives its session manager. A pickup must do nothing and the tool tip must
    // be empty, although the line itself is still valid because the model holds it.
    m_Manager.reset();
    window.pickupBlfCall(m_Line);
    EXPECT_TRUE(m_Triggered.isEmpty());
    EXPECT_EQ(window.getBlfAlertedContactTooltip(m_Line->getId()), QString());
    m_Window.reset();
}

TEST_F(BlfPickupTest, TheAnswerButtonAndADoubleClickPickUp) {
    target(QStringLiteral("*982001"));
    QML::BlfWindow& window = make();
    triggered(window);
    window.preferencesChanged();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rowOf(m_Line) != nullptr; }));
    ASSERT_TRUE(QMetaObject::invokeMethod(findItem(rowOf(m_Line), "answerButton"), "activate"));
    EXPECT_EQ(m_Triggered.size(), 1);
    QQuickItem* row = rowOf(m_Line);
    const QPoint centre = row->mapToScene(QPointF(60, row->height() / 2)).toPoint();
    QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, centre);
    // The list is not cleared in between, so a count of 2 means that the double click added
    // exactly one pickup to the one from the button.
    EXPECT_EQ(m_Triggered.size(), 2);
}

// Closing.

TEST_F(BlfWindowTest, CloseHidesOrAsksOnceAndYesHides) {
    QML::BlfWindow& window = make();
    window.preferencesChanged();
    // With false stored under this key, closing hides the window without a question and also
    // stores that it is not to be shown.
    setSetting("settings/closeTeamTelephonyWindow", false);
    requestClose();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(setting("settings/showTeamTelephonyWindow"));

    // The first close stored false, so the show setting has to be set back or preferencesChanged()
    // would leave the window hidden.
    setSetting("settings/showTeamTelephonyWindow", true);
    // Removing the key differs from storing false: with no stored answer, the close request asks
    // first and the window stays visible.
    Corlen::Settings(Corlen::Settings::User).remove(QStringLiteral("settings/closeTeamTelephonyWindow"));
    window.preferencesChanged();
    requestClose();
    ASSERT_NE(closeDialog(), nullptr);
    Dialogs::TeamTelephonyCloseDialog* dialog = closeDialog();
    // A second request while the question is open has to reuse the same dialog, hence both the
    // pointer and the count are compared.
    requestClose();
    EXPECT_EQ(closeDialog(), dialog);
    EXPECT_EQ(closeDialogs(), 1);
    EXPECT_TRUE(window.isVisible());
    // Emitting accepted() takes the path of a Yes without a click on the button.
    emit dialog->accepted();
    EXPECT_FALSE(window.isVisible());

    // The dialog survives its answer because the window keeps it for later. It ends together with
    // the window, which the QPointer shows by turning null.
    QPointer<Dialogs::TeamTelephonyCloseDialog> open = window.getCloseDialog();
    ASSERT_FALSE(open.isNull());
    m_Window.reset();
    EXPECT_TRUE(open.isNull());
}

TEST_F(BlfWindowTest, WithoutASessionManagerTheCloseDeletesTheWindow) {
    make().preferencesChanged();
    // As in the shutdown test, ownership is released because the window deletes itself. With the
    // manager gone, close() leads to deletion and not to hiding, and the event loop has to run for
    // it.
    QPointer<QML::BlfWindow> window = m_Window.release();
    m_Manager.reset();
    window->close();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return window.isNull(); }));
}

}  // namespace
