// The main window as a new user meets it after signing in on the local
// service, on the suite's Xvfb: its size, its in-window menu bar and its
// first view; saved to the build's artifacts for a look, not compared.
#include <QClipboard>
#include <QDir>
#include <QMap>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/dialpad.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Models/dialpad_buttons_model.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/style.h"

namespace {

using Corlen::Configuration::Config;

using PondrelTest::collectShownTexts;
using PondrelTest::itemsNamed;

// Shares the steps the tests need: startWithStyle() prepares the store and the style,
// openMainWindow() signs in and waits for the window, and the helpers after it record calls, fill
// the contact list and save pictures. The session and window pointers stay null until
// openMainWindow() has got that far, so a test opens the window first and checks for a fatal
// failure before it touches either.
class MainWindowRenderTest : public PondrelTest::StartedProgram {
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test goes on to make
    // windows without the suite's display.
    void SetUp() override { ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick()); }
    // As the program starts: the style exists before the first window.
    bool startWithStyle() {
        // The order matters: the stored values have to be in place before initialize() runs, or
        // the start would read a store without them.
        create();
        Corlen::Settings store(Corlen::Settings::Application);
        store.setValue(QStringLiteral("eulaAccepted"), true);
        // A default QSize is -1 by -1 and not valid, so the two size keys stay unwritten and the
        // program meets a first start. With QSize(330, 560) the keys hold 330 and 560, as if an
        // earlier run had left them.
        if (m_SavedSize.isValid()) {
            store.setValue(QStringLiteral("mainwindowsize/w"), m_SavedSize.width());
            store.setValue(QStringLiteral("mainwindowsize/h"), m_SavedSize.height());
        }
        // Kept in a member because it has to outlive this method: the windows made later still use
        // it.
        m_Style = std::make_unique<QML::Style>();
        return app().initialize();
    }
    // The main window's size as a previous run left it, when valid.
    QSize m_SavedSize;
    // The program started with its style and signed in, its main window
    // shown.
    void openMainWindow() {
        // An ASSERT here returns from this method and not from the test that called it. Callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE so that they stop as well, rather than go on
        // with a null window.
        ASSERT_TRUE(startWithStyle());
        m_Session = signInAndWait();
        ASSERT_TRUE(m_Session);
        m_Window = app().getMainWindow();
        ASSERT_TRUE(m_Window);
        // A window that isn't exposed draws no frames, and the waits for frameSwapped in the tests
        // would then run out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Window));
    }
    // Set by openMainWindow() and borrowed from the running program; the fixture deletes neither
    // of them.
    Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    QML::MainWindow* m_Window = nullptr;

    // A call the controller was asked for: the number of each contact, read
    // from the field the request names, and the call kind.
    struct CallRequest {
        // One entry for each contact of the request, in the order the signal lists them.
        QStringList numbers;
        int action = 0;
    };
    // Call it before the click or key that should lead to a call, since a signal sent before the
    // connection exists leaves no record.
    void recordCallRequests(Corlen::Sessions::SessionManagerBase* session) {
        Corlen::Controllers::CommsSessionController* comms = session->getCommsSessionController();
        ASSERT_TRUE(comms);
        // The controller is both sender and context object, so the connection ends with it. The
        // lambda writes through this into the fixture's list, where the test reads the requests
        // back.
        QObject::connect(comms, &Corlen::Controllers::CommsSessionController::callRequested, comms,
                         [this](const QList<Corlen::Contacts::ContactPtr>& contacts,
                                Corlen::Contacts::Properties::Key key, Corlen::Actions::Action::Id action) {
                             CallRequest request;
                             // The signal names the property that holds the number, so the
                             // recorder reads through that key and not from a fixed field. A call
                             // to 5550100 arrives as one contact and is stored as the list
                             // {"5550100"}.
                             for (const Corlen::Contacts::ContactPtr& contact : contacts)
                                 request.numbers << contact->getProperty(key).toString();
                             request.action = action;
                             m_CallRequests.append(request);
                         });
    }
    // Grows by one with each request and isn't cleared between steps, so a test tells requests
    // apart by the size: 1 after the first call, still 1 when a click asked for nothing, 2 after
    // the next call.
    QList<CallRequest> m_CallRequests;

