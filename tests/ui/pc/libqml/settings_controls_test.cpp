// The preferences view in QML over scripted handlers, offscreen: which
// control each item type loads, how the controls read and write their
// items, the error and busy states, the page selector and the container.
#include <QAbstractListModel>
#include <QFileDialog>
#include <QFileInfo>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/scripted_pages.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Type = SettingsItemType;
using Id = SettingsItemTextId;
using PondrelTest::findItem;
using Provider = PondrelTest::ScriptedPageContentProvider;

// Puts scripted settings items under the real QML controls and checks what is loaded, shown,
// written back and focused. Control tests build a tree with make(), script the provider's texts
// and values, and open it with showColumn(); the page tests hand a list of rows or a real
// SettingsModel to show(). Controls are then found by object name, through a column's loaders, or
// by the item they refer to. These lookups walk the visual tree, so they see just what exists at
// that moment and need a successful show() first. Loaders are recognised by class name because Qt
// has no public C++ header for them.
bool isLoader(const QQuickItem* item) {
    return item->inherits("QQuickLoader");
}

// Every item below from, depth first.
void collectAll(QQuickItem* from, QList<QQuickItem*>* found) {
    for (QQuickItem* child : from->childItems()) {
        // A child is added before its own children, and the starting item is left out: a root with
        // A (holding B) and C gives A, B, C.
        found->append(child);
        collectAll(child, found);
    }
}

// The item a control shows: its own settingsItem, or its nearest ancestor's.
QObject* shownItem(QQuickItem* control) {
    for (QQuickItem* at = control; at; at = at->parentItem()) {
        const int index = at->metaObject()->indexOfProperty("settingsItem");
        // Parts without the property are passed over, and so is one whose property is null, so an
        // inner piece of a control resolves to the item of the control around it.
        if (index < 0) continue;
        if (QObject* item = at->property("settingsItem").value<QObject*>()) return item;
    }
    // The top of the tree was reached without an item, as for plain decoration.
    return nullptr;
}

// One window is open at a time: a further show() replaces m_Window and destroys the old one, so
// QML items fetched earlier must not be used after it.
class SettingsControlsTest : public ::testing::Test {
protected:
    SettingsControlsTest() { qputenv("QT_QUICK_BACKEND", "software"); }
    ~SettingsControlsTest() override { Utils::QObjectLanguageChange::Destroy(); }

    // An item of the scripted handler, optionally the last child of parent.
    SettingsItem* make(Type::Value type, Id::Value id, SettingsItem* parent = nullptr) {
        // The item belongs to its parent, or to m_Owner for a root, and is deleted with it; tests
        // never delete one.
        auto* item = new SettingsItem(type, &m_Provider, id,
                                      parent ? static_cast<QObject*>(parent) : &m_Owner);
        // The QObject parent settles ownership alone. This call adds the item to the parent's
        // child list, so the order of make() calls is the order of a column's loaders.
        if (parent) parent->addChildItem(item);
        return item;
    }
    // A window of the given size whose QML body sees object as testObject;
    // shown and active. False when it does not load.
    bool show(const QString& body, QObject* object, int width, int height) {
        // The counter gives each load its own name: View1.qml, then View2.qml when a test opens a
        // second window. The body is filled in last, so a percent marker inside it would not be
        // taken for the width or the height.
        m_Window = PondrelTest::loadQmlText(
            m_Dir, QStringLiteral("View%1.qml").arg(++m_Files),
            QStringLiteral("import QtQuick 2.5\nimport Kelvane 2.0\nimport Kelvane.Controls 2.0\n"
                           "Item { width: %1; height: %2\n%3\n}\n")
                .arg(width)
                .arg(height)
                .arg(body)
                .toUtf8(),
            [object](QML::Window& window) { window.setContextProperty("testObject", object); });
        // A null window means that the QML did not load; the caller's assertion then ends the
        // test.
        if (!m_Window) return false;
        m_Window->resize(width, height);
        m_Window->show();
        m_Window->requestActivate();
        // Activation is asynchronous, and without window focus no item can hold the active focus
        // or receive the typed keys.
        return TestSupport::spinUntil([this] { return QGuiApplication::focusWindow() == m_Window.get(); });
    }
    // A window with a column over the children of root.
    bool showColumn(SettingsItem* root) {
        // The window is 900 high so that the controls of a long column lie inside it, where mouse
        // events can reach them.
        return show(QStringLiteral("SettingsColumn { objectName: 'column'; width: 380; settingsItem: testObject }"),
                    root, 380, 900);
    }
    // The loaders of a column's own items, in order.
    QList<QQuickItem*> loadersOf(QQuickItem* column) {
        QList<QQuickItem*> loaders;
        // The column's first child holds the loaders; its other children, such as the busy veil,
        // must not be counted.
        QQuickItem* content = column->childItems().value(0);
        if (!content) return loaders;
        for (QQuickItem* child : content->childItems())
            if (isLoader(child)) loaders << child;
        return loaders;
    }
    QQuickItem* controlOf(QQuickItem* loader) {
        // Null while the loader has nothing loaded, which several tests check for on purpose.
        return loader->property("item").value<QQuickItem*>();
    }
    QQuickItem* item(const char* name) { return findItem(m_Window->rootObject(), name); }
    void click(QQuickItem* target) {
        // A failed assertion in a helper ends the helper, not the test: the failure is recorded
        // and the test body goes on.
        ASSERT_TRUE(target);
        QTest::mouseClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }
    void key(Qt::Key code) { QTest::keyClick(static_cast<QWindow*>(m_Window.get()), code, Qt::NoModifier); }
    void type(const QString& text) {
        // One key event per character lets a validator judge each in turn. The conversion turns
        // characters outside Latin-1 into zero, so the texts must stay within it.
        for (QChar c : text) QTest::keyClick(static_cast<QWindow*>(m_Window.get()), c.toLatin1());
    }
    QQuickItem* focused() const { return m_Window ? m_Window->activeFocusItem() : nullptr; }
    // An item counts as inside itself, so this holds whether the focus is on a control or on a
    // part of it.
    static bool inside(QQuickItem* item, QQuickItem* ancestor) {
        for (QQuickItem* at = item; at; at = at->parentItem())
            if (at == ancestor) return true;
        return false;
    }

