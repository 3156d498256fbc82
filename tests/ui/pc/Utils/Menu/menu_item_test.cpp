// One menu entry: its derived kind, the shortcut it shows, the votes that
// decide its state, and its triggers.
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/aggregation_voter.h"

namespace {

using Utils::KeyboardShortcuts;
using Utils::MenuBarLayout;
using Utils::Menu::Appearance;
using Utils::Menu::ItemType;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;
using namespace Utils::MenuBar;
using LayoutItem = MenuBarLayout::Item;

const char kReturnTail[] = "failed. Returning from failed assertion with return value";

class MenuItemTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }

    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The signals an item emits about its kind and shortcut, in order.
    struct KindSpies {
        explicit KindSpies(MenuItem* item)
            : type(item, &MenuItem::itemTypeChanged),
              shortcut(item, &MenuItem::shortcutChanged),
              shortcutText(item, &MenuItem::shortcutTextChanged) {}
        QSignalSpy type;
        QSignalSpy shortcut;
        QSignalSpy shortcutText;
    };

    MenuModel m_Model{nullptr, WindowContext::EMainWindow};
};

TEST_F(MenuItemTest, AMenuEntryFromTheLayoutHidesItsStoredShortcut) {
    const LayoutItem layout(WindowContext::EMainWindow, Utils::MenuBar::ItemType::EMenu, MenuId::EGroups,
                            KeyboardShortcuts::sNewGroup, WindowContext::EMainWindow, Context::EMainWindow);
    MenuItem* entry = MenuItem::fromLayoutItem(layout, &m_Model);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->parent(), &m_Model);
    EXPECT_EQ(m_Model.rowCount(), 0);
    EXPECT_EQ(entry->property("itemType").toInt(), int(ItemType::EMenu));
    EXPECT_TRUE(entry->property("shortcut").value<QKeySequence>().isEmpty());
    EXPECT_TRUE(entry->property("shortcutText").toString().isEmpty());
    EXPECT_EQ(entry->getShortcut(true), KeyboardShortcuts::getShortcut(KeyboardShortcuts::sNewGroup));
    EXPECT_FALSE(entry->getShortcut(true).isEmpty());
    ASSERT_TRUE(entry->getMenuModel());
    EXPECT_EQ(entry->getMenuModel()->parent(), entry);
    EXPECT_EQ(entry->getLayoutItemType(), Utils::MenuBar::ItemType::EMenu);
    EXPECT_EQ(entry->getLayoutItemId(), int(MenuId::EGroups));
    EXPECT_EQ(entry->getVisibilityContext(), uint(WindowContext::EMainWindow));
    EXPECT_EQ(entry->getContext(), Context::EMainWindow);
    EXPECT_EQ(entry->getWindowContext(), uint(WindowContext::EMainWindow));
}

TEST_F(MenuItemTest, OnlyAPlainEntryAnnouncesANewShortcutAndOnlyOnce) {
    const QKeySequence sequence(QStringLiteral("Ctrl+Shift+N"));
    MenuItem separator(nullptr, WindowContext::EMainWindow);
    separator.setIsSeparator(true);
    MenuItem* label = MenuItem::fromLayoutItem(LayoutItem(WindowContext::EMainWindow,
                                                          Utils::MenuBar::ItemType::EText, TextId::EParticipants),
                                               &m_Model);
    MenuItem subMenu(nullptr, WindowContext::EMainWindow);
    subMenu.getCreateMenuModel(false);
    for (MenuItem* silent : {&separator, label, &subMenu}) {
        KindSpies spies(silent);
        silent->setShortcut(sequence);
        EXPECT_EQ(spies.shortcut.count(), 0) << silent->getItemType();
        EXPECT_EQ(spies.shortcutText.count(), 0) << silent->getItemType();
        EXPECT_EQ(silent->getShortcut(true), sequence);
    }
    MenuItem plain(nullptr, WindowContext::EMainWindow);
    KindSpies spies(&plain);
    plain.setShortcut(sequence);
    plain.setShortcut(sequence);
    ASSERT_EQ(spies.shortcut.count(), 1);
    EXPECT_EQ(spies.shortcut.at(0).at(0).value<QKeySequence>(), sequence);
    ASSERT_EQ(spies.shortcutText.count(), 1);
    EXPECT_EQ(spies.shortcutText.at(0).at(0).toString(), QStringLiteral("Ctrl+Shift+N"));
}