    // Two contacts in the user's group, as the core lists them, shown.
    QStandardItemModel* showGroupOfTwo(Corlen::Sessions::SessionManagerBase* session) {
        // Rows can be appended by hand because the session's groups model is expected to be a
        // QStandardItemModel; the cast gives null for another kind of model.
        auto* groups = qobject_cast<QStandardItemModel*>(session->contactsManager()->getGroupsModel());
        // The method returns a value, and the ASSERT macros work in void functions alone, hence
        // EXPECT followed by a plain return of null.
        EXPECT_TRUE(groups);
        if (!groups) return nullptr;
        // The name is passed empty, yet the title waited for below reads "My Contacts (2)", so the
        // words of the title don't come from this argument.
        auto* group = new Corlen::Contacts::IGroup(Corlen::Contacts::IGroup::kMyContactsId, QString(), 0, groups);
        group->setContactCount(2);
        // The list is flat: the group's own row comes first and its contacts follow it. Tests that
        // remove rows count on this order, where row 2 is Bob Stone.
        const QList<QPair<QString, QObject*>> rows{
            {QStringLiteral("0"), group},
            {QStringLiteral("1"), new Corlen::Contacts::IContact(groups)},
            {QStringLiteral("2"), new Corlen::Contacts::IContact(groups)},
        };
        // The pairs keep plain QObject pointers, the type the model role carries, so the contact
        // type has to be cast back to set a name.
        qobject_cast<Corlen::Contacts::IContact*>(rows.at(1).second)->setDisplayName(QStringLiteral("Alice Lund"));
        qobject_cast<Corlen::Contacts::IContact*>(rows.at(2).second)->setDisplayName(QStringLiteral("Bob Stone"));
        for (const auto& row : rows) {
            auto* entry = new QStandardItem(row.first);
            // The object travels in SourceObjectRole, while the item's text is just a row number.
            // The value is stored as a QObject pointer because that is the type of the pair's
            // second half.
            entry->setData(QVariant::fromValue(row.second), Corlen::Models::SelectionHandler::SourceObjectRole);
            groups->appendRow(entry);
        }
        QQuickItem* page = m_Window->contentItem();
        // The page builds its rows while events run. The list compared holds a single title, so a
        // second visible group title would keep this wait from succeeding.
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            return PondrelTest::visibleTexts(page, "groupTitle") == QStringList{"My Contacts (2)"};
        }));
        return groups;
    }

    // A frame of the placed window, then its grab under the artifacts.
    static void saveGrab(QQuickWindow* window, const char* name) {
        // The spy has to exist before update() asks for a frame; made afterwards, it could miss
        // the swap and wait for another that nobody requested.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        EXPECT_TRUE(TestSupport::spinUntil([&swapped] { return swapped.count() > 0; }));
        // Makes the missing parent directories too and succeeds when the path is already there.
        // Without the directory the save below would fail.
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        // A null grab or an unwritable path makes save() return false. That is reported without
        // ending the caller, so checks after the picture still run.
        EXPECT_TRUE(window->grabWindow().save(
            QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name) + QStringLiteral(".png")));
    }
};