    PondrelTest::ProgramQml m_Program;
    QObject m_Owner;
    // Answers for the items that make() creates. Its maps and callbacks can be changed while a
    // window is open, but the controls notice when an item signals a change.
    Provider m_Provider{SettingsPageType::General, nullptr, nullptr};
    QTemporaryDir m_Dir;
    int m_Files = 0;
    std::unique_ptr<QML::Window> m_Window;
};

TEST_F(SettingsControlsTest, EachTypeLoadsItsControlAndEveryFocusableControlNamesItsItem) {
    // A null file marks a type that a column cannot show by itself: its loader stays empty and a
    // debug message names the type.
    const struct {
        Type::Value type;
        const char* file;
    } table[] = {
        {Type::Switch, "SettingsSwitch.qml"},
        {Type::Checkbox, "SettingsCheckBox.qml"},
        {Type::RadioButtonGroup, "SettingsRadioButtonGroup.qml"},
        {Type::RadioButton, "SettingsRadioButton.qml"},
        {Type::DropDown, "SettingsComboBox.qml"},
        {Type::Button, "SettingsButton.qml"},
        {Type::Label, "SettingsLabel.qml"},
        {Type::Link, "SettingsLink.qml"},
        {Type::InputField, "SettingsTextField.qml"},
        {Type::PasswordInputField, "SettingsPasswordTextField.qml"},
        {Type::ShortcutInputField, nullptr},
        {Type::LevelIndicator, "SettingsLevelIndicator.qml"},
        {Type::SideBySideItems, "SettingsSideBySideItems.qml"},
        {Type::Column, "SettingsColumn.qml"},
        {Type::SwitchWithColumn, "SettingsSwitchWithColumn.qml"},
        {Type::RadioButtonWithEdit, nullptr},
        {Type::RadioButtonWithCheckBox, nullptr},
        {Type::RadioButtonWithEditOnSeparateLine, nullptr},
        {Type::VantrelAnywhereLocation, "SettingsVantrelAnywhereLocation.qml"},
        {Type::Credentials, "SettingsCredentials.qml"},
        {Type::ButtonSecondary, "SettingsButtonSecondary.qml"},
        {Type::CallForwarding, "SettingsCallForwarding.qml"},
        {Type::ProxySelection, "SettingsProxySelection.qml"},
        {Type::SimultaneousRingDetail, "SettingsSimultaneousRingDetail.qml"},
        {Type::NumberOfRingsDropDown, "SettingsNumberOfRingsComboBox.qml"},
        {Type::SelectableLabel, "SettingsSelectableLabel.qml"},
    };
    // Guards the literal 26 in the loop below: a row added to the table must be matched there.
    ASSERT_EQ(std::size(table), 26u);
    SettingsItem* root = make(Type::Column, Id::None);
    // Row i gets the id Languages + i. Distinct ids matter, since with a shared one a control
    // naming the wrong item would still pass.
    int id = Id::Languages;
    for (const auto& row : table) {
        SettingsItem* item = make(row.type, static_cast<Id::Value>(id++), root);
        // With an error on each item the error labels also show something, and so take part in the
        // naming check below.
        item->setErrorTextId(Id::DoNotDisturbError);
    }
    // A radio group with a button that has a field of its own child.
    SettingsItem* group = root->childItems().at(2);
    // The same type that has no file in a column is handled by the group itself, together with the
    // field below it.
    SettingsItem* withEdit = make(Type::RadioButtonWithEdit, Id::RemoteOffice, group);
    make(Type::InputField, Id::RemoteOfficeNumber, withEdit);
    m_Provider.errors[Id::DoNotDisturbError] = [] { return QStringLiteral("Failed"); };

    // The capture starts before the window is loaded, because the messages are written while the
    // loaders choose their files.
    TestSupport::QtMessageCapture messages;
    ASSERT_TRUE(showColumn(root));
    const QList<QQuickItem*> loaders = loadersOf(item("column"));
    ASSERT_EQ(loaders.size(), 26);
    for (int i = 0; i < 26; ++i) {
        SCOPED_TRACE(table[i].file ? table[i].file : "none");
        const QString source = loaders[i]->property("source").toUrl().toString();
        if (table[i].file) {
            EXPECT_TRUE(source.endsWith(QLatin1String("/Settings/") + table[i].file)) << source.toStdString();
            EXPECT_NE(controlOf(loaders[i]), nullptr);
        } else {
            EXPECT_TRUE(source.isEmpty()) << source.toStdString();
            EXPECT_TRUE(messages.texts(QtDebugMsg).contains(
                QStringLiteral("no file for type: %1").arg(table[i].type)));
        }
    }

    // The search covers the whole window, not just the column's loaders, so controls nested in a
    // group or a row are included.
    QList<QQuickItem*> all;
    collectAll(m_Window->rootObject(), &all);
    int named = 0;
    bool fieldOfTheChild = false;
    for (QQuickItem* control : all) {
        // Parts that do not declare the property make no claim about an item and are skipped.
        if (control->metaObject()->indexOfProperty("settingsTextId") < 0) continue;
        auto* shown = qobject_cast<SettingsItem*>(shownItem(control));
        if (!shown) continue;
        ++named;
        EXPECT_EQ(control->property("settingsTextId").toInt(), shown->getTextId())
            << control->metaObject()->className();
        if (shown->getTextId() == Id::RemoteOfficeNumber) fieldOfTheChild = true;
    }
    // Switch, check box, the radio group's button and field, radio button,
    // drop-down, two buttons, link, two fields, number of rings, and the error
    // labels of the columns, the row and the password field.
    EXPECT_GE(named, 12 + 4);
    // The count could be reached without the field nested in the radio button, so that field is
    // checked by itself.
    EXPECT_TRUE(fieldOfTheChild);
}