TEST_F(MenuItemTest, GainingAndLosingASubMenuReannouncesTheShortcut) {
    MenuItem item(nullptr, WindowContext::EMainWindow);
    item.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    QStringList order;
    QObject::connect(&item, &MenuItem::itemTypeChanged, [&](int type) { order << QStringLiteral("type %1").arg(type); });
    QObject::connect(&item, &MenuItem::shortcutChanged,
                     [&](const QKeySequence& s) { order << QStringLiteral("shortcut [%1]").arg(s.toString()); });
    QObject::connect(&item, &MenuItem::shortcutTextChanged,
                     [&](const QString& s) { order << QStringLiteral("text [%1]").arg(s); });

    MenuModel* sub = item.getCreateMenuModel(false);
    EXPECT_EQ(order, (QStringList{"type 3", "shortcut []", "text []"}));
    EXPECT_EQ(item.getMenuModel(), sub);
    EXPECT_EQ(item.getCreateMenuModel(false), sub);

    order.clear();
    item.setMenuModel(nullptr);
    EXPECT_EQ(order, (QStringList{"type 0", "shortcut [Ctrl+Shift+N]", "text [Ctrl+Shift+N]"}));
    EXPECT_EQ(item.getShortcutText(false), QStringLiteral("Ctrl+Shift+N"));
}

TEST_F(MenuItemTest, TheKindFollowsSubMenuThenSeparatorThenLabel) {
    MenuItem* label =
        MenuItem::fromLayoutItem(LayoutItem(WindowContext::EMainWindow, Utils::MenuBar::ItemType::EText,
                                            TextId::EParticipants),
                                 &m_Model);
    EXPECT_EQ(label->getItemType(), int(ItemType::ELabel));
    QSignalSpy types(label, &MenuItem::itemTypeChanged);
    label->setIsSeparator(true);
    label->getCreateMenuModel(false);
    label->setMenuModel(nullptr);
    label->setIsSeparator(false);
    ASSERT_EQ(types.count(), 4);
    const int expected[] = {ItemType::ESeparator, ItemType::EMenu, ItemType::ESeparator, ItemType::ELabel};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(types.at(i).at(0).toInt(), expected[i]) << i;

    MenuItem* separator = MenuItem::fromLayoutItem(
        LayoutItem(WindowContext::EMainWindow, Utils::MenuBar::ItemType::ESeparator), &m_Model);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->getItemType(), int(ItemType::ESeparator));
}

TEST_F(MenuItemTest, LayoutItemsWithoutAnEntryAreRefused) {
    for (const auto type : {Utils::MenuBar::ItemType::EActionGroup, Utils::MenuBar::ItemType::ELayout,
                            Utils::MenuBar::ItemType::EInvalid}) {
        SCOPED_TRACE(type);
        Ovra::Test::LogCapture log;
        const int children = m_Model.children().size();
        EXPECT_EQ(MenuItem::fromLayoutItem(LayoutItem(WindowContext::EMainWindow, type), &m_Model), nullptr);
        EXPECT_EQ(m_Model.children().size(), children);
        EXPECT_TRUE(log.contains(std::string("!unallowedTypes.contains( item.getType() ) ") + kReturnTail));
    }
}

TEST_F(MenuItemTest, TheChangeSignalsFireOnlyOnAChange) {
    MenuItem item(QStringLiteral("Open"), nullptr, WindowContext::EMainWindow);
    QSignalSpy text(&item, &MenuItem::textChanged);
    QSignalSpy icon(&item, &MenuItem::iconSourceChanged);
    QSignalSpy checkable(&item, &MenuItem::isCheckableChanged);
    QSignalSpy checked(&item, &MenuItem::isCheckedChanged);
    for (int round = 0; round < 2; ++round) {
        item.setText(QStringLiteral("Close"));
        item.setIconSource(QStringLiteral("images/close.png"));
        item.setIsCheckable(true);
        item.setIsChecked(true);
        item.setData(round);
    }
    item.setText(QStringLiteral("Close"));
    EXPECT_TRUE(item.setProperty("text", QStringLiteral("Quit")));
    EXPECT_EQ(text.count(), 2);
    EXPECT_EQ(text.last().at(0).toString(), QStringLiteral("Quit"));
    EXPECT_EQ(icon.count(), 1);
    EXPECT_EQ(checkable.count(), 1);
    EXPECT_EQ(checked.count(), 1);
    EXPECT_EQ(item.getData().toInt(), 1);
    EXPECT_EQ(item.getIconSource(), QStringLiteral("images/close.png"));
}