TEST_F(MainWindowRenderTest, ANewUserSeesTheMainWindowWithItsMenuBar) {
    ASSERT_NO_FATAL_FAILURE(openMainWindow());
    Corlen::Sessions::SessionManagerBase* session = m_Session;
    QML::MainWindow* window = m_Window;
    // Compares addresses: the window has to use the application's one menu bar handler, not
    // another with the same menus.
    EXPECT_EQ(Utils::MenuBarHandler::getApplicationHandler(), window->getMenuBarHandler());

    // The window may open larger than its minimum, so these are lower bounds and not equalities.
    const QSize minimum = window->componentMinimumSize();
    EXPECT_GE(window->width(), minimum.width());
    EXPECT_GE(window->height(), minimum.height());
    // The page fills the window.
    EXPECT_EQ(window->rootObject()->width(), window->width());
    EXPECT_EQ(window->rootObject()->height(), window->height());

    // Hidden titles are skipped, so the list holds what a user can read, in the order the items
    // are found. A visible title must show exactly one text, or taking the first one would hide
    // the others.
    QStringList titles;
    for (QQuickItem* title : itemsNamed(window->rootObject(), "menuTitle")) {
        if (!title->isVisible()) continue;
        EXPECT_GT(title->width(), 0);
        QStringList texts;
        collectShownTexts(title, &texts);
        ASSERT_EQ(texts.size(), 1);
        titles << texts.first();
    }
    const Config* config = session->getConfig();
    // The expected menus are worked out from the session's own configuration, since two of them
    // depend on it. With TeqaInterfaceEnabled alone the result is File, Edit, Contacts, Calls,
    // Window, Help; with ChatEnabled alone, Conversations stands in the place of Calls.
    QStringList expected{"File", "Edit", "Contacts"};
    if (config->getValue(Config::VoipCallingEnabled).toBool() ||
        config->getValue(Config::CallFromPhoneEnabled).toBool() ||
        config->getValue(Config::TeqaInterfaceEnabled).toBool())
        expected << "Calls";
    if (config->getValue(Config::ChatEnabled).toBool() ||
        config->getValue(Config::VoipCallingEnabled).toBool() ||
        config->getValue(Config::CallFromPhoneEnabled).toBool())
        expected << "Conversations";
    expected << "Window" << "Help";
    // Joining both lists into one string makes the order count as well, and a mismatch prints the
    // two menu bars whole.
    EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());

    // The view is read in two ways, from the page's own item and through the window's getter, and
    // both have to agree on the contacts view.
    QObject* activeView = window->rootObject()->findChild<QObject*>(QStringLiteral("activeView"));
    ASSERT_TRUE(activeView);
    EXPECT_EQ(activeView->property("state").toString(), QStringLiteral("contactsView"));
    EXPECT_EQ(window->getActiveViewName(), QStringLiteral("contactsView"));

    saveGrab(window, "main-window");
}

// A first start opens the window wide enough for every menu title, each
// drawn whole inside it; a later start takes the size the user left it at.
struct StartSize {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // characters GoogleTest accepts there.
    const char* name;
    // An invalid size stands for a first start with nothing stored.
    QSize saved;
};
// Adds the parameter to the same fixture, so the one test body runs once for each way of starting
// and can still use openMainWindow().
class MainWindowStartSizeTest : public MainWindowRenderTest,
                                public ::testing::WithParamInterface<StartSize> {};

TEST_P(MainWindowStartSizeTest, EveryMenuTitleShowsWhole) {
    const StartSize& c = GetParam();
    // Has to be set before openMainWindow(), which writes it to the store ahead of the program's
    // start; later it would have no effect on the window.
    m_SavedSize = c.saved;
    ASSERT_NO_FATAL_FAILURE(openMainWindow());
    const QSize minimum = m_Window->componentMinimumSize();
    if (c.saved.isValid()) {
        // A stored size is taken over exactly: 330 by 560 comes back as 330 by 560.
        EXPECT_EQ(m_Window->size(), c.saved);
    } else {
        // A first start has no fixed width to compare with, so the width is held between the
        // window's own limits.
        EXPECT_GE(m_Window->width(), minimum.width());
        EXPECT_LE(m_Window->width(), m_Window->componentMaximumSize().width());
    }
    EXPECT_EQ(m_Window->minimumSize(), minimum);
    // Laid out at the window's size before titles are measured.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Window->rootObject()->width() == m_Window->width(); }));
    QSignalSpy swapped(m_Window, &QQuickWindow::frameSwapped);
    m_Window->update();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return swapped.count() > 0; }));
    // Counted because the checks in the loop would pass without a word if no title were found.
    // File, Edit, Contacts, Window and Help don't depend on the configuration, which gives the 5
    // asked for below.
    int titles = 0;
    for (QQuickItem* title : itemsNamed(m_Window->rootObject(), "menuTitle")) {
        if (!title->isVisible()) continue;
        ++titles;
        QStringList texts;
        collectShownTexts(title, &texts);
        SCOPED_TRACE(texts.value(0).toStdString());
        // The title's right edge, taken to scene coordinates so that the offsets of its parents
        // are included. In a window 330 wide, an edge at 331 fails.
        EXPECT_LE(title->mapToScene(QPointF(title->width(), 0)).x(), m_Window->width());
        // Children without a text property are passed over. For the others implicitWidth is the
        // room the whole text needs, so a text cut short or running out of its title is found even
        // when the item's own width looks right.
        for (QQuickItem* text : title->childItems()) {
            if (!text->property("text").isValid()) continue;
            EXPECT_LE(text->mapToItem(title, QPointF(text->implicitWidth(), 0)).x(), title->width());
        }
    }
    EXPECT_GE(titles, 5);
    // The two starts save under different names, or the second picture would overwrite the first.
    saveGrab(m_Window, c.saved.isValid() ? "main-window-saved-size" : "main-window-first-start");
}

