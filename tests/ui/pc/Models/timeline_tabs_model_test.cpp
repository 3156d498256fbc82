#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/pc/Models/configured_model_fixture.h"
#include "ui/pc/Models/timeline_tabs_model.h"

namespace {

using Model = Models::TimeLineTabsModel;
using Filter = Corlen::Models::TimelineFilter;

class TimeLineTabsModelTest : public PondrelTest::ConfiguredModelTest {
protected:
    void SetUp() override {
        ConfiguredModelTest::SetUp();
        set(Config::ChatEnabled, true);
        set(Config::VisualVoiceMailEnabled, true);
    }
    static QList<int> types(const Model& model) { return column(model, Model::FilterTypeRole); }
    static QList<int> orders(const Model& model) { return column(model, Model::OrderRole); }
    std::unique_ptr<Model> make() { return std::make_unique<Model>(&m_Config, nullptr); }
};

TEST_F(TimeLineTabsModelTest, ConfigurationChoosesAndOrdersTheTabs) {
    {
        const auto model = make();
        EXPECT_EQ(types(*model), QList<int>({Filter::Call, Filter::Chat, Filter::VoiceMail}));
        EXPECT_EQ(orders(*model), QList<int>({1, 2, 3}));
        EXPECT_EQ(model->index(2).data().toString(),
                  "qrc:/windows/MainWindow/History/timeline_vm_tab");
        EXPECT_EQ(model->roleNames().value(291), "filterType");
        EXPECT_FALSE(model->roleNames().contains(346));
        EXPECT_FALSE(model->index(0).data(Qt::ToolTipRole).isValid());
        EXPECT_EQ(model->getToolTip(1), "Chat");
        EXPECT_EQ(model->getToolTip(5), "Calls");
        EXPECT_EQ(model->getToolTip(-1), "Calls");
    }
    set(Config::TimelineChatPosition, 1);
    {
        const auto model = make();
        EXPECT_EQ(types(*model), QList<int>({Filter::Call, Filter::Chat, Filter::VoiceMail}));
        EXPECT_EQ(orders(*model), QList<int>({1, 1, 2}));
    }
}

TEST_F(TimeLineTabsModelTest, StartFilterIsTheStoredOneWhereItHasATab) {
    store("timeline/filterFlag", "voicemail");
    EXPECT_EQ(make()->getTimelineFilterFlag(), Filter::VoiceMail);
    set(Config::VisualVoiceMailEnabled, false);
    EXPECT_EQ(make()->getTimelineFilterFlag(), Filter::Call);

    set(Config::ChatEnabled, false);
    store("timeline/filterFlag", "chat");
    const auto model = make();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->getTimelineFilterFlag(), Filter::Call);
    EXPECT_EQ(model->getTypeWithIndex(3), Filter::Call);
    EXPECT_EQ(model->tabTypeToConfName(Filter::Chat), "");
    EXPECT_EQ(model->getDefaultTabAsString(), "calls");
}

TEST_F(TimeLineTabsModelTest, WithoutConfigurationEveryQueryAnswersChatOrNothing) {
    store("timeline/filterFlag", "calls");
    Model model(nullptr, nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.getTimelineFilterFlag(), Filter::Chat);
    EXPECT_EQ(model.getTypeWithIndex(0), Filter::Chat);
    EXPECT_EQ(model.confNameToTabType("calls"), Filter::Chat);
    EXPECT_EQ(model.tabTypeToConfName(Filter::Call), "");
    EXPECT_EQ(model.getDefaultTabAsString(), "");
    EXPECT_EQ(model.getToolTip(0), "Chat");
}

}  // namespace
