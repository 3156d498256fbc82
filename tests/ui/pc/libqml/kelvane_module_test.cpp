// The shared QML module "Kelvane.Controls", "Kelvane.Styles" and
// "Kelvane.Utils", in windows of the shared engine, offscreen.
#include <QElapsedTimer>
#include <QFile>
#include <QQmlListReference>
#include <QStandardItemModel>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/contact_list/icontact.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/qt_message_capture.h"
#include "tests/ui/pc/libqml/kelvane_module_fixture.h"
#include "tests/ui/pc/support/menu_model_changing_on_read.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/text_field_actions_handler.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands before the unnamed
// one.
static void addProgramResources() { Q_INIT_RESOURCE(resources); }

namespace {

using PondrelTest::KelvaneModuleTest;

// One component line of a qmldir: the type name, its version, and the file relative to the
// module's directory.
struct QmldirEntry {
    QString name;
    QString version;
    QString path;
};

// The lines after the first of a module's qmldir.
std::vector<QmldirEntry> qmldirEntries(const QString& module, QString* firstLine) {
    QFile file(QStringLiteral(":/modules/Kelvane/%1/qmldir").arg(module));
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value. If the file
    // does not open, the first line and the entries stay empty and the caller's comparisons fail
    // as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << module.toStdString();
    QTextStream in(&file);
    *firstLine = in.readLine();
    std::vector<QmldirEntry> entries;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty()) continue;
        EXPECT_EQ(fields.size(), 3) << fields.join(QLatin1Char(' ')).toStdString();
        // value() gives an empty string for a missing field, so a line that is too short is
        // reported above without reading past the list.
        entries.push_back({fields.value(0), fields.value(1), fields.value(2)});
    }
    return entries;
}

TEST_F(KelvaneModuleTest, EachQmldirNamesItsModuleAndListsLoadableComponents) {
    // Has to precede the reading of the qmldir files, which are looked up among the compiled-in
    // resources.
    addProgramResources();
    const struct {
        // The numbers are exact, so adding or removing a line in a module's qmldir means changing
        // its count here.
        const char* module;
        size_t count;
    } modules[] = {{"Controls", 46}, {"Styles", 1}, {"Utils", 4}};
    for (const auto& m : modules) {
        const QString module = QString::fromLatin1(m.module);
        QString first;
        const auto entries = qmldirEntries(module, &first);
        EXPECT_EQ(first, QStringLiteral("module Kelvane.") + module);
        EXPECT_EQ(entries.size(), m.count) << m.module;
        for (const QmldirEntry& entry : entries) {
            SCOPED_TRACE(entry.name.toStdString());
            EXPECT_EQ(entry.version, QStringLiteral("2.0"));
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/modules/Kelvane/%1/%2").arg(module, entry.path)));
            // A new capture for every component, begun before the load, so a warning is reported
            // under the name of the component that caused it.
            TestSupport::QtMessageCapture messages;
            // Only the component's own module is imported, so whatever else it needs it has to
            // import itself.
            auto window = load(QStringLiteral("Item { width: 200; height: 200\n  %1 { objectName: 'component' }\n}\n")
                                   .arg(entry.name)
                                   .toUtf8(),
                               module);
            EXPECT_TRUE(window) << messages.texts(QtWarningMsg).join(QLatin1Char('\n')).toStdString();
            // Goes on with the next component, so one that fails to load does not hide the results
            // of the rest.
            if (!window) continue;
            EXPECT_TRUE(findObject(window.get(), "component"));
            // Lets queued work run first, so that warnings it raises are counted too.
            QCoreApplication::processEvents();
            EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty())
                << messages.texts(QtWarningMsg).join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(messages.texts(QtCriticalMsg).isEmpty())
                << messages.texts(QtCriticalMsg).join(QLatin1Char('\n')).toStdString();
        }
    }
}

}  // namespace

namespace {

using PondrelTest::KelvaneModuleTest;

// Items by their visual tree: a repeater's rows are no QObject children.
void collectItems(QQuickItem* from, const QString& name, QList<QQuickItem*>* found) {
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == name) found->append(child);
        collectItems(child, name, found);
    }
}
// Lists matches from the top down, a parent before what it contains. The search begins with the
// root's children, so the root itself is not found by its own name.
QList<QQuickItem*> items(QML::Window* window, const char* name) {
    QList<QQuickItem*> found;
    collectItems(window->rootObject(), QString::fromLatin1(name), &found);
    return found;
}
// Null when no item has the name; with several, the first in tree order.
QQuickItem* item(QML::Window* window, const char* name) { return items(window, name).value(0); }