// The last argument builds readable names, such as
// Starts/MainWindowStartSizeTest.EveryMenuTitleShowsWhole/FirstStart, in place of numbered ones.
INSTANTIATE_TEST_SUITE_P(Starts, MainWindowStartSizeTest,
                         ::testing::Values(StartSize{"FirstStart", QSize()}, StartSize{"SavedSize", QSize(330, 560)}),
                         [](const ::testing::TestParamInfo<StartSize>& info) { return std::string(info.param.name); });

// The page a new user meets, at the window's minimum size: the view buttons,
// the search field, why the list is empty, the call buttons; then a group of
// two contacts.
TEST_F(MainWindowRenderTest, TheMainPageAtItsMinimumSizeShowsItsAreasAndAGroupOfTwo) {
    ASSERT_NO_FATAL_FAILURE(openMainWindow());
    Corlen::Sessions::SessionManagerBase* session = m_Session;
    QML::MainWindow* window = m_Window;
    // The smallest allowed size is where the areas have the least room, so the edge checks that
    // follow are at their strictest here.
    window->resize(window->componentMinimumSize());
    // The window reads its new size at once; the page follows with the
    // display's answer.
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return window->rootObject()->property("height").toInt() == window->componentMinimumSize().height(); }));
    QQuickItem* page = window->contentItem();

    // The count keeps the loop from passing on an empty page; at least three view buttons have to
    // be seen after it.
    int buttons = 0;
    for (QQuickItem* button : itemsNamed(page, "leftPaneButton")) {
        if (!button->isVisible()) continue;
        ++buttons;
        EXPECT_GT(button->width(), 0);
        // The button's bottom edge in scene coordinates must not lie below the window, which would
        // leave it partly out of reach.
        EXPECT_LE(button->mapToScene(QPointF(0, button->height())).y(), window->height());
        // Each view button is its drawn image.
        QQuickItem* image = PondrelTest::findItem(button, "leftPaneButtonImage");
        ASSERT_TRUE(image);
        // Status 1 is Image.Ready. The image may still be loading when the button is found, so the
        // status is waited for, and a failure prints the source that didn't load.
        EXPECT_TRUE(TestSupport::spinUntil([image] { return image->property("status").toInt() == 1; }))
            << image->property("source").toString().toStdString();
    }
    EXPECT_GE(buttons, 3);
    QQuickItem* field = PondrelTest::findItem(page, "searchField");
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_GT(field->width(), 0);
    EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("Search and Dial"));
    // This pointer is used again once the group is in, when the same item has to be hidden.
    QQuickItem* empty = PondrelTest::findItem(page, "contactListEmptyText");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("text").toString(),
              QStringLiteral("Your contacts list is empty. To add contacts, search or add from the menu."));
    QQuickItem* callButtons = PondrelTest::findItem(page, "communicationButtons");
    ASSERT_TRUE(callButtons);
    EXPECT_TRUE(callButtons->isVisible());
    EXPECT_LE(callButtons->mapToScene(QPointF(0, callButtons->height())).y(), window->height());

    // Comes after the checks of the empty list, because the rows it adds take the empty text away.
    // Its own EXPECTs report a list that didn't show.
    ASSERT_NO_FATAL_FAILURE(showGroupOfTwo(session));
    QStringList names;
    // A name counts as shown when it is visible and has some width; an item not laid out yet, with
    // width 0, is left out.
    for (QQuickItem* name : itemsNamed(page, "contactName"))
        if (name->isVisible() && name->width() > 0) names << name->property("text").toString();
    EXPECT_EQ(names, (QStringList{"Alice Lund", "Bob Stone"}));
    EXPECT_FALSE(empty->isVisible());

    saveGrab(window, "main-page");
}