TEST_F(SettingsControlsTest, ControlsDimWithTheirItemButCheckBoxesFollowTheirColumn) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* switchItem = make(Type::Switch, Id::DoNotDisturb, root);
    SettingsItem* dropDown = make(Type::DropDown, Id::RingSignals, root);
    SettingsItem* box = make(Type::Checkbox, Id::RememberPassword, root);
    // All three are disabled before the window opens, so the first checks cover the initial state.
    for (SettingsItem* item : {switchItem, dropDown, box}) item->setEnabled(false);
    ASSERT_TRUE(showColumn(root));
    const QList<QQuickItem*> loaders = loadersOf(item("column"));
    ASSERT_EQ(loaders.size(), 3);
    // Each kind of control dims by its own amount: the switch to 0.3, the drop-down to 0.5.
    EXPECT_DOUBLE_EQ(controlOf(loaders[0])->opacity(), 0.3);
    EXPECT_FALSE(controlOf(loaders[0])->isEnabled());
    EXPECT_DOUBLE_EQ(controlOf(loaders[1])->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(controlOf(loaders[2])->opacity(), 1.0);
    // The check box does not follow its own item: it stays opaque and enabled although that item
    // is disabled.
    EXPECT_TRUE(controlOf(loaders[2])->isEnabled());

    switchItem->setEnabled(true);
    EXPECT_DOUBLE_EQ(controlOf(loaders[0])->opacity(), 1.0);
    // A disabled column disables without dimming.
    root->setEnabled(false);
    EXPECT_FALSE(item("column")->isEnabled());
    EXPECT_DOUBLE_EQ(item("column")->opacity(), 1.0);
    // An item in Qt Quick is enabled only if its ancestors are, so the column reaches the check
    // box that its own item could not.
    EXPECT_FALSE(controlOf(loaders[2])->isEnabled());
}

TEST_F(SettingsControlsTest, ASwitchsLabelTogglesItAndTakesTheFocus) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* switchItem = make(Type::Switch, Id::DoNotDisturb, root);
    make(Type::InputField, Id::RemoteOfficeNumber, root);
    m_Provider.descriptions[Id::DoNotDisturb] = [] { return QStringLiteral("Do not disturb"); };
    ASSERT_TRUE(showColumn(root));
    QQuickItem* label = item("switchLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Do not disturb"));
    QSignalSpy on(switchItem, &SettingsItem::onChanged);
    click(label);
    EXPECT_TRUE(switchItem->isOn());
    // A single signal for a single click: the update going back from the item to the switch must
    // not count as a second change.
    EXPECT_EQ(on.count(), 1);
    // The focus goes to the switch and not to the clicked label, so the keyboard can take over
    // from there.
    EXPECT_TRUE(item("switch")->hasActiveFocus());
    // The item drives the switch back.
    switchItem->setOn(false);
    EXPECT_FALSE(item("switch")->property("checked").toBool());
    // The item was turned off from code, so this click must turn it on; a switch with a stale
    // state of its own would turn it off.
    click(label);
    EXPECT_TRUE(switchItem->isOn());
}

TEST_F(SettingsControlsTest, ADropDownSelectsByTextAndIgnoresTheWheel) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* ring = make(Type::DropDown, Id::RingSignals, root);
    m_Provider.values[Id::RingSignals] = QStringList{"A", "B", "C"};
    m_Provider.texts[Id::RingSignals] = [] { return QStringLiteral("A"); };
    // The scripted provider accepts a value as it stands, so the item ends up storing the chosen
    // entry.
    m_Provider.accept = [](const QString& text) { return text; };
    ASSERT_TRUE(showColumn(root));
    QQuickItem* list = item("comboBox");
    ASSERT_TRUE(list);
    // The index comes from looking up the text: "A" is the first entry, hence 0.
    EXPECT_EQ(list->property("currentIndex").toInt(), 0);

    list->forceActiveFocus();
    // One step down from "A" selects "B", and the item must have it at once, without a Return.
    key(Qt::Key_Down);
    EXPECT_EQ(ring->getValue(), QStringLiteral("B"));
    EXPECT_EQ(list->property("currentText").toString(), QStringLiteral("B"));

    // The entries change and no longer hold the value: nothing is selected.
    m_Provider.values[Id::RingSignals] = QStringList{"X", "Y"};
    // Changing the scripted map notifies nobody, so the test sends the signal in the provider's
    // place.
    emit ring->valuesChanged(ring->getValues());
    ASSERT_TRUE(TestSupport::spinUntil([list] { return list->property("currentIndex").toInt() == -1; }));
    m_Provider.values[Id::RingSignals] = QStringList{"A", "B", "C"};
    emit ring->valuesChanged(ring->getValues());
    // Index 1 is "B" again: while no entry matched, the item kept its value and was not
    // overwritten by the empty selection.
    ASSERT_TRUE(TestSupport::spinUntil([list] { return list->property("currentIndex").toInt() == 1; }));

    const QPoint centre =
        list->mapToScene(QPointF(list->width() / 2, list->height() / 2)).toPoint();
    // One notch downwards, which would move the selection from "B" to "C" if the list reacted to
    // the wheel.
    QWheelEvent wheel(centre, m_Window->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers before it returns, so the unchanged index can be checked straight away.
    QCoreApplication::sendEvent(m_Window.get(), &wheel);
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
    EXPECT_EQ(ring->getValue(), QStringLiteral("B"));
}