// A shown window whose content has the focus, for key and focus cases.
void showFocused(QML::Window* window) {
    window->show();
    // An ASSERT in a helper leaves the helper only; the calling test carries on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    TestSupport::spinUntil([window] { return window->isActive(); }, 2000);
}

TEST_F(KelvaneModuleTest, ImportsResolveInTwoWindowsOfTheSharedEngine) {
    auto first = load("Item { TextField { objectName: 'a' } }\n", QStringLiteral("Controls"));
    auto second = load("Item { Badge { objectName: 'b' } Logger {} }\n", QStringLiteral("Controls"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Both windows were loaded from separate files, yet they report the same engine, so the
    // module's types are resolved once more within an engine already using them.
    EXPECT_EQ(first->engine(), second->engine());
    EXPECT_TRUE(item(first.get(), "a"));
    EXPECT_TRUE(item(second.get(), "b"));
}

TEST_F(KelvaneModuleTest, TextFieldReportsFocusAndStoresOnlyItsConfirmedSelection) {
    auto window = load("Item { width: 200; height: 100\n"
                       "  TextField { objectName: 'field'; text: 'alpha beta' }\n"
                       "  TextField { objectName: 'other'; y: 40; text: 'gamma' } }\n",
                       QString(), [](QML::Window& w) { w.setTextFieldActionsHandler(nullptr); });
    ASSERT_TRUE(window);
    showFocused(window.get());
    // A null handler was set before loading, and the window still has one to give out afterwards.
    Utils::TextFieldActionsHandler* handler = window->getTextFieldActionsHandler();
    ASSERT_TRUE(handler);
    QQuickItem* field = item(window.get(), "field");
    QQuickItem* other = item(window.get(), "other");
    ASSERT_TRUE(field && other);

    // Getting the focus is what makes a field the handler's context; the later checks follow that
    // context from one field to the other.
    field->forceActiveFocus();
    EXPECT_TRUE(handler->checkContext(field));
    // The end position is exclusive: 0 to 5 covers the five letters of "alpha". The arguments are
    // variants because functions declared in QML take untyped parameters.
    ASSERT_TRUE(QMetaObject::invokeMethod(field, "select", Q_ARG(QVariant, 0), Q_ARG(QVariant, 5)));
    EXPECT_EQ(handler->getSelectedText(), QStringLiteral("alpha"));
    // Not the handler's context: its selection is not stored.
    ASSERT_TRUE(QMetaObject::invokeMethod(other, "select", Q_ARG(QVariant, 0), Q_ARG(QVariant, 3)));
    EXPECT_EQ(handler->getSelectedText(), QStringLiteral("alpha"));

    other->forceActiveFocus();
    EXPECT_FALSE(handler->checkContext(field));
    EXPECT_TRUE(handler->checkContext(other));
    // Hidden, it leaves the handler.
    other->setVisible(false);
    EXPECT_FALSE(handler->checkContext(other));
}

TEST_F(KelvaneModuleTest, TextFieldMenuGuardsPasswordsAndUsesTheFieldsPasteHandler) {
    auto window = load("Item {\n"
                       "  TextField { id: secret; objectName: 'secret'; text: 'hidden'; echoMode: TextInput.Password }\n"
                       "  TextField { id: plain; objectName: 'plain'; text: 'shown'\n"
                       "    handlingPaste: true; property int pasted: 0\n"
                       "    function handlePaste() { pasted = pasted + 1 } }\n"
                       "  TextFieldMenu { objectName: 'secretMenu'; textField: secret }\n"
                       "  TextFieldMenu { objectName: 'plainMenu'; textField: plain } }\n");
    ASSERT_TRUE(window);
    auto* secret = item(window.get(), "secret");
    auto* plain = item(window.get(), "plain");
    QObject* secretMenu = window->rootObject()->findChild<QObject*>(QStringLiteral("secretMenu"));
    QObject* plainMenu = window->rootObject()->findChild<QObject*>(QStringLiteral("plainMenu"));
    ASSERT_TRUE(secret && plain && secretMenu && plainMenu);
    // With the whole text selected, a refused cut or copy is due to the password mode and not to
    // an empty selection.
    QMetaObject::invokeMethod(secret, "selectAll");
    QVariant done;
    ASSERT_TRUE(QMetaObject::invokeMethod(secretMenu, "cut", Q_RETURN_ARG(QVariant, done)));
    EXPECT_FALSE(done.toBool());
    ASSERT_TRUE(QMetaObject::invokeMethod(secretMenu, "copy", Q_RETURN_ARG(QVariant, done)));
    EXPECT_FALSE(done.toBool());
    EXPECT_EQ(secret->property("text").toString(), QStringLiteral("hidden"));

    // The field declares that it handles pasting, so the menu calls its handlePaste(), which
    // counts the call and leaves the text alone. What the clipboard holds therefore makes no
    // difference.
    ASSERT_TRUE(QMetaObject::invokeMethod(plainMenu, "paste", Q_RETURN_ARG(QVariant, done)));
    EXPECT_TRUE(done.toBool());
    EXPECT_EQ(plain->property("pasted").toInt(), 1);
    EXPECT_EQ(plain->property("text").toString(), QStringLiteral("shown"));
}

TEST_F(KelvaneModuleTest, ButtonFallsBackToAnExistingStateImageAndDimsWhenDisabled) {
    QTemporaryDir images;
    // Opening a file for writing creates it, and empty files will do, because the button's choice
    // is checked by path and not by picture. Only "two" has an active image.
    for (const char* name : {"one_normal.png", "two_normal.png", "two_active.png"}) {
        QFile file(images.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray base = images.path().toUtf8();
    auto window = load("Item {\n"
                       "  Button { objectName: 'one'; active: true; imageBase: '" + base + "/one' }\n"
                       "  Button { objectName: 'two'; active: true; imageBase: '" + base + "/two' }\n"
                       "  Button { objectName: 'off'; enabled: false } }\n");
    ASSERT_TRUE(window);
    // Both buttons are active. For "one" there is no active image, so the normal one is taken
    // instead.
    EXPECT_EQ(item(window.get(), "one")->property("imageSource").toString(), images.filePath("one_normal.png"));
    EXPECT_EQ(item(window.get(), "two")->property("imageSource").toString(), images.filePath("two_active.png"));
    EXPECT_DOUBLE_EQ(item(window.get(), "one")->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(item(window.get(), "off")->opacity(), 0.4);
}

}  // namespace

namespace {

using PondrelTest::KelvaneModuleTest;

// Two menus of two entries each, the second menu's entries a separator and a
// plain one.
struct TwoMenus {
    // Both menus get the same three rows: First, a separator and Last. The bar is already built
    // when this body runs, since members are initialised before it.
    TwoMenus() {
        auto ctx = Utils::MenuBar::WindowContext::EMainWindow;
        for (const char* title : {"&File", "&Help"}) {
            Utils::Menu::MenuItem* menu = bar.createItem(QString::fromLatin1(title));
            auto* sub = new Utils::Menu::MenuModel(menu, ctx);
            sub->addMenuItem(sub->createItem(QStringLiteral("First")), -1);
            sub->addSeparator(-1);
            sub->addMenuItem(sub->createItem(QStringLiteral("Last")), -1);
            menu->setMenuModel(sub);
            bar.addMenuItem(menu, -1);
        }
    }
    Utils::Menu::MenuModel bar{nullptr, Utils::MenuBar::WindowContext::EMainWindow};
};

TEST_F(KelvaneModuleTest, CommunicationButtonsRunTheirActionOnClickAndOnAContactDrop) {
    Corlen::Contacts::IContact contact;
    Corlen::Actions::Action call(Corlen::Actions::ActionData(Corlen::Actions::Action::Call), &contact);
    QSignalSpy runs(&call, &Corlen::Actions::Action::triggered);
    QStandardItemModel actions;
    // The delegates see the row's data under these names, so they have to match what the QML
    // component reads.
    actions.setItemRoleNames({{Qt::UserRole + 1, "action"}, {Qt::UserRole + 2, "imageBase"}});
    auto* row = new QStandardItem;
    // Stored as a plain QObject pointer, the form in which QML can reach the action's members.
    row->setData(QVariant::fromValue<QObject*>(&call), Qt::UserRole + 1);
    row->setData(QString(), Qt::UserRole + 2);
    actions.appendRow(row);
    auto window = load("Item { width: 100; height: 40\n"
                       "  CommunicationButtons { objectName: 'buttons'; model: testActions } }\n",
                       QString(), [&actions](QML::Window& w) { w.setContextProperty("testActions", &actions); });
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* cell = item(window.get(), "communicationButton");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->size(), QSizeF(32, 32));
    // The cell is 32 by 32, so 16,16 is its middle; mouse and drop events need that point in the
    // window's coordinates.
    const QPoint centre = cell->mapToScene(QPointF(16, 16)).toPoint();
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(runs.count(), 1);

    auto* drop = item(window.get(), "communicationDrop");
    ASSERT_TRUE(drop);
    QMimeData mime;
    mime.setData(QStringLiteral("application/vorq.contact"), QByteArray("alice"));
    // Delivers the drag events straight to the window, so no real drag, which would depend on the
    // platform, has to take place.
    const auto dragTo = [&](QEvent::Type type) {
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window.get(), &event);
        } else {
            QDropEvent event(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window.get(), &event);
        }
    };
    // The entering event has to come first: a drop area takes a drop only from a drag that it has
    // seen enter.
    dragTo(QEvent::DragEnter);
    dragTo(QEvent::Drop);
    EXPECT_EQ(runs.count(), 2);
    // After a drop the area switches itself off and comes back on by a timer, so a second drop
    // straight afterwards is not taken. The limits below demand at least 90 ms and at most two
    // seconds.
    EXPECT_FALSE(drop->property("enabled").toBool());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return drop->property("enabled").toBool(); }, 2000));
    // Qt may fire a coarse timer up to 5 % early.
    EXPECT_GE(clock.elapsed(), 90);
}

