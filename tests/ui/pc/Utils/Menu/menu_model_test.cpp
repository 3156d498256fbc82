// The rows of one menu: adding, moving, removing, the separators it shows,
// the votes it casts by its content, the triggers it relays, and the model
// it mirrors from a QMenu.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/qt_message_capture.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/aggregation_voter.h"

namespace {

using Utils::MenuBarLayout;
using Utils::Menu::MenuItem;
using Utils::Menu::MenuModel;
using namespace Utils::MenuBar;

class MenuModelTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
    // The model checker reports through warnings.
    void TearDown() override {
        const QStringList failures = m_Messages.texts(QtWarningMsg).filter(QStringLiteral("FAIL!"));
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    }

    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Rows from a pattern: '-' a separator, 'L' a label, a letter an entry
    // of that text.
    void fill(MenuModel& model, const char* pattern) {
        for (const char* c = pattern; *c; ++c) {
            if (*c == '-')
                model.addSeparator(-1);
            else if (*c == 'L')
                model.addMenuItem(MenuItem::fromLayoutItem(MenuBarLayout::Item(WindowContext::EMainWindow,
                                                                              Utils::MenuBar::ItemType::EText,
                                                                              TextId::EParticipants),
                                                           &model),
                                  -1);
            else
                model.addMenuItem(model.createItem(QString(QLatin1Char(*c))), -1);
        }
    }
    // The rows as a pattern, a shown separator as '-', a hidden one as '.'.
    static QString shown(const MenuModel& model) {
        QString rows;
        for (const MenuItem* item : model.getItems())
            rows += item->isSeparator() ? QLatin1Char(item->isVisible() ? '-' : '.')
                                        : item->getText().isEmpty() ? QLatin1Char('L') : item->getText().at(0);
        return rows;
    }
    // Spins until the pending separator pass has run.
    static bool separatorPassRan(MenuModel& model, const QString& expected) {
        return TestSupport::spinUntil([&] { return shown(model) == expected; }, 2000);
    }
    static QStringList texts(const MenuModel& model) {
        QStringList list;
        for (const MenuItem* item : model.getItems()) list << item->getText();
        return list;
    }