// Rows the core takes away while the list shows go without a script error
// from the rows being torn down.
TEST_F(MainWindowRenderTest, RowsRemovedWhileTheListShowsLeaveNoScriptError) {
    ASSERT_NO_FATAL_FAILURE(openMainWindow());
    QStandardItemModel* groups = showGroupOfTwo(m_Session);
    ASSERT_TRUE(groups);
    QQuickItem* page = m_Window->contentItem();
    // Created after the list is on screen, so messages from signing in and from building the rows
    // stay out of what is searched below.
    TestSupport::QtMessageCapture capture;
    // Row 2 is Bob Stone in the layout showGroupOfTwo() makes, so Alice Lund's name is the one
    // that must remain.
    groups->removeRow(2);
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        QStringList names;
        for (QQuickItem* name : itemsNamed(page, "contactName"))
            if (name->isVisible() && name->width() > 0) names << name->property("text").toString();
        return names == QStringList{"Alice Lund"};
    }));
    // Takes the two rows left, the group's own and Alice Lund's, in one step, which empties the
    // list while it is on screen.
    groups->removeRows(0, groups->rowCount());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return PondrelTest::visibleTexts(page, "groupTitle").isEmpty(); }));
    // Items may be destroyed a little after their rows are gone, so events run for another 100 ms
    // to let late messages arrive before the capture is read.
    TestSupport::spinFor(100);
    // The types are searched one by one because the capture hands out its texts by type. A message
    // fails the test when it contains "TypeError"; other messages are let through.
    for (const QtMsgType type : {QtWarningMsg, QtCriticalMsg, QtDebugMsg, QtInfoMsg})
        for (const QString& text : capture.texts(type)) {
            const bool scriptError = text.contains(QLatin1String("TypeError"));
            EXPECT_FALSE(scriptError) << text.toStdString();
        }
}

// The bottom bar: with nothing selected, only the volume (an empty selection
// offers no action); a selected contact's chat, call and profile actions, each
// a button with its own image and tool tip; gone again with the selection.
TEST_F(MainWindowRenderTest, TheBottomBarShowsTheSelectionsActionsEachWithItsImage) {
    using Corlen::Actions::Action;
    ASSERT_NO_FATAL_FAILURE(openMainWindow());
    QML::MainWindow* window = m_Window;
    QQuickItem* page = window->contentItem();
    QQuickItem* bar = PondrelTest::findItem(page, "bottomBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 35);
    // Looks the buttons up afresh at each call, since they come and go with the selection and a
    // list kept from before could point at items already deleted.
    const auto shownButtons = [page] {
        QList<QQuickItem*> shown;
        for (QQuickItem* button : itemsNamed(page, "communicationButton"))
            if (button->isVisible()) shown << button;
        return shown;
    };
    EXPECT_TRUE(shownButtons().isEmpty());
    QQuickItem* volume = PondrelTest::findItem(page, "volumeSlider");
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->isVisible());

    // The order matters: the ids read from the buttons are compared with this list position by
    // position.
    const QList<int> offered{Action::Chat,      Action::Call,        Action::CallFromPhone,
                             Action::VideoCall, Action::ViewProfile, Action::EditProfile};
    // A local object whose address is handed to the window's composite, which is why it is taken
    // out again at the end of the test.
    Corlen::Actions::Source contact;
    contact.setSourceType(Corlen::Actions::Source::ContactSource);
    QList<Corlen::Actions::ActionData> actions;
    for (int id : offered) actions << Corlen::Actions::ActionData(id);
    contact.setActions(actions);
    window->getContactSourceComposite()->addSource(&contact);

    // Six actions are offered, so the wait ends at six visible buttons; the count actually reached
    // is printed if it runs out.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return shownButtons().size() == offered.size(); }))
        << shownButtons().size();
    // The images are gathered after the number of buttons has settled. Later, images.at(i) is
    // paired with shownButtons().at(i), which holds as long as the set of buttons doesn't change
    // in between.
    QList<QQuickItem*> images;
    for (QQuickItem* button : shownButtons()) {
        QQuickItem* image = PondrelTest::findItem(button, "buttonImage");
        ASSERT_TRUE(image);
        images << image;
    }
    // One wait covers all the images: each try gives up at the first that isn't ready yet.
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        for (QQuickItem* image : images)
            if (image->property("status").toInt() != 1 /* Image.Ready */) return false;
        return true;
    }));
    // A set drops duplicates, so six actions sharing one picture between two of them would leave
    // five entries and fail the size check after the loop.
    QSet<QString> sources;
    QList<int> ids;
    for (int i = 0; i < images.size(); ++i) {
        QQuickItem* button = shownButtons().at(i);
        const QObject* action = button->property("action").value<QObject*>();
        ASSERT_TRUE(action);
        ids << action->property("id").toInt();
        // Puts the action's id into each failure message of this round, which would otherwise not
        // tell which button was wrong.
        SCOPED_TRACE(ids.last());
        EXPECT_FALSE(button->property("tooltip").toString().isEmpty());
        EXPECT_EQ(images.at(i)->property("status").toInt(), 1) << images.at(i)->property("source").toString().toStdString();
        EXPECT_GT(images.at(i)->width(), 0);
        EXPECT_LE(images.at(i)->width(), button->width());
        EXPECT_LE(button->mapToScene(QPointF(button->width(), 0)).x(), window->width());
        sources << images.at(i)->property("source").toString();
    }
    EXPECT_EQ(ids, offered);
    // One image per action, none borrowed from another.
    EXPECT_EQ(sources.size(), offered.size());
    saveGrab(window, "main-bottom-bar");

    // Taking the source out has to empty the bar again, and it also ends the composite's use of
    // the local object before that goes out of scope.
    window->getContactSourceComposite()->removeSource(&contact);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return shownButtons().isEmpty(); }));
}