// What a menu shows, entry by entry: an entry's text, a sub-menu's title,
// "-" for a line.
QList<QObject*> entriesOf(QObject* menu) {
    // Reads the menu's list property by name. If it cannot be read, the reference is invalid,
    // counts zero items, and the result is an empty list.
    QQmlListReference items = QQmlProperty::read(menu, QStringLiteral("items")).value<QQmlListReference>();
    QList<QObject*> entries;
    for (int i = 0; i < items.count(); ++i) entries << items.at(i);
    return entries;
}
// Joining the entries with bars lets one comparison check their number, order and kind: two
// sub-menus and a line give "&File|&Help|-", and an empty menu gives an empty string.
std::string textsOf(QObject* menu) {
    QStringList texts;
    for (QObject* entry : entriesOf(menu)) {
        const QString title = entry->property("title").toString();
        const QString text = entry->property("text").toString();
        // The title is tried first, so a sub-menu is named by it; an entry with neither title nor
        // text counts as a line.
        texts << (!title.isEmpty() ? title : !text.isEmpty() ? text : QStringLiteral("-"));
    }
    return texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(KelvaneModuleTest, ContextMenuRebuildsWhenItsModelChanges) {
    // Declared before the window, so the model outlives the menu that reads it.
    TwoMenus menus;
    auto window = load("Item { ContextMenu { objectName: 'menu'; menuModel: testMenus } }\n", QString(),
                       [&menus](QML::Window& w) { w.setContextProperty("testMenus", &menus.bar); });
    ASSERT_TRUE(window);
    QObject* menu = window->rootObject()->findChild<QObject*>(QStringLiteral("menu"));
    ASSERT_TRUE(menu);
    // Each change is drawn at once: rows added at the end and in front,
    // then every row taken away.
    EXPECT_EQ(textsOf(menu), "&File|&Help");
    menus.bar.addSeparator(-1);
    EXPECT_EQ(textsOf(menu), "&File|&Help|-");
    menus.bar.addMenuItem(menus.bar.createItem(QStringLiteral("Quit")), -1);
    EXPECT_EQ(textsOf(menu), "&File|&Help|-|Quit");
    // Position 0 inserts in front, whereas -1 in the calls above appends.
    menus.bar.addMenuItem(menus.bar.createItem(QStringLiteral("Open")), 0);
    EXPECT_EQ(textsOf(menu), "Open|&File|&Help|-|Quit");
    menus.bar.clear();
    EXPECT_EQ(textsOf(menu), "");
}


// A sub-menu's entry holding a model of entries of those texts.
Utils::Menu::MenuModel* addSubMenu(Utils::Menu::MenuModel& to, const char* title, const QStringList& texts) {
    // The inner model is filled and attached before the holder joins the outer one, so a menu
    // already showing the outer model meets a complete entry. The inner model is returned so that
    // a test can change it later.
    Utils::Menu::MenuItem* holder = to.createItem(QString::fromLatin1(title));
    auto* sub = new Utils::Menu::MenuModel(holder, to.getWindowContext());
    for (const QString& text : texts) sub->addMenuItem(sub->createItem(text), -1);
    holder->setMenuModel(sub);
    to.addMenuItem(holder, -1);
    return sub;
}

// Entries that come and go in one sub-menu's model show in that sub-menu,
// whose title and model follow its entry too; the menu above and the other
// sub-menu keep the entries they showed.
TEST_F(KelvaneModuleTest, ASubMenuShowsEntriesAddedToItsModelLater) {
    Utils::Menu::MenuModel bar{nullptr, Utils::MenuBar::WindowContext::EMainWindow};
    Utils::Menu::MenuModel* transfers = addSubMenu(bar, "Transfer To", {"New", "Anna", "Bob"});
    addSubMenu(bar, "Conference With", {"New"});
    TestSupport::QtMessageCapture messages;
    auto window = loadContextMenu(&bar);
    ASSERT_TRUE(window);
    QObject* menu = findObject(window.get(), "menu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(textsOf(menu), "Transfer To|Conference With");
    // These are the entry objects themselves, not their texts. Comparing the lists again later
    // shows whether the entries were kept or merely rebuilt to look the same.
    const QList<QObject*> shown = entriesOf(menu);
    QObject* transferTo = shown.at(0);
    const QList<QObject*> conferences = entriesOf(shown.at(1));
    EXPECT_EQ(textsOf(transferTo), "New|Anna|Bob");

    transfers->addMenuItem(transfers->createItem(QStringLiteral("Carol")), -1);
    // The sub-menu may follow its model a little later, so the texts are polled instead of
    // compared once.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return textsOf(transferTo) == "New|Anna|Bob|Carol"; }, 2000))
        << textsOf(transferTo);
    // Position 1 is Anna, as New stands at 0.
    transfers->removeMenuItem(1);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return textsOf(transferTo) == "New|Bob|Carol"; }, 2000))
        << textsOf(transferTo);
    // The same objects as before: a change inside one sub-menu must not rebuild the menu above it
    // or the neighbouring sub-menu.
    EXPECT_EQ(entriesOf(menu), shown);
    EXPECT_EQ(entriesOf(shown.at(1)), conferences);

    Utils::Menu::MenuItem* holder = bar.getItemAt(0);
    holder->setText(QStringLiteral("Transfer"));
    // A whole new model on the same entry, in place of a change within the old one. The sub-menu
    // object already shown has to pick it up, which is why transferTo is still the object
    // examined.
    auto* replaced = new Utils::Menu::MenuModel(holder, bar.getWindowContext());
    replaced->addMenuItem(replaced->createItem(QStringLiteral("Dana")), -1);
    holder->setMenuModel(replaced);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return textsOf(transferTo) == "Dana"; }, 2000))
        << textsOf(transferTo);
    EXPECT_EQ(textsOf(menu), "Transfer|Conference With");
    EXPECT_EQ(entriesOf(shown.at(1)), conferences);
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty())
        << messages.texts(QtWarningMsg).join(QLatin1Char('\n')).toStdString();
}