TEST_F(SettingsControlsTest, ADropDownOpensTheAskedFileChooserAndHandsOnTheChosenFile) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* ring = make(Type::DropDown, Id::RingSignals, root);
    ASSERT_TRUE(showColumn(root));
    QTemporaryDir folder;
    const QString sound = folder.filePath(QStringLiteral("bell.wav"));
    // The chooser accepts existing files alone, so an empty file is created for it to pick.
    QFile file(sound);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QSignalSpy selected(ring, &SettingsItem::fileSelected);

    emit ring->openFileDialog(QStringLiteral("Open Sound File"), folder.path(),
                              QStringList{QStringLiteral("Sound files (*.wav)")});
    QObject* chooser = nullptr;
    QList<QQuickItem*> all;
    // The chooser is not a visual item, so the tree walk cannot return it. Instead the walk lists
    // the visual items, and each is asked for a direct QObject child of that name.
    collectAll(m_Window->rootObject(), &all);
    for (QQuickItem* at : all)
        if (!chooser)
            chooser = at->findChild<QObject*>(QStringLiteral("fileChooser"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->property("visible").toBool());
    EXPECT_EQ(chooser->property("title").toString(), QStringLiteral("Open Sound File"));
    EXPECT_EQ(chooser->property("nameFilters").toStringList(),
              QStringList{QStringLiteral("Sound files (*.wav)")});
    EXPECT_TRUE(chooser->property("selectExisting").toBool());
    EXPECT_FALSE(chooser->property("selectMultiple").toBool());

    QFileDialog* dialog = nullptr;
    // On screen the chooser is a widget dialog outside the QML window, so it is looked for among
    // the application's top-level widgets until it is visible.
    ASSERT_TRUE(TestSupport::spinUntil([&dialog] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if ((dialog = qobject_cast<QFileDialog*>(widget)) && dialog->isVisible()) return true;
        return false;
    }));
    dialog->selectFile(sound);
    // accept() is protected in QFileDialog; invoking it by name reaches the slot all the same.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(TestSupport::spinUntil([&selected] { return selected.count() == 1; }));
    // The signal carries a URL, and the temporary folder may be reached through a symbolic link,
    // so both sides are reduced to canonical paths.
    EXPECT_EQ(QFileInfo(selected.at(0).at(0).toUrl().toLocalFile()).canonicalFilePath(),
              QFileInfo(sound).canonicalFilePath());
}

TEST_F(SettingsControlsTest, ATextFieldStoresWhenEditingEndsHidesWhenReadOnlyAndEmptyAndValidates) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* field = make(Type::InputField, Id::RemoteOfficeNumber, root);
    SettingsItem* other = make(Type::InputField, Id::PressZeroToTransferToNumber, root);
    m_Provider.descriptions[Id::RemoteOfficeNumber] = [] { return QStringLiteral("Number"); };
    m_Provider.accept = [](const QString& text) { return text; };
    // Digits only, or nothing at all, so that clearing the field stays allowed.
    field->setValidatorRegExp(QRegExp(QStringLiteral("\\d*")));
    ASSERT_TRUE(showColumn(root));
    const QList<QQuickItem*> loaders = loadersOf(item("column"));
    QQuickItem* input = controlOf(loaders[0]);
    EXPECT_EQ(input->property("placeholderText").toString(), QStringLiteral("Number"));

    QSignalSpy value(field, &SettingsItem::valueChanged);
    input->forceActiveFocus();
    type(QStringLiteral("80a"));
    // The "a" is refused as it is typed, which leaves "80".
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("80"));
    // Typing alone must not reach the item; the Return below ends the editing and stores the value
    // once.
    EXPECT_EQ(value.count(), 0);
    key(Qt::Key_Return);
    ASSERT_EQ(value.count(), 1);
    EXPECT_EQ(field->getValue(), QStringLiteral("80"));

    QQuickItem* empty = controlOf(loaders[1]);
    // An empty field that can be edited has to stay visible, or nobody could fill it in.
    EXPECT_TRUE(empty->isVisible());
    other->setReadOnly(true);
    // Read-only and empty together hide the field; the other one is read-only as well but holds
    // "80", so it stays.
    EXPECT_FALSE(empty->isVisible());
    field->setReadOnly(true);
    EXPECT_TRUE(input->isVisible());
}