// The dial pad's Call asks for a call to the typed number and empties the
// field; Call on the empty field asks for nothing and brings the last number
// back; a number typed into the search field is called with Enter.
TEST_F(MainWindowRenderTest, TheDialPadAndTheSearchFieldCallATypedNumber) {
    using Corlen::Actions::Action;
    ASSERT_NO_FATAL_FAILURE(openMainWindow());
    Corlen::Sessions::SessionManagerBase* session = m_Session;
    QML::MainWindow* window = m_Window;
    ASSERT_NO_FATAL_FAILURE(recordCallRequests(session));
    // A const pointer to the fixture's own list, so the lambdas see requests recorded after this
    // line; a copy would stay empty.
    const QList<CallRequest>* requests = &m_CallRequests;

    ASSERT_NO_FATAL_FAILURE(PondrelTest::dialFromDialpad(window, QStringLiteral("5550100"), Action::Call));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !requests->isEmpty(); }));
    ASSERT_EQ(requests->size(), 1);
    EXPECT_EQ(requests->first().numbers, QStringList{"5550100"});
    EXPECT_EQ(requests->first().action, int(Action::Call));
    // Looked up after dialing, when the dial pad is on the page, and reused for the step with the
    // empty field.
    QQuickItem* field = PondrelTest::findItem(window->contentItem(), "dialpadField");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return field->property("text").toString().isEmpty(); }));

    QQuickItem* call = PondrelTest::dialpadButton(window, Action::Call);
    ASSERT_TRUE(call);
    // The middle of the button is mapped to scene coordinates, which are the window's own, and
    // rounded because mouseClick takes whole pixels.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      call->mapToScene(QPointF(call->width() / 2, call->height() / 2)).toPoint());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return field->property("text").toString() == "5550100"; }));
    // Checked after the number has come back, which shows that the click was handled. Checked
    // earlier, an unchanged count could just mean that the click hadn't arrived yet.
    EXPECT_EQ(requests->size(), 1);

    window->showContactList();
    QQuickItem* search = PondrelTest::findItem(window->contentItem(), "searchField");
    ASSERT_TRUE(search);
    // The contact list has to be showing again before the search field can take the typed text.
    ASSERT_TRUE(TestSupport::spinUntil([search] { return search->isVisible(); }));
    // The text is typed with a space and the request must arrive without it: "555 0199" becomes
    // 5550199.
    ASSERT_TRUE(PondrelTest::typeText(window, search, QStringLiteral("555 0199")));
    // The cast picks the overload for windows; the key goes to the window and from there to the
    // item with focus.
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Return);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return requests->size() == 2; }));
    EXPECT_EQ(requests->last().numbers, QStringList{"5550199"});
    EXPECT_TRUE(TestSupport::spinUntil([&] { return search->property("text").toString().isEmpty(); }));
}