// A model whose rows change while the menu reads them (when it is first
// built, and when a later change rebuilds it) shows each row once.
TEST_F(KelvaneModuleTest, AMenuWhoseRowsChangeWhileTheyAreReadShowsEachRowOnce) {
    PondrelTest::MenuModelChangingOnRead rows{nullptr, Utils::MenuBar::WindowContext::EMainWindow};
    rows.addMenuItem(rows.createItem(QStringLiteral("First")), -1);
    rows.addMenuItem(rows.createItem(QStringLiteral("Last")), -1);
    // Held back until the model is next read, so the row is inserted while the menu is being built
    // from the two rows before it.
    rows.addOnNextRead(rows.createItem(QStringLiteral("Added")));
    TestSupport::QtMessageCapture messages;
    auto window = loadContextMenu(&rows);
    ASSERT_TRUE(window);
    QObject* menu = findObject(window.get(), "menu");
    ASSERT_TRUE(menu);
    // Two rows were added directly, so a third proves that the insertion did happen during
    // loading.
    EXPECT_EQ(rows.count(), 3);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return textsOf(menu) == "First|Last|Added"; }, 2000))
        << textsOf(menu);

    // Prepared first but added last: appending Quit makes the menu read the model, and that
    // reading appends Also. Hence five rows, with Quit before Also.
    rows.addOnNextRead(rows.createItem(QStringLiteral("Also")));
    rows.addMenuItem(rows.createItem(QStringLiteral("Quit")), -1);
    EXPECT_EQ(rows.count(), 5);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return textsOf(menu) == "First|Last|Added|Quit|Also"; }, 2000))
        << textsOf(menu);
    // One more round of events, to catch a late rebuild that would show a row twice.
    QCoreApplication::processEvents();
    EXPECT_EQ(textsOf(menu), "First|Last|Added|Quit|Also");
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty())
        << messages.texts(QtWarningMsg).join(QLatin1Char('\n')).toStdString();
}

