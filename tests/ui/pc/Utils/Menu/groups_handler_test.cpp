// The Groups section: one entry per contact group in the user's order, each
// with its group's actions, kept current as groups come, go and move.
#include <gtest/gtest.h>
#include <QAction>
#include <QSignalSpy>

#include <memory>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/igroup.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/receiver_count.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Utils/Menu/groups_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace {

using Corlen::Contacts::IGroup;
using Utils::Menu::MenuItem;

class GroupsHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        m_Menu = std::make_unique<Utils::Menu::MenuModel>();
        m_Contacts = std::make_unique<Corlen::Contacts::Contacts>();
    }
    void TearDown() override {
        m_Menu.reset();
        m_Contacts.reset();
        m_App.reset();
    }
    Utils::GroupsHandler* open() {
        return new Utils::GroupsHandler(m_Menu.get(), m_Contacts.get(), nullptr, m_Menu.get());
    }
    IGroup* group(int id, const char* name, int value) {
        auto* made = new IGroup(id, QString::fromUtf8(name), value, m_Contacts.get());
        m_Contacts->addGroup(made);
        return made;
    }
    QStringList names() const {
        QStringList result;
        for (const MenuItem* item : m_Menu->getItems()) result << item->getText();
        return result;
    }
    // The sub-menu of the entry at that row, "-" for a separator, empty
    // when the entry has none yet.
    QStringList actionsAt(int row) const {
        QStringList result;
        const MenuItem* entry = m_Menu->getItemAt(row);
        if (!entry || !entry->getMenuModel()) return result;
        for (const MenuItem* item : entry->getMenuModel()->getItems())
            result << (item->isSeparator() ? QStringLiteral("-") : item->getText());
        return result;
    }
    // Makes every entry's sub-menu current again, as a language change does.
    void refreshAll() {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(m_Menu->findChild<Utils::GroupsHandler*>(), &change);
    }

    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    std::unique_ptr<Utils::Menu::MenuModel> m_Menu;
    std::unique_ptr<Corlen::Contacts::Contacts> m_Contacts;
};

const QStringList kFirst = {"Edit", "Remove", "-", "Move Down", "Move Last"};
const QStringList kMiddle = {"Edit", "Remove", "-", "Move First", "Move Up", "Move Down", "Move Last"};
const QStringList kLast = {"Edit", "Remove", "-", "Move First", "Move Up"};

TEST_F(GroupsHandlerTest, GroupsAppearInTheirOrderWithoutTheReservedOnes) {
    group(IGroup::kMyContactsId, "My Contacts", 0);
    group(1, "Three", 3);
    group(IGroup::kFavoritesId, "Favorites", 0);
    group(2, "One", 1);
    group(3, "Two", 2);
    open();
    EXPECT_EQ(names(), QStringList({"One", "Two", "Three"}));

    m_Log.clear();
    m_Contacts->removeGroup(IGroup::kFavoritesId);
    EXPECT_TRUE(m_Log.contains("index != -1 failed. Continuing/breaking with failed assertion"));
    EXPECT_EQ(m_Menu->count(), 3);

    // Before the first group of an equal value.
    group(4, "Also Two", 2);
    EXPECT_EQ(names(), QStringList({"One", "Also Two", "Two", "Three"}));

    // A new name is only a new text.
    m_Contacts->getGroupById(3)->setName(QStringLiteral("Deux"));
    EXPECT_EQ(names(), QStringList({"One", "Also Two", "Deux", "Three"}));
}