// The dial pad opens with its number field taking the keyboard; its twelve
// keys, with their letters, in the phone's order and of one size, between
// the field and the call buttons; clicking 1, 2, 3 types
// "123", the keyboard goes on typing, and a pasted number keeps its digits.
TEST_F(MainWindowRenderTest, TheDialPadsKeysTypeTheirDigitsIntoTheNumberField) {
    ASSERT_NO_FATAL_FAILURE(openMainWindow());
    QML::MainWindow* window = m_Window;
    window->showDialpad();
    QQuickItem* field = PondrelTest::findItem(window->contentItem(), "dialpadField");
    ASSERT_TRUE(field);
    ASSERT_TRUE(TestSupport::spinUntil([field] { return field->isVisible() && field->width() > 0; }));
    // Nothing has been clicked so far, so the focus can come from opening the dial pad alone.
    EXPECT_TRUE(TestSupport::spinUntil([field] { return field->hasActiveFocus(); }));
    QList<QQuickItem*> keys;
    // Each try fetches the keys again, since they may still be under construction. The first key's
    // width shows that the layout has run; the positions compared below would mean nothing before
    // that.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        keys = itemsNamed(window->contentItem(), "dialpadKey");
        return keys.size() == 12 && keys.first()->width() > 0;
    }));

    const QStringList labels = QString("1 2 3 4 5 6 7 8 9 * 0 #").split(' ');
    // Runs parallel to the labels: an empty string means that the key must hide its letters, as 1,
    // * and # do, while 0 carries a "+".
    const QStringList letters{"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ", "", "+", ""};
    QQuickItem* buttons = PondrelTest::findItem(window->contentItem(), "dialpadCallButtons");
    ASSERT_TRUE(buttons);
    // The two edges between which all the keys must lie, measured once in scene coordinates
    // because neither moves during the loop.
    const qreal fieldBottom = field->mapToScene(QPointF(0, field->height())).y();
    const qreal buttonsTop = buttons->mapToScene(QPointF(0, 0)).y();
    for (int i = 0; i < keys.size(); ++i) {
        QQuickItem* key = keys.at(i);
        SCOPED_TRACE(i);
        EXPECT_TRUE(key->isVisible());
        EXPECT_TRUE(key->isEnabled());
        EXPECT_EQ(PondrelTest::findItem(key, "dialpadKeyLabel")->property("text").toString(), labels.at(i));
        QQuickItem* keyLetters = PondrelTest::findItem(key, "dialpadKeyLetters");
        EXPECT_EQ(keyLetters->isVisible(), !letters.at(i).isEmpty());
        if (!letters.at(i).isEmpty()) {
            EXPECT_EQ(keyLetters->property("text").toString(), letters.at(i));
        }
        EXPECT_EQ(key->size(), keys.first()->size());
        EXPECT_GE(key->width(), 40);
        EXPECT_GE(key->height(), 40);
        const QRectF place = key->mapRectToScene(QRectF(0, 0, key->width(), key->height()));
        EXPECT_GT(place.top(), fieldBottom);
        EXPECT_LT(place.bottom(), buttonsTop);
        EXPECT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(place));
        // Three to a row, in reading order.
        if (i % 3) {
            // Compares with the key before it in the same row. For i = 4, the key "5", that is
            // index 3, the key "4"; for i = 3 a new row starts and the check is skipped.
            EXPECT_GT(place.left(), keys.at(i - 1)->mapToScene(QPointF(keys.at(i - 1)->width(), 0)).x());
        }
        if (i >= 3) {
            // Compares with the key right above, three places back: index 4, the key "5", must
            // start below the bottom of index 1, the key "2".
            EXPECT_GT(place.top(), keys.at(i - 3)->mapToScene(QPointF(0, keys.at(i - 3)->height())).y());
        }
    }

    for (int i : {0, 1, 2}) {
        QQuickItem* key = keys.at(i);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          key->mapToScene(QPointF(key->width() / 2, key->height() / 2)).toPoint());
    }
    EXPECT_TRUE(TestSupport::spinUntil([&] { return field->property("text").toString() == "123"; }));
    // Clicking the keys must not take the focus away from the field, or the keyboard input that
    // follows would go elsewhere.
    EXPECT_TRUE(field->hasActiveFocus());
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_NumberSign, Qt::NoModifier);
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_4, Qt::NoModifier);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return field->property("text").toString() == "123#4"; }));
    saveGrab(window, "main-window-dialpad-keys");

    // With everything selected the paste replaces "123#4"; without it the pasted number would be
    // added to the old text.
    QMetaObject::invokeMethod(field, "selectAll");
    QGuiApplication::clipboard()->setText(QStringLiteral("Tel: +1 555-0100"));
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_V, Qt::ControlModifier);
    // The letters, the colon, the spaces and the hyphen are dropped, while the leading plus sign
    // stays with the digits.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return field->property("text").toString() == "+15550100"; }))
        << field->property("text").toString().toStdString();
}