TEST_F(SettingsControlsTest, ASwitchWithColumnHasChildrenOnlyWhileOn) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* forwarding = make(Type::SwitchWithColumn, Id::CallForwarding, root);
    make(Type::InputField, Id::CallForwardingAlways, forwarding);
    ASSERT_TRUE(showColumn(root));
    QQuickItem* switched = item("switchedColumn");
    ASSERT_TRUE(switched);
    // While the switch is off the children are not merely hidden: their column is not loaded at
    // all.
    EXPECT_EQ(controlOf(switched), nullptr);
    EXPECT_EQ(switched->height(), 0);
    forwarding->setOn(true);
    // The column is there as soon as the item is on, whereas its height comes with a later layout
    // pass and is awaited below.
    ASSERT_NE(controlOf(switched), nullptr);
    EXPECT_EQ(loadersOf(controlOf(switched)).size(), 1);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return switched->height() > 0; }));
    forwarding->setOn(false);
    // Unloading is immediate too, so an item pointer taken from the column before this point is no
    // longer valid.
    EXPECT_EQ(controlOf(switched), nullptr);
    // No gap is left where the children were.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return switched->height() == 0; })) << switched->height();
}

TEST_F(SettingsControlsTest, ARadioButtonWithAFieldEnablesAndFocusesItWhileChosen) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* group = make(Type::RadioButtonGroup, Id::WhenAMessageArrives, root);
    SettingsItem* plain = make(Type::RadioButton, Id::UseUnifiedMessaging, group);
    SettingsItem* withEdit = make(Type::RadioButtonWithEdit, Id::ForwardItToThisEmailAddress, group);
    SettingsItem* address = make(Type::InputField, Id::ForwardItToThisEmailAddressInput, withEdit);
    m_Provider.descriptions[Id::UseUnifiedMessaging] = [] { return QStringLiteral("Unified"); };
    m_Provider.descriptions[Id::ForwardItToThisEmailAddress] = [] { return QStringLiteral("Forward"); };
    m_Provider.accept = [](const QString& text) { return text; };
    // The plain button is chosen before the window opens, so the field of the other button has to
    // start disabled.
    plain->setOn(true);
    ASSERT_TRUE(showColumn(root));

    QList<QQuickItem*> all;
    collectAll(m_Window->rootObject(), &all);
    QQuickItem* forwardButton = nullptr;
    QQuickItem* field = nullptr;
    QQuickItem* unifiedButton = nullptr;
    for (QQuickItem* candidate : all) {
        // The group's buttons are not loaders of the column, so they are identified by the item
        // they refer to.
        if (candidate->metaObject()->indexOfProperty("settingsItem") < 0) continue;
        QObject* shown = candidate->property("settingsItem").value<QObject*>();
        if (shown == withEdit) forwardButton = candidate;
        if (shown == address) field = candidate;
        // Other parts may refer to the same item; having an exclusive group is what marks the
        // button among them.
        if (shown == plain && candidate->metaObject()->indexOfProperty("exclusiveGroup") >= 0)
            unifiedButton = candidate;
    }
    ASSERT_TRUE(forwardButton && field && unifiedButton);
    EXPECT_FALSE(field->isEnabled());

    click(forwardButton);
    EXPECT_TRUE(withEdit->isOn());
    // Choosing one button clears the other in the items as well, not just on screen.
    EXPECT_FALSE(plain->isOn());
    EXPECT_TRUE(field->isEnabled());
    // The focus may sit on an inner part of the field, so being inside it is enough.
    EXPECT_TRUE(inside(focused(), field));
    // Typed without a click into the field, which works only if choosing the button really moved
    // the keyboard focus there.
    type(QStringLiteral("a@b"));
    key(Qt::Key_Return);
    EXPECT_EQ(address->getValue(), QStringLiteral("a@b"));

    click(unifiedButton);
    EXPECT_TRUE(plain->isOn());
    EXPECT_FALSE(field->isEnabled());
}

TEST_F(SettingsControlsTest, TheNumberOfRingsListHasNoSingleRing) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* rings = make(Type::NumberOfRingsDropDown, Id::NumberOfRingsBeforeGreeting, root);
    QString stored = QStringLiteral("3");
    // The callback returns the local variable by reference, so the test can later change what the
    // provider reports.
    m_Provider.texts[Id::NumberOfRingsBeforeGreeting] = [&stored] { return stored; };
    ASSERT_TRUE(showColumn(root));
    QQuickItem* list = item("comboBox");
    ASSERT_TRUE(list);
    QStringList entries;
    const int count = list->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QVariant text;
        // textAt() is a QML method and is called by name; arguments and result travel as QVariant.
        QMetaObject::invokeMethod(list, "textAt", Q_RETURN_ARG(QVariant, text), Q_ARG(QVariant, i));
        entries << text.toString();
    }
    // The list goes 0, 2, 3 up to 20, which makes 20 entries and leaves out 1.
    QStringList expected{"0"};
    for (int i = 2; i <= 20; ++i) expected << QString::number(i);
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(list->property("currentText").toString(), QStringLiteral("3"));
    stored = QStringLiteral("1");
    emit rings->valueChanged(stored);
    // A stored 1 has no entry, so nothing is selected; the list must not jump to a neighbouring
    // number.
    EXPECT_EQ(list->property("currentIndex").toInt(), -1);
    stored = QStringLiteral("5");
    emit rings->valueChanged(stored);
    // A valid value after the unmatched one is selected again, so the empty selection is not a
    // dead end.
    EXPECT_EQ(list->property("currentText").toString(), QStringLiteral("5"));
}