    TestSupport::QtMessageCapture m_Messages;
    QObject m_Voter;  // votes on the entries like any other party
    MenuModel m_Model{nullptr, WindowContext::EMainWindow};
    QAbstractItemModelTester m_Tester{&m_Model, QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST_F(MenuModelTest, ARowBeyondTheEndAppendsAndZeroPrepends) {
    fill(m_Model, "ABC");
    QSignalSpy counts(&m_Model, &MenuModel::countChanged);
    m_Model.addMenuItem(m_Model.createItem(QStringLiteral("D")), -1);
    m_Model.addMenuItem(m_Model.createItem(QStringLiteral("E")), 1000);
    m_Model.addMenuItem(m_Model.createItem(QStringLiteral("F")), 0);
    EXPECT_EQ(texts(m_Model), (QStringList{"F", "A", "B", "C", "D", "E"}));
    ASSERT_EQ(counts.count(), 3);
    EXPECT_EQ(counts.last().at(0).toInt(), 6);
    EXPECT_EQ(m_Model.property("count").toInt(), 6);
    EXPECT_EQ(m_Model.getItemAt(0)->parent(), &m_Model);
    EXPECT_EQ(m_Model.getItemAt(0)->getWindowContext(), uint(WindowContext::EMainWindow));
    EXPECT_EQ(m_Model.getItemAt(6), nullptr);
    EXPECT_EQ(m_Model.getItemAt(-1), nullptr);
}

TEST_F(MenuModelTest, MovingFollowsTheDestinationConventionWithoutACountChange) {
    fill(m_Model, "ABC");
    QSignalSpy moves(&m_Model, &QAbstractItemModel::rowsAboutToBeMoved);
    QSignalSpy counts(&m_Model, &MenuModel::countChanged);
    m_Model.moveItem(0, 2);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(4).toInt(), 3);
    EXPECT_EQ(texts(m_Model), (QStringList{"B", "C", "A"}));
    m_Model.moveItem(m_Model.getItemAt(2), 0);
    EXPECT_EQ(moves.last().at(4).toInt(), 0);
    EXPECT_EQ(texts(m_Model), (QStringList{"A", "B", "C"}));
    m_Model.moveItem(1, 1);
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(counts.count(), 0);
}

TEST_F(MenuModelTest, AnItemDestroyedInTwoRowsLeavesBoth) {
    fill(m_Model, "AB");
    auto* twice = new MenuItem(QStringLiteral("T"), nullptr, WindowContext::EMainWindow);
    m_Model.addMenuItem(twice, 0);
    m_Model.addMenuItem(twice, -1);
    QSignalSpy removing(&m_Model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy counts(&m_Model, &MenuModel::countChanged);
    QSignalSpy triggered(&m_Model, &MenuModel::triggered);
    twice->trigger();
    EXPECT_EQ(triggered.count(), 1);  // one connection though added twice
    delete twice;
    EXPECT_EQ(removing.count(), 2);
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 3);
    EXPECT_EQ(counts.at(1).at(0).toInt(), 2);
    EXPECT_EQ(texts(m_Model), (QStringList{"A", "B"}));
}

TEST_F(MenuModelTest, RemovingAnOwnedItemDeletesItLater) {
    fill(m_Model, "AB");
    QPointer<MenuItem> owned(m_Model.getItemAt(0));
    MenuItem foreign(QStringLiteral("F"), nullptr, WindowContext::EMainWindow);
    m_Model.addMenuItem(&foreign, -1);
    m_Model.removeMenuItem(0);
    m_Model.removeMenuItem(&foreign);
    EXPECT_TRUE(owned);
    runDeferredDeletes();
    EXPECT_FALSE(owned);
    EXPECT_EQ(texts(m_Model), (QStringList{"B"}));
    QSignalSpy triggered(&m_Model, &MenuModel::triggered);
    foreign.trigger();
    EXPECT_EQ(triggered.count(), 0);
}

TEST_F(MenuModelTest, ClearResetsOnceAndDisconnectsWhatSurvives) {
    fill(m_Model, "A-B");
    MenuItem foreign(QStringLiteral("F"), nullptr, WindowContext::EMainWindow);
    m_Model.addMenuItem(&foreign, -1);
    QPointer<MenuItem> owned(m_Model.getItemAt(0));
    QSignalSpy resets(&m_Model, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&m_Model, &MenuModel::countChanged);
    QSignalSpy triggered(&m_Model, &MenuModel::triggered);
    m_Model.clear();
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(owned);
    runDeferredDeletes();
    EXPECT_FALSE(owned);
    foreign.trigger();
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_EQ(m_Model.rowCount(), 0);
}

TEST_F(MenuModelTest, OneRoleNamedMenuItem) {
    fill(m_Model, "A");
    const QModelIndex row = m_Model.index(0);
    EXPECT_FALSE(m_Model.data(row, Qt::DisplayRole).isValid());
    const QVariant item = m_Model.data(row, Qt::UserRole + 1);
    EXPECT_EQ(item.value<MenuItem*>(), m_Model.getItemAt(0));
    EXPECT_STREQ(item.typeName(), "Utils::Menu::MenuItem*");
    const QHash<int, QByteArray> roles = m_Model.roleNames();
    ASSERT_EQ(roles.size(), 1);
    EXPECT_EQ(roles.value(Qt::UserRole + 1), QByteArray("menuItem"));
}

TEST_F(MenuModelTest, BadArgumentsAreLoggedAndChangeNothing) {
    fill(m_Model, "AB");
    MenuItem stranger(nullptr, WindowContext::EMainWindow);
    const struct {
        const char* text;
        std::function<void()> call;
    } cases[] = {
        {"item failed. Returning from failed assertion with return value",
         [&] { EXPECT_EQ(m_Model.addMenuItem(nullptr, 0), nullptr); }},
        {"index >= 0 && index < rowCount() failed. Returning from failed assertion", [&] { m_Model.removeMenuItem(2); }},
        {"index >= 0 && index < rowCount() failed. Returning from failed assertion",
         [&] { m_Model.removeMenuItem(&stranger); }},
        {"fromIndex >= 0 && fromIndex < rowCount() failed. Returning from failed assertion",
         [&] { m_Model.moveItem(-1, 0); }},
        {"fromIndex >= 0 && fromIndex < rowCount() failed. Returning from failed assertion",
         [&] { m_Model.moveItem(&stranger, 0); }},
        {"toIndex >= 0 && toIndex < rowCount() failed. Returning from failed assertion", [&] { m_Model.moveItem(0, 2); }},
        {"index >= 0 && index < rowCount() failed. Returning from failed assertion with return value",
         [&] { EXPECT_FALSE(m_Model.data(m_Model.index(0).sibling(5, 0), Qt::UserRole + 1).isValid()); }},
        {"menu failed. Returning from failed assertion with return value",
         [&] { EXPECT_EQ(MenuModel::createModelFromQMenu(nullptr, &m_Model), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Ovra::Test::LogCapture log;
        c.call();
        EXPECT_TRUE(log.contains(c.text));
        EXPECT_EQ(texts(m_Model), (QStringList{"A", "B"}));
    }
}

TEST_F(MenuModelTest, OnlySeparatorsBetweenShownEntriesShow) {
    const struct {
        const char* rows;
        const char* hide;  // texts of entries to hide
        const char* expected;
    } cases[] = {
        {"-A--B-", "", ".A-.B."},
        {"-A-B", "A", ".A.B"},
        {"A-L-B", "", "A-L-B"},
        {"-L-B", "", ".L-B"},
        {"A-B", "B", "A.B"},
        {"AB", "", "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        MenuModel model(nullptr, WindowContext::EMainWindow);
        fill(model, c.rows);
        for (MenuItem* item : model.getItems())
            if (!item->getText().isEmpty() && QByteArray(c.hide).contains(item->getText().toLatin1()))
                item->getAggregator()->setVisible(false, &m_Voter);
        // Every separator shows until the first pass has run.
        EXPECT_TRUE(separatorPassRan(model, QString::fromLatin1(c.expected))) << shown(model).toStdString();
    }
}

TEST_F(MenuModelTest, HidingAndShowingAnEntryRerunsTheSeparatorPass) {
    fill(m_Model, "-A-B");
    ASSERT_TRUE(separatorPassRan(m_Model, ".A-B"));
    MenuItem* b = m_Model.getItemAt(3);
    b->getAggregator()->setVisible(false, &m_Voter);
    ASSERT_TRUE(separatorPassRan(m_Model, ".A.B"));
    b->getAggregator()->setVisible(true, &m_Voter);
    ASSERT_TRUE(separatorPassRan(m_Model, ".A-B"));

    // Text and enabled changes leave a hidden separator as the pass left it.
    MenuItem* separator = m_Model.getItemAt(2);
    separator->getAggregator()->setVisible(false, &m_Model);
    b->setText(QStringLiteral("Bee"));
    b->getAggregator()->setEnabled(false, &m_Voter);
    TestSupport::spinFor(30);
    EXPECT_FALSE(separator->isVisible());
    m_Model.delayedUpdateSeparatorVisibility();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return separator->isVisible(); }, 2000));
}

TEST_F(MenuModelTest, OnlyLabelsAndSeparatorsCountAsEmpty) {
    EXPECT_TRUE(m_Model.isEmpty(false));
    EXPECT_TRUE(m_Model.isEmpty(true));
    EXPECT_FALSE(m_Model.getVoter()->getEnabled());
    EXPECT_FALSE(m_Model.getVoter()->getVisible());
    fill(m_Model, "-L-");
    EXPECT_TRUE(m_Model.isEmpty(false));
    EXPECT_FALSE(m_Model.isEmpty(true));
    EXPECT_FALSE(m_Model.getVoter()->getEnabled());
    EXPECT_FALSE(m_Model.getVoter()->getVisible());

    fill(m_Model, "A");
    MenuItem* a = m_Model.getItemAt(3);
    EXPECT_FALSE(m_Model.isEmpty(false));
    EXPECT_TRUE(m_Model.getVoter()->getEnabled());
    a->getAggregator()->setEnabled(false, &m_Voter);
    EXPECT_FALSE(m_Model.getVoter()->getEnabled());
    EXPECT_TRUE(m_Model.getVoter()->getVisible());
    a->getAggregator()->setVisible(false, &m_Voter);
    EXPECT_FALSE(m_Model.getVoter()->getVisible());
    EXPECT_FALSE(m_Model.isEmpty(false));
}

TEST_F(MenuModelTest, FindsARowByLayoutTypeAndId) {
    fill(m_Model, "A-B-");
    m_Model.addMenuItem(MenuItem::fromLayoutItem(MenuBarLayout::Item(WindowContext::EMainWindow,
                                                                    Utils::MenuBar::ItemType::ESeparator),
                                                 &m_Model),
                        -1);
    EXPECT_EQ(m_Model.indexOf(Utils::MenuBar::ItemType::ESeparator, MenuBarLayout::Item::kNoId, 0), 4);
    EXPECT_EQ(m_Model.indexOf(Utils::MenuBar::ItemType::ESeparator, MenuBarLayout::Item::kNoId, 5), -1);
    EXPECT_EQ(m_Model.indexOf(Utils::MenuBar::ItemType::EInvalid, MenuBarLayout::Item::kNoId, 0), 0);
    EXPECT_EQ(m_Model.indexOf(Utils::MenuBar::ItemType::EInvalid, MenuBarLayout::Item::kNoId, 1), 1);
    EXPECT_EQ(m_Model.indexOf(m_Model.getItemAt(2)), 2);
}

// top > middle > bottom > leaf
TEST_F(MenuModelTest, ATriggerDeepInTheTreeReachesEveryModelAbove) {
    MenuItem* middleEntry = m_Model.createItem(QStringLiteral("Middle"));
    MenuModel* middle = middleEntry->getCreateMenuModel(false);
    MenuItem* bottomEntry = middle->createItem(QStringLiteral("Bottom"));
    MenuModel* bottom = bottomEntry->getCreateMenuModel(false);
    MenuItem* leaf = bottom->addMenuItem(bottom->createItem(QStringLiteral("Leaf")), -1);
    middle->addMenuItem(bottomEntry, -1);
    m_Model.addMenuItem(middleEntry, -1);

    QSignalSpy top(&m_Model, &MenuModel::triggered);
    QSignalSpy mid(middle, &MenuModel::triggered);
    QSignalSpy low(bottom, &MenuModel::triggered);
    leaf->trigger();
    for (QSignalSpy* spy : {&top, &mid, &low}) {
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0).at(0).value<MenuItem*>(), leaf);
    }