TEST_F(KelvaneModuleTest, FocusAltHandlerGivesTheFocusBackAfterAltGoesUp) {
    auto window = load("Item { width: 100; height: 100\n"
                       "  TextInput { id: input; objectName: 'input'; width: 50; height: 20 }\n"
                       "  FocusAltHandler { watchedItem: input; items: [input] } }\n");
    ASSERT_TRUE(window);
    showFocused(window.get());
    auto* input = item(window.get(), "input");
    input->forceActiveFocus();
    ASSERT_TRUE(input->hasActiveFocus());
    // Pressing Alt takes the focus away at once, while releasing it gives the focus back only
    // after a delay.
    window->setAltPressed(true);
    EXPECT_FALSE(input->hasActiveFocus());
    QElapsedTimer clock;
    // Started before the release, so the measured time cannot be shorter than the delay itself.
    clock.start();
    window->setAltPressed(false);
    // Still without focus immediately after the release; the wait that follows must last at least
    // 9 ms.
    EXPECT_FALSE(input->hasActiveFocus());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return input->hasActiveFocus(); }, 2000));
    EXPECT_GE(clock.elapsed(), 9);
}

TEST_F(KelvaneModuleTest, WindowShowsItsMenuBarAndCopiesTheAltState) {
    TwoMenus menus;
    TestSupport::QtMessageCapture messages;
    auto window = load("Window { width: 300; height: 200; menuModel: testMenus\n"
                       "  Rectangle { objectName: 'body'; anchors.fill: parent } }\n",
                       QString(), [&menus](QML::Window& w) { w.setContextProperty("testMenus", &menus.bar); });
    ASSERT_TRUE(window);
    // The titles are looked up through the visual tree, one for each entry of the bar.
    const auto titles = items(window.get(), "menuTitle");
    ASSERT_EQ(titles.size(), 2);
    auto* body = item(window.get(), "body");
    // The body fills its parent, so a top edge below 0 means that the window's content area begins
    // under the menu bar.
    EXPECT_GT(body->mapToScene(QPointF(0, 0)).y(), 0);
    showFocused(window.get());
    // Key events go to the item with the active focus, so the content needs it before Alt is
    // pressed.
    window->rootObject()->forceActiveFocus();
    QTest::keyPress(window.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(window->getAltPressed());
    QTest::keyRelease(window.get(), Qt::Key_Alt);
    EXPECT_FALSE(window->getAltPressed());
    EXPECT_TRUE(messages.texts(QtWarningMsg).isEmpty())
        << messages.texts(QtWarningMsg).join(QLatin1Char('\n')).toStdString();
}

TEST_F(KelvaneModuleTest, SmallControlsHaveTheirSizes) {
    auto window = load("Rectangle { width: 100; height: 60\n"
                       "  Item { objectName: 'holder'; width: 40; height: 30; ActiveIndicator { objectName: 'indicator' } }\n"
                       "  Badge { objectName: 'plain'; count: 3 }\n"
                       "  Badge { objectName: 'bordered'; count: 3; border: true }\n"
                       "  Flickable { id: list; objectName: 'list'; width: 50; height: 60; contentHeight: 100000 }\n"
                       "  ScrollBar { objectName: 'bar'; flickable: list } }\n");
    ASSERT_TRUE(window);
    auto* indicator = item(window.get(), "indicator");
    EXPECT_EQ(indicator->size(), QSizeF(18, 2));
    // Centred at the holder's lower edge: (40 - 18) / 2 = 11 across and 30 - 2 = 28 down.
    EXPECT_EQ(indicator->position(), QPointF(11, 28));
    EXPECT_FALSE(indicator->isVisible());
    // The border adds one pixel to each dimension: 15 by 13 becomes 16 by 14.
    EXPECT_EQ(item(window.get(), "plain")->size(), QSizeF(15, 13));
    EXPECT_EQ(item(window.get(), "bordered")->size(), QSizeF(16, 14));
    auto* slider = item(window.get(), "bar")->findChild<QQuickItem*>(QStringLiteral("slider"));
    ASSERT_TRUE(slider);
    // In proportion to 60 visible of 100000, the slider would be less than a pixel high, so 30 is
    // the least height it shrinks to.
    EXPECT_EQ(slider->height(), 30);
}

}  // namespace