TEST_F(SettingsControlsTest, TheErrorLabelShowsTheTextAndItsResetLinkOnlyWhenOffered) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* field = make(Type::PasswordInputField, Id::CurrentPassword, root);
    // The text is found by the id of the error, not by that of the field showing it.
    m_Provider.errors[Id::CurrentPasswordWrong] = [] { return QStringLiteral("Wrong password"); };
    ASSERT_TRUE(showColumn(root));
    QQuickItem* text = item("errorText");
    QQuickItem* reset = item("errorResetLink");
    ASSERT_TRUE(text && reset);
    EXPECT_FALSE(text->isVisible());

    field->setErrorTextId(Id::CurrentPasswordWrong);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Wrong password"));
    EXPECT_EQ(text->property("color").value<QColor>(), QColor(QStringLiteral("#E50404")));
    // An error by itself does not bring up the link; the item has to offer it as well.
    EXPECT_FALSE(reset->isVisible());
    field->setUseErrorResetLink(true);
    EXPECT_TRUE(reset->isVisible());
    QSignalSpy clicked(field, &SettingsItem::errorResetLinkClicked);
    click(reset);
    EXPECT_EQ(clicked.count(), 1);
    field->setErrorTextId(Id::NoError);
    // The offer is still set, yet with the error gone the link must go too.
    EXPECT_FALSE(reset->isVisible());
}

TEST_F(SettingsControlsTest, AWaitingItemSwallowsClicksAndAnEmptyColumnShowsNoIndicator) {
    SettingsItem* root = make(Type::Column, Id::None);
    SettingsItem* forwarding = make(Type::SwitchWithColumn, Id::CallForwarding, root);
    SettingsItem* emptyColumn = make(Type::Column, Id::None, root);
    // Both items wait from the start: one has a switch to click, the other is a column without
    // children.
    forwarding->setWaiting(true);
    emptyColumn->setWaiting(true);
    ASSERT_TRUE(showColumn(root));
    click(item("switchLabel"));
    // The click hit the switch's label but was swallowed. The same click works once the waiting
    // ends, so the place of the click was not the reason.
    EXPECT_FALSE(forwarding->isOn());
    forwarding->setWaiting(false);
    click(item("switchLabel"));
    EXPECT_TRUE(forwarding->isOn());

    QQuickItem* nested = controlOf(loadersOf(item("column")).at(1));
    ASSERT_TRUE(nested);
    QList<QQuickItem*> veils;
    // Collected below the inner column alone, so that the veils of the outer column and of the
    // switch are not counted.
    PondrelTest::collectItems(nested, QStringLiteral("busyVeil"), &veils);
    ASSERT_EQ(veils.size(), 1);
    // The column is still waiting here; its veil exists but stays hidden because there are no
    // children to cover.
    EXPECT_FALSE(veils.first()->isVisible());
}

// The page a list of pages names as active.
class ShownPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString iconBase MEMBER iconBase CONSTANT)
    Q_PROPERTY(int type MEMBER type CONSTANT)
public:
    // Title and type match row 3 of PageRows, where the type is 100 plus the row number.
    QString title = QStringLiteral("Row 3");
    // Differs from the icon of the rows, so the test can tell that the closed selector takes its
    // icon from the active page.
    QString iconBase = QStringLiteral("qrc:/windows/MainWindow/settings_media");
    int type = 103;
};

// A list of pages as the selector reads them, with an empty icon base on
// the last row; records what it is asked to activate.
class PageRows : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject* activePage READ activePage CONSTANT)
public:
    explicit PageRows(int rows) : m_Rows(rows) {}
    int rowCount(const QModelIndex& = QModelIndex()) const override { return m_Rows; }
    QVariant data(const QModelIndex& index, int role) const override {
        switch (role) {
        case 0: return QStringLiteral("Row %1").arg(index.row());
        // The base lacks the state and the file ending, which the selector adds. The last row has
        // none, to cover a page without an icon.
        case 1: return index.row() == m_Rows - 1 ? QString()
                                                 : QStringLiteral("qrc:/windows/MainWindow/settings_general");
        case 2: return 100 + index.row();
        case 3: return index.row() == 3;
        }
        return {};
    }
    QHash<int, QByteArray> roleNames() const override {
        // QML reads the rows by these names, so the numbers have to agree with the cases in
        // data().
        return {{0, "title"}, {1, "iconBase"}, {2, "type"}, {3, "active"}};
    }
    QObject* activePage() { return &m_Active; }
    // Records the request and does not change the active page, so the title and the active row
    // stay fixed during the test.
    Q_INVOKABLE void activatePage(int type) { activated << type; }

    QList<int> activated;

private:
    int m_Rows;
    ShownPage m_Active;
};