    // A sub-menu attached after its entry was added relays only once joined.
    MenuItem* late = m_Model.addMenuItem(m_Model.createItem(QStringLiteral("Late")), -1);
    MenuModel* lateMenu = late->getCreateMenuModel(false);
    MenuItem* lateLeaf = lateMenu->addMenuItem(lateMenu->createItem(QStringLiteral("Leaf")), -1);
    top.clear();
    lateLeaf->trigger();
    EXPECT_EQ(top.count(), 0);
    m_Model.connectMenuModel(lateMenu);
    m_Model.connectMenuModel(lateMenu);
    m_Model.connectMenuModel(nullptr);
    lateLeaf->trigger();
    ASSERT_EQ(top.count(), 1);
    EXPECT_EQ(top.at(0).at(0).value<MenuItem*>(), lateLeaf);
}

TEST_F(MenuModelTest, MirrorsAQMenuAndTakesTheActionsItOwned) {
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("Open"));
    QAction foreign(QStringLiteral("Foreign"), nullptr);
    menu.addAction(&foreign);
    QMenu* recent = menu.addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("One"));

    std::unique_ptr<MenuModel> model(MenuModel::createModelFromQMenu(&menu, nullptr));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->getWindowContext(), WindowContext::EAllContexts);
    EXPECT_EQ(texts(*model), (QStringList{"Open", "Foreign", "Recent"}));
    EXPECT_EQ(open->parent(), model->getItemAt(0));
    EXPECT_EQ(foreign.parent(), nullptr);
    EXPECT_EQ(model->getItemAt(0)->parent(), model.get());
    MenuModel* sub = model->getItemAt(2)->getMenuModel();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->parent(), model->getItemAt(2));
    EXPECT_EQ(texts(*sub), (QStringList{"One"}));
    EXPECT_EQ(model->getItemAt(2)->getItemType(), int(Utils::Menu::ItemType::EMenu));
    // Choosing the entry runs the bound action.
    QSignalSpy triggered(open, &QAction::triggered);
    model->getItemAt(0)->trigger();
    EXPECT_EQ(triggered.count(), 1);
}

}  // namespace
