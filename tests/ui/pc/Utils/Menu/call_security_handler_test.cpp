// The call-security section: the levels a call can be given, the level in
// force checked, rebuilt only on a reset of the levels.
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/controllers/tamsu_location.h"
#include "tests/support/log_capture.h"
#include "tests/support/staged_classifications.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Utils/Menu/call_security_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"

namespace {

using Utils::Menu::MenuItem;

class CallSecurityHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_App = std::make_unique<PondrelTest::ApplicationHolder>();
        m_Menu = std::make_unique<Utils::Menu::MenuModel>();
    }
    // The menu goes while m_Levels, a plain member, still exists, and the application goes last.
    void TearDown() override {
        m_Menu.reset();
        m_App.reset();
    }
    // The fixture keeps no pointer to the handler, so the tests that use this judge it only by the
    // items in the menu and by the log.
    void open() { new Utils::CallSecurityHandler(m_Menu.get(), &m_Levels, m_Menu.get()); }
    QStringList texts() const {
        QStringList result;
        for (const MenuItem* item : m_Menu->getItems()) result << item->getText();
        return result;
    }
    QList<bool> checks() const {
        QList<bool> result;
        for (const MenuItem* item : m_Menu->getItems()) result << item->isChecked();
        return result;
    }

    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<PondrelTest::ApplicationHolder> m_App;
    TestSupport::StagedClassificationsModel m_Levels;
    std::unique_ptr<Utils::Menu::MenuModel> m_Menu;
};

TEST_F(CallSecurityHandlerTest, AnEmptyModelGivesAnEmptySubMenu) {
    open();
    EXPECT_EQ(m_Menu->count(), 0);
}

TEST_F(CallSecurityHandlerTest, TheLevelInForceIsCheckedAndMovesOnTheSameEntries) {
    m_Levels.setStringList({"Unclassified", "Secret", "Top Secret"});
    m_Levels.setCurrentLevel(1);
    open();
    EXPECT_EQ(texts(), QStringList({"Unclassified", "Secret", "Top Secret"}));
    for (const MenuItem* item : m_Menu->getItems()) EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(checks(), QList<bool>({false, true, false}));

    // The list holds pointers, so comparing it again after the level moves proves that the same
    // item objects were kept and only their check marks changed.
    const QList<MenuItem*> before = m_Menu->getItems();
    m_Levels.setCurrentLevel(2);
    EXPECT_EQ(checks(), QList<bool>({false, false, true}));
    EXPECT_EQ(m_Menu->getItems(), before);

    // A new list of levels is a reset: every entry is new.
    m_Levels.setStringList({"Public", "Restricted"});
    EXPECT_EQ(texts(), QStringList({"Public", "Restricted"}));
    // Level 2 was in force before the reset, yet neither of the two new entries comes out checked.
    EXPECT_EQ(checks(), QList<bool>({false, false}));
}

// The menu is built with two rows and the model then grows to three. The handler notices the
// mismatch when data changes, logs it and leaves the two entries as they are.
TEST_F(CallSecurityHandlerTest, LevelsAddedWithoutAResetWaitForTheNextOne) {
    m_Levels.setStringList({"Public", "Secret"});
    open();
    // Clearing here makes the log checks below answer only for what the added row causes.
    m_Log.clear();
    // Row 2 is one past the last of two rows, so this appends an empty level that the next line
    // names.
    m_Levels.insertRows(2, 1);
    m_Levels.setData(m_Levels.index(2), QStringLiteral("Top Secret"));
    EXPECT_EQ(texts(), QStringList({"Public", "Secret"}));
    EXPECT_TRUE(m_Log.contains("m_Model->rowCount() == m_Menu->rowCount() failed"));
    EXPECT_TRUE(m_Log.contains("menuItem failed. Continuing/breaking with failed assertion"));
    // The mismatch does not stop the check mark: level 1 still has an entry and gets it.
    m_Levels.setCurrentLevel(1);
    EXPECT_EQ(checks(), QList<bool>({false, true}));
}

TEST_F(CallSecurityHandlerTest, WithoutLevelsTheSectionStaysEmpty) {
    Utils::CallSecurityHandler handler(m_Menu.get(), nullptr, nullptr);
    EXPECT_TRUE(m_Log.contains("m_Model failed. Returning from failed assertion"));
    EXPECT_EQ(m_Menu->count(), 0);
    // Called by hand because there is no model to signal a change; the call must leave the menu
    // empty too.
    handler.onDataChanged();
    EXPECT_EQ(m_Menu->count(), 0);
}

}  // namespace