TEST_F(SettingsControlsTest, ThePageSelectorListsUpToTenRowsAndChoosesByKeys) {
    // Twelve rows are two more than the list shows at once, so the last one has to be scrolled to.
    PageRows rows(12);
    ASSERT_TRUE(show(QStringLiteral("PageSelector { objectName: 'selector'; width: 300; settingsModel: testObject }"),
                     &rows, 300, 500));
    EXPECT_EQ(item("pageTitle")->property("text").toString(), QStringLiteral("Row 3"));
    // The triangle pointing down.
    EXPECT_EQ(item("pageTriangle")->property("text").toString(), QString(QChar(0x25BC)));
    QQuickItem* icon = item("pageIcon");
    // The page supplies the base and the selector appends "_normal.png".
    EXPECT_EQ(icon->property("source").toUrl().toString(),
              QStringLiteral("qrc:/windows/MainWindow/settings_media_normal.png"));
    EXPECT_EQ(icon->size(), QSizeF(20, 20));

    click(item("selector"));
    QQuickItem* list = item("pageList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->height(), 302);
    // The icon of each created row, by the row's page type.
    auto rowIcons = [this] {
        // Built afresh for each call, because the list creates and drops rows as it scrolls and
        // old pointers may no longer be valid.
        QMap<int, QQuickItem*> icons;
        QList<QQuickItem*> found;
        PondrelTest::collectItems(item("pageList"), QStringLiteral("rowIcon"), &found);
        for (QQuickItem* rowIcon : found) icons[rowIcon->parentItem()->property("pageType").toInt()] = rowIcon;
        return icons;
    };
    QMap<int, QQuickItem*> icons = rowIcons();
    ASSERT_TRUE(icons.contains(103) && icons.contains(100));
    // In the list the active row gets the "_list_active" picture and another row "_list_normal",
    // both from the same base.
    EXPECT_TRUE(icons[103]->property("source").toUrl().toString().endsWith("settings_general_list_active.png"));
    EXPECT_TRUE(icons[100]->property("source").toUrl().toString().endsWith("settings_general_list_normal.png"));
    EXPECT_EQ(icons[100]->size(), QSizeF(20, 20));

    key(Qt::Key_Escape);
    // Closing removes the list instead of hiding it, so the lookup finds nothing.
    EXPECT_EQ(item("pageList"), nullptr);
    EXPECT_TRUE(rows.activated.isEmpty());

    // A new list each time; it starts on the active row.
    click(item("selector"));
    ASSERT_TRUE(item("pageList"));
    QQuickItem* pages = item("pageRows");
    pages->setProperty("currentIndex", 11);
    // Row 11 starts out of view and is created once the list has moved there; its type is 100 +
    // 11.
    ASSERT_TRUE(TestSupport::spinUntil([&rowIcons] { return rowIcons().contains(111); }));
    // With an empty base the icon is hidden and its source left empty, so no file name made of the
    // suffix alone is requested.
    EXPECT_FALSE(rowIcons()[111]->isVisible());
    EXPECT_TRUE(rowIcons()[111]->property("source").toUrl().isEmpty());
    pages->setProperty("currentIndex", 3);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    // From row 3 two steps down lead to row 5, whose type is 105. One entry shows that moving
    // through the rows activates nothing before Return.
    EXPECT_EQ(rows.activated, QList<int>{105});
    EXPECT_EQ(item("pageList"), nullptr);
}

// Adds a real SettingsModel over scripted pages, so activation runs its full way from the model to
// the container and back. Settings for the pages belong in m_Pages before configure() is called.
class SettingsContainerTest : public SettingsControlsTest {
protected:
    QQuickItem* showContainer(int height = 600) {
        if (!show(QStringLiteral("SettingsContainer { objectName: 'container'; anchors.fill: parent;"
                                 " settingsModel: testObject }"),
                  &m_Model, 400, height))
            return nullptr;
        return item("container");
    }
    Corlen::Sessions::SessionManagerBase* session() {
        auto* config = new Corlen::Configuration::Config(&m_Owner);
        // The features are switched on before the session is created, so that the pages and
        // sections depending on them are there.
        for (auto attribute : {Corlen::Configuration::Config::AudioEnabled, Corlen::Configuration::Config::VideoEnabled,
                               Corlen::Configuration::Config::TestCallEnabled,
                               Corlen::Configuration::Config::CallSettingsEnabled})
            config->setValue(attribute, true);
        return new Corlen::Sessions::SessionManagerBase(QStringLiteral("user"), config, &m_Owner);
    }
    // The delegate that shows a section.
    QQuickItem* delegateOf(SettingsSection* section) {
        QList<QQuickItem*> all;
        collectAll(m_Window->rootObject(), &all);
        // The section must not be null: an item without the property reads as null too and would
        // be returned as a match.
        for (QQuickItem* candidate : all)
            if (candidate->property("section").value<QObject*>() == section) return candidate;
        return nullptr;
    }

    PondrelTest::ScriptedPages m_Pages;
    SettingsModel m_Model{nullptr};
};

TEST_F(SettingsContainerTest, OpeningShowsThePageShownLastAndClosingDeactivates) {
    // Works without a session; the General and Advanced pages used here exist all the same.
    m_Model.configure(nullptr);
    ASSERT_TRUE(showContainer());
    // Nothing was activated beforehand, so opening the container itself has to choose a page, the
    // General one.
    EXPECT_EQ(m_Model.getActivePage(), m_Model.getPage(SettingsPageType::General));
    EXPECT_EQ(item("pageTitle")->property("text").toString(), QStringLiteral("General"));
    m_Model.activatePage(SettingsPageType::Advanced);
    EXPECT_EQ(item("pageTitle")->property("text").toString(), QStringLiteral("Advanced"));
    QList<QQuickItem*> headers;
    PondrelTest::collectItems(m_Window->rootObject(), QStringLiteral("sectionHeader"), &headers);
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers.at(0)->property("text").toString(), QStringLiteral("Troubleshooting"));

    QSignalSpy shown(&m_Model, &Utils::Settings::SettingsModel::activePageChanged);
    // Destroying the window takes the container with it, and that must leave the model without an
    // active page.
    m_Window.reset();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().at(0).value<QObject*>(), nullptr);
    // The page itself is told too: the last entry in its activation record is a deactivation.
    EXPECT_TRUE(m_Pages.of(SettingsPageType::Advanced)->activations.endsWith(false));
    // The model outlives the window, so the page to return to is remembered there and not in the
    // QML.
    ASSERT_TRUE(showContainer());
    // Shown again, the page of before comes back.
    EXPECT_EQ(shown.last().at(0).value<QObject*>(), m_Model.getPage(SettingsPageType::Advanced));
    EXPECT_EQ(item("pageTitle")->property("text").toString(), QStringLiteral("Advanced"));
}