TEST_F(GroupsHandlerTest, OnlyTheGroupsAtTheEndsGetTheirActionsRefreshed) {
    group(1, "A", 1);
    group(2, "B", 2);
    open();
    EXPECT_EQ(actionsAt(0), kFirst);
    EXPECT_EQ(actionsAt(1), kLast);

    // At the end: the new last one and the one before it.
    group(3, "C", 3);
    EXPECT_EQ(actionsAt(1), kMiddle);
    EXPECT_EQ(actionsAt(2), kLast);
    // At the front: it and the new second one.
    group(4, "Front", 0);
    EXPECT_EQ(actionsAt(0), kFirst);
    EXPECT_EQ(actionsAt(1), kMiddle);
    // In the middle: a name, no sub-menu yet.
    group(5, "Between", 2);
    EXPECT_EQ(names(), QStringList({"Front", "A", "Between", "B", "C"}));
    EXPECT_EQ(actionsAt(2), QStringList());

    // Removing the last refreshes the one that becomes last.
    m_Contacts->removeGroup(3);
    EXPECT_EQ(names(), QStringList({"Front", "A", "Between", "B"}));
    EXPECT_EQ(actionsAt(3), kLast);
    // Removing one from the middle refreshes nothing.
    m_Contacts->removeGroup(1);
    EXPECT_EQ(names(), QStringList({"Front", "Between", "B"}));
    EXPECT_EQ(actionsAt(1), QStringList());
}

TEST_F(GroupsHandlerTest, TheGroupActionsReachTheirTargets) {
    IGroup* a = group(1, "A", 1);
    IGroup* b = group(2, "B", 2);
    group(3, "C", 3);
    open();
    refreshAll();
    MenuItem* entry = m_Menu->getItemAt(1);
    ASSERT_EQ(actionsAt(1), kMiddle);
    const QList<MenuItem*> items = entry->getMenuModel()->getItems();
    for (int edit : {0, 1}) {
        auto* action = items.at(edit)->findChild<QAction*>();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->data(), QVariant(2));
        QSignalSpy fired(action, &QAction::triggered);
        items.at(edit)->trigger();
        EXPECT_EQ(fired.count(), 1);
    }
    // Move Up trades places with the group before; the section follows on
    // the next turn.
    QSignalSpy moves(b, &IGroup::moveRequested);
    items.at(4)->trigger();
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(0).toString(), QStringLiteral("up"));
    EXPECT_EQ(names(), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return names() == QStringList({"B", "A", "C"}); }));
    EXPECT_EQ(a->getPosition(), 2);
    EXPECT_EQ(actionsAt(0), kFirst);
}

TEST_F(GroupsHandlerTest, OneResortPerBurstOfOrderingChanges) {
    IGroup* a = group(1, "A", 1);
    IGroup* b = group(2, "B", 2);
    IGroup* c = group(3, "C", 3);
    open();
    QSignalSpy moved(m_Menu.get(), &QAbstractItemModel::rowsMoved);
    a->setPosition(30);
    b->setPosition(20);
    c->setPosition(10);
    EXPECT_EQ(moved.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"C", "B", "A"}));

    // Of two holding the greatest value, the first goes behind the other,
    // on every re-sort.
    b->setPosition(30);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"C", "A", "B"}));
    c->setPosition(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"C", "B", "A"}));
}

TEST_F(GroupsHandlerTest, ARemovedGroupNoLongerStartsAResort) {
    IGroup* a = group(1, "A", 1);
    group(2, "B", 2);
    const int before = TestSupport::receiverCount(a, SIGNAL(qValueChanged()));
    open();
    EXPECT_EQ(TestSupport::receiverCount(a, SIGNAL(qValueChanged())), before + 1);
    m_Contacts->removeGroup(1);
    EXPECT_EQ(names(), QStringList({"B"}));
    EXPECT_EQ(TestSupport::receiverCount(a, SIGNAL(qValueChanged())), before);
    m_Log.clear();
    a->setPosition(30);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_Log.contains("groups: "));
}

TEST_F(GroupsHandlerTest, MissingPiecesAreLoggedNotFatal) {
    Utils::GroupsHandler noMenu(nullptr, m_Contacts.get(), nullptr, nullptr);
    EXPECT_TRUE(m_Log.contains("m_Menu failed. Returning from failed assertion"));
    m_Log.clear();
    Utils::GroupsHandler noContacts(m_Menu.get(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_Log.contains("cm failed. Returning from failed assertion"));
    EXPECT_EQ(m_Menu->count(), 0);
    m_Log.clear();
    open()->onGroupAdded(nullptr);
    EXPECT_TRUE(m_Log.contains("gPtr failed. Returning from failed assertion"));
    EXPECT_EQ(m_Menu->count(), 0);
}

}  // namespace