TEST_F(MenuItemTest, ALabelStaysDisabledWhateverOthersVote) {
    MenuItem* label =
        MenuItem::fromLayoutItem(LayoutItem(WindowContext::EMainWindow, Utils::MenuBar::ItemType::EText,
                                            TextId::EParticipants),
                                 &m_Model);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_TRUE(label->isVisible());
    QObject context;
    label->getCreateVoter(&context)->setEnabled(true);
    label->getAggregator()->setEnabled(true, &m_Model);
    EXPECT_FALSE(label->isEnabled());
    EXPECT_FALSE(label->property("enabled").toBool());
}

TEST_F(MenuItemTest, AppearanceTable) {
    const struct {
        int id;
        Appearance::Value appearance;
    } cases[] = {
        {MenuId::EFileOrAppName, Appearance::EUntouched}, {MenuId::EEdit, Appearance::EUntouched},
        {MenuId::EContacts, Appearance::EUntouched},      {MenuId::ECalls, Appearance::EUntouched},
        {MenuId::EConversations, Appearance::EUntouched}, {MenuId::EWindow, Appearance::EUntouched},
        {MenuId::EHelp, Appearance::EUntouched},          {MenuId::ECommunication, Appearance::EUntouched},
        {MenuId::EContact, Appearance::EUntouched},       {MenuId::ECallSecurity, Appearance::EUntouched},
        {MenuId::EGroups, Appearance::EEnabled},          {MenuId::ESharing, Appearance::EEnabled},
        {MenuId::EAddToGroup, Appearance::EEnabled},      {MenuId::ERemoveFromGroup, Appearance::EEnabled},
        {MenuId::EExecutiveAssistant, Appearance::EVisible}, {MenuId::EVoiceMail, Appearance::EVisible},
        {MenuId::ETransferTo, Appearance::EVisible},      {MenuId::EConferenceWith, Appearance::EVisible},
        {MenuId::EShowOrMarkCalls, Appearance::EVisible}, {MenuId::EShowOrMarkChats, Appearance::EVisible},
        {MenuId::EShowOrMarkVoiceMails, Appearance::EVisible}, {MenuId::EProfile, Appearance::EVisible},
        {78, Appearance::EVisible},                       {85, Appearance::EVisible},
        {200, Appearance::EVisible},                      {55, Appearance::EVisible},
    };
    int untouched = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(MenuItem::getAppearance(static_cast<MenuId::Value>(c.id)), c.appearance) << c.id;
        untouched += c.appearance == Appearance::EUntouched;
    }
    EXPECT_EQ(untouched, 10);
    EXPECT_EQ(Appearance::enumToString(Appearance::EVisible), QStringLiteral("Utils::Menu::Appearance::Value(EVisible)"));
    EXPECT_EQ(ItemType::enumToString(static_cast<ItemType::Value>(7)), QStringLiteral("Utils::Menu::ItemType::Value(7)"));
    EXPECT_TRUE(ItemType::isValid(3));
    EXPECT_FALSE(ItemType::isValid(4));
}