// Tall sections: each holds twenty labels, the incoming calls section the
// forwarding switch after them.
QList<Provider::Item*> tallSections(Provider& provider, SettingsSectionType::Value section,
                                    QObject* parent) {
    QList<Provider::Item*> items;
    // The test call section is kept to one line so that it cannot fill the view, the case in which
    // scrolling stops at the end of the content.
    const int labels = section == SettingsSectionType::TestCall ? 1 : 20;
    for (int i = 0; i < labels; ++i)
        items << new Provider::Item(Type::Label, &provider, Id::None, parent);
    if (section == SettingsSectionType::IncomingCalls) {
        auto* forwarding = new Provider::Item(Type::SwitchWithColumn, &provider, Id::CallForwarding, parent);
        // Switched on, because a switch loads the column with its children only in that state, and
        // the field inside has to exist to take the focus.
        forwarding->setOn(true);
        auto* busy = new Provider::Item(Type::InputField, &provider, Id::CallForwardingWhenBusy, forwarding);
        busy->setObjectName(QStringLiteral("busy"));
        forwarding->addChildItem(busy);
        // The field is not listed itself; it is reached as a child of the switch, which makes it
        // an item one level below the section's own.
        items << forwarding;
    }
    return items;
}

TEST_F(SettingsContainerTest, AnActivatedSectionIsScrolledIntoViewAndItsItemFocused) {
    // Assigned before configure(), so that the pages already have this content when the model sets
    // them up.
    m_Pages.setup = [](Provider& provider) {
        provider.content = tallSections;
        // Gives the labels a line of text, so that twenty of them take up real height.
        provider.descriptions[Id::None] = [] { return QStringLiteral("A line of text"); };
    };
    m_Model.configure(session());
    m_Model.activatePage(SettingsPageType::Media);
    ASSERT_TRUE(showContainer(300));
    QQuickItem* view = item("sectionsView");
    ASSERT_TRUE(view);
    SettingsPage* media = m_Model.getPage(SettingsPageType::Media);
    ASSERT_EQ(media->sections().size(), 3);
    // Without content taller than the view there would be nothing to scroll, and the position
    // checks below would mean little.
    ASSERT_GT(view->property("contentHeight").toReal(), view->height());

    QQuickItem* video = delegateOf(media->sections().at(1));
    ASSERT_TRUE(video);
    m_Model.activatePage(SettingsPageType::Media, SettingsSectionType::Video, Id::None);
    ASSERT_TRUE(TestSupport::spinUntil([view, video] {
        // The view stops 5 pixels above the section: with y at 400, contentY becomes 395. One is
        // added on both sides because qFuzzyCompare() is relative and does not work for values at
        // zero.
        return qFuzzyCompare(view->property("contentY").toReal() + 1, video->y() - 5 + 1);
    })) << view->property("contentY").toReal() << " " << video->y();
    // No particular item was named, so it is enough that the focus is somewhere in the section.
    EXPECT_TRUE(inside(focused(), video));

    // The last section is short: the view ends at the content's end.
    m_Model.activatePage(SettingsPageType::Media, SettingsSectionType::TestCall, Id::None);
    ASSERT_TRUE(TestSupport::spinUntil([view] {
        // The section cannot be brought to the top, so the limit applies: content 1500 high in a
        // view of 300 ends at contentY 1200.
        return qFuzzyCompare(view->property("contentY").toReal() + 1,
                             view->property("contentHeight").toReal() - view->height() + 1);
    }));

    m_Model.activatePage(SettingsPageType::IncomingCalls, SettingsSectionType::IncomingCalls,
                         Id::CallForwardingWhenBusy);
    SettingsSection* incoming = m_Model.getPage(SettingsPageType::IncomingCalls)->sections().value(0);
    ASSERT_TRUE(incoming);
    // Searches all levels below the section, so it finds the field inside the switch by its object
    // name.
    auto* busy = incoming->findChild<SettingsItem*>(QStringLiteral("busy"));
    ASSERT_TRUE(busy);
    // The spy starts after activatePage(), which works because the item is activated later, from
    // the event loop. Nothing may run that loop between the two.
    QSignalSpy itemActivated(busy, &SettingsItem::activated);
    ASSERT_TRUE(TestSupport::spinUntil([&itemActivated] { return itemActivated.count() == 1; }));
    // Leaves the event loop a little time after the signal, so that the focus has settled before
    // it is read.
    TestSupport::spinFor(20);
    ASSERT_TRUE(focused());
    // The focused item may be an inner part of the field, so the item it stands for is looked up
    // through its ancestors.
    EXPECT_EQ(shownItem(focused()), busy) << focused()->metaObject()->className();
}

}  // namespace

#include "settings_controls_test.moc"
