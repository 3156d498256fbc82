#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/pc/Models/configured_model_fixture.h"
#include "ui/pc/Models/left_pane_buttons_model.h"

namespace {

using Model = Models::LeftPaneButtonsModel;

class LeftPaneButtonsModelTest : public PondrelTest::ConfiguredModelTest {
protected:
    void SetUp() override {
        ConfiguredModelTest::SetUp();
        for (Config::Attribute flag : {Config::MyRoomEnabled, Config::ProjectRoomsEnabled,
                                       Config::EnterpriseDirectoryEnabled, Config::WebButtonEnabled})
            set(flag, true);
    }

    static QList<int> types(const Model& model) { return column(model, Model::ButtonTypeRole); }
    static QList<int> orders(const Model& model) { return column(model, Model::OrderRole); }
    std::unique_ptr<Model> make() { return std::make_unique<Model>(&m_Config, nullptr); }
};

TEST_F(LeftPaneButtonsModelTest, ConfigurationChoosesAndOrdersTheButtons) {
    {
        const auto model = make();
        EXPECT_EQ(types(*model), QList<int>({0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(orders(*model), QList<int>({1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(model->index(0).data().toString(), "qrc:/windows/MainWindow/lp_contacts");
        EXPECT_EQ(model->index(0).data(Qt::ToolTipRole).toString(), "Contacts");
        EXPECT_EQ(model->index(1).data(Qt::ToolTipRole).toString(), "");
        EXPECT_EQ(model->index(6).data().toString(), "qrc:/windows/MainWindow/lp_callsettings");
        EXPECT_EQ(model->getToolTip(Model::HistoryButton), "Communication History");
        EXPECT_FALSE(model->index(0).data(Qt::EditRole).isValid());
        EXPECT_FALSE(model->data(model->index(7), Qt::DisplayRole).isValid());
        EXPECT_EQ(model->roleNames().value(291), "buttonType");
        EXPECT_FALSE(model->roleNames().contains(346));
    }
    set(Config::LeftPaneRoomsPosition, 1);
    {
        const auto model = make();
        EXPECT_EQ(types(*model), QList<int>({0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(orders(*model), QList<int>({1, 1, 2, 3, 4, 5, 6}));
    }
    set(Config::MyRoomEnabled, false);
    set(Config::ProjectRoomsEnabled, false);
    set(Config::EnterpriseDirectoryEnabled, false);
    {
        const auto model = make();
        EXPECT_EQ(types(*model), QList<int>({0, 2, 3, 5, 6}));
        EXPECT_EQ(orders(*model), QList<int>({1, 2, 3, 4, 5}));
        EXPECT_EQ(model->confNameToButtonType("directory"), Model::ContactsButton);
        EXPECT_EQ(model->buttonTypeToConfName(Model::RoomsButton), "");
        EXPECT_TRUE(model->getButtonExistsInConfig("web-button"));
    }
}

struct StartCase {
    const char* name;
    const char* stored;  // nullptr: nothing stored
    const char* configuredDefault;
    bool projectRooms;
    bool directory;
    int start;
};

TEST_F(LeftPaneButtonsModelTest, StartViewFollowsTheStoredOneWhereItHasAButton) {
    const StartCase cases[] = {
        {"stored history", "history", "dialpad", true, true, Model::HistoryButton},
        {"nothing stored, default", nullptr, "dialpad", true, true, Model::DialpadButton},
        {"rooms without project rooms", "rooms", "history", false, true, Model::HistoryButton},
        {"rooms as default too", "rooms", "rooms", false, true, Model::ContactsButton},
        {"rooms with project rooms", "rooms", "history", true, true, Model::RoomsButton},
        {"directory disabled since", "directory", "history", true, false, Model::ContactsButton},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            store("mainWindow/leftpane", c.stored);
        else
            Corlen::Settings(Corlen::Settings::User).remove("mainWindow/leftpane");
        set(Config::LeftPaneDefaultButton, c.configuredDefault);
        set(Config::ProjectRoomsEnabled, c.projectRooms);
        set(Config::EnterpriseDirectoryEnabled, c.directory);
        const auto model = make();
        EXPECT_EQ(model->getLastActiveView(), c.start);
        EXPECT_EQ(model->property("lastActiveView").toInt(), c.start);
    }
}

TEST_F(LeftPaneButtonsModelTest, TheLastViewIsStoredWhenTheModelGoes) {
    set(Config::LeftPaneDefaultButton, "history");
    make()->setLastActiveView(Model::DialpadButton);
    EXPECT_EQ(stored("mainWindow/leftpane").toString(), "dialpad");

    set(Config::EnterpriseDirectoryEnabled, false);
    make()->setLastActiveView(Model::DirectoryButton);
    EXPECT_EQ(stored("mainWindow/leftpane").toString(), "");
    EXPECT_EQ(make()->getLastActiveView(), Model::HistoryButton);
}

TEST_F(LeftPaneButtonsModelTest, WithoutConfigurationThereAreNoButtons) {
    store("mainWindow/leftpane", "history");
    {
        Model model(nullptr, nullptr);
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(model.getLastActiveView(), 0);
        EXPECT_EQ(model.getConfDefaultButtonAsString(), "");
    }
    EXPECT_EQ(stored("mainWindow/leftpane").toString(), "");
}

}  // namespace