// An entry of the given menu whose sub-menu holds only a separator and a label.
TEST_F(MenuItemTest, AnEntryFollowsItsSubMenuAsFarAsItsAppearanceAllows) {
    const struct {
        MenuId::Value menu;
        bool enabled;
        bool visible;
    } cases[] = {{MenuId::EGroups, false, true}, {MenuId::EVoiceMail, false, false}, {MenuId::EContacts, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        MenuItem* entry = MenuItem::fromLayoutItem(
            LayoutItem(WindowContext::EMainWindow, Utils::MenuBar::ItemType::EMenu, c.menu), &m_Model);
        MenuModel* sub = entry->getMenuModel();
        sub->addSeparator(-1);
        sub->addMenuItem(MenuItem::fromLayoutItem(LayoutItem(WindowContext::EMainWindow,
                                                             Utils::MenuBar::ItemType::EText, TextId::EParticipants),
                                                  sub),
                         -1);
        EXPECT_EQ(entry->isEnabled(), c.enabled);
        EXPECT_EQ(entry->isVisible(), c.visible);

        // A new sub-menu with a usable entry judges it afresh; the owned old
        // one goes on a later turn.
        QPointer<MenuModel> old(sub);
        MenuModel* fresh = entry->getCreateMenuModel(true);
        ASSERT_NE(fresh, old.data());
        fresh->addMenuItem(fresh->createItem(QStringLiteral("New group")), -1);
        EXPECT_TRUE(entry->isEnabled());
        EXPECT_TRUE(entry->isVisible());
        EXPECT_TRUE(old);
        old->getVoter()->setEnabled(false);
        EXPECT_TRUE(entry->isEnabled());
        runDeferredDeletes();
        EXPECT_FALSE(old);
        EXPECT_EQ(fresh->parent(), entry);
    }
}

TEST_F(MenuItemTest, AModelOfAnotherOwnerIsLeftAliveWhenReplaced) {
    MenuItem entry(nullptr, WindowContext::EMainWindow);
    auto* foreign = new MenuModel(&m_Model, WindowContext::EMainWindow);
    entry.setMenuModel(foreign);
    EXPECT_FALSE(entry.isEnabled());
    QPointer<MenuModel> kept(foreign);
    entry.setMenuModel(nullptr);
    EXPECT_TRUE(entry.isEnabled());
    runDeferredDeletes();
    EXPECT_TRUE(kept);
}

TEST_F(MenuItemTest, OneVoterPerContextAndNoneForNull) {
    MenuItem item(nullptr, WindowContext::EMainWindow);
    QObject first;
    QObject second;
    Utils::AggregationVoter* voter = item.getCreateVoter(&first);
    ASSERT_TRUE(voter);
    EXPECT_EQ(item.getCreateVoter(&first), voter);
    EXPECT_NE(item.getCreateVoter(&second), voter);
    EXPECT_EQ(voter->parent(), item.getAggregator());
    voter->setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    voter->setVisible(false);
    EXPECT_FALSE(item.isVisible());
    voter->setProperty("enabled", true);
    voter->setProperty("visible", true);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(item.isVisible());

    Ovra::Test::LogCapture log;
    EXPECT_EQ(item.getCreateVoter(nullptr), nullptr);
    EXPECT_TRUE(log.contains(std::string("context ") + kReturnTail));
}

TEST_F(MenuItemTest, ACheckableItemTogglesOnEveryTrigger) {
    MenuItem item(nullptr, WindowContext::EMainWindow);
    QSignalSpy triggered(&item, &MenuItem::triggered);
    item.trigger();
    item.setIsCheckable(true);
    item.trigger();
    item.trigger();
    ASSERT_EQ(triggered.count(), 3);
    EXPECT_FALSE(triggered.at(0).at(0).toBool());
    EXPECT_TRUE(triggered.at(1).at(0).toBool());
    EXPECT_FALSE(triggered.at(2).at(0).toBool());

    // Picked in a QML menu: the toggles wait for the event loop.
    triggered.clear();
    emit item.deferredTrigger();
    emit item.deferredTrigger();
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_FALSE(item.isChecked());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return triggered.count() == 2; }));
    EXPECT_TRUE(triggered.at(0).at(0).toBool());
    EXPECT_FALSE(triggered.at(1).at(0).toBool());
    EXPECT_FALSE(item.isChecked());
}

TEST_F(MenuItemTest, TheDestructorAnnouncesFirst) {
    auto* item = new MenuItem(nullptr, WindowContext::EMainWindow);
    bool announced = false;
    QObject::connect(item, &MenuItem::aboutToBeDestroyed, [&] {
        announced = true;
        EXPECT_TRUE(qobject_cast<MenuItem*>(item));
    });
    delete item;
    EXPECT_TRUE(announced);
}

}  // namespace