// The dial pad's call buttons, in the model's order: each shows its call
// kind's image and names it in its tool tip; the default one is the wide one.
TEST_F(MainWindowRenderTest, TheDialPadsCallButtonsShowTheirImagesAndTheDefaultOneIsWide) {
    using Corlen::Actions::Action;
    ASSERT_NO_FATAL_FAILURE(openMainWindow());
    QML::MainWindow* window = m_Window;
    window->showDialpad();
    // Waits until the Call button can be found, so the list of buttons fetched below isn't taken
    // from a dial pad still being built.
    ASSERT_TRUE(TestSupport::spinUntil([window] { return PondrelTest::dialpadButton(window, Action::Call); }));

    // Also the list of call kinds allowed here: a button whose action isn't in the map fails the
    // test instead of passing without a tool tip check.
    const QMap<int, QString> names{{Action::Call, QStringLiteral("Call")},
                                   {Action::VideoCall, QStringLiteral("Video Call")},
                                   {Action::CallFromPhone, QStringLiteral("Call from Phone")}};
    QAbstractItemModel* model = window->getDialpadButtonsModel();
    ASSERT_TRUE(model);
    const QList<QQuickItem*> buttons = itemsNamed(window->contentItem(), "dialpadCallButton");
    // Equal counts let the loop below pair the button at a position with the model's row of the
    // same number.
    ASSERT_EQ(buttons.size(), model->rowCount());
    ASSERT_GE(buttons.size(), 1);
    QList<QQuickItem*> images;
    for (QQuickItem* button : buttons) {
        QQuickItem* image = PondrelTest::findItem(button, "dialpadCallButtonImage");
        ASSERT_TRUE(image);
        images << image;
    }
    // The row places its buttons and the SVG images load by the next frames.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        for (QQuickItem* image : images)
            if (image->property("status").toInt() != 1 /* Image.Ready */) return false;
        return swapped.count() > 0;
    }));

    // Starts at -1 so that a first button at x = 0 passes the strict comparison. After that each
    // button must begin to the right of the previous one's right edge.
    qreal previousRight = -1;
    int defaults = 0;
    for (int row = 0; row < buttons.size(); ++row) {
        QQuickItem* button = buttons.at(row);
        const QObject* action = button->property("action").value<QObject*>();
        ASSERT_TRUE(action);
        const int id = action->property("id").toInt();
        SCOPED_TRACE(id);
        // Compares the action objects themselves, which shows that the buttons stand in the
        // model's order and not merely that their ids are known.
        EXPECT_EQ(action, model->index(row, 0).data(Corlen::Actions::Provider::ActionRole).value<QObject*>());
        ASSERT_TRUE(names.contains(id));
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->property("toolTipText").toString(), names.value(id));
        EXPECT_GT(button->x(), previousRight);
        previousRight = button->x() + button->width();

        QQuickItem* image = images.at(row);
        EXPECT_EQ(image->property("status").toInt(), 1);
        EXPECT_GT(image->width(), 0);
        EXPECT_GT(image->height(), 0);
        EXPECT_LE(image->width(), button->width());
        EXPECT_LE(image->height(), button->height());

        const bool isDefault = model->index(row, 0).data(Models::DialpadButtonsModel::IsDefaultActionRole).toBool();
        // The button's own flag has to agree with the model for each row, the ordinary buttons
        // included, before the widths are looked at.
        EXPECT_EQ(button->property("isDefault").toBool(), isDefault);
        if (!isDefault) continue;
        ++defaults;
        for (QQuickItem* other : buttons) {
            if (other == button) continue;
            EXPECT_GT(button->width(), other->width());
        }
    }
    // Exactly one default: with none, the width comparison above wouldn't have run at all.
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(PondrelTest::dialpadButton(window, Action::Call)->property("isDefault").toBool());

    saveGrab(window, "main-window-dialpad");
}

}  // namespace
