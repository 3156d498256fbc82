#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"
#include "ui/pc/Models/dialpad_buttons_model.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Actions::ActionData;

class DialpadButtonsModelTest : public ::testing::Test {
protected:
    DialpadButtonsModelTest() {
        m_Provider.setActionSource(&m_Source);
        m_Model.setSourceModel(&m_Provider);
        m_Model.sort(0, Qt::AscendingOrder);
    }

    void offer(const QList<int>& ids) {
        QList<ActionData> actions;
        for (int id : ids) actions << ActionData(id);
        m_Source.setActions(actions);
    }
    QList<int> shown() const {
        QList<int> ids;
        for (int row = 0; row < m_Model.rowCount(); ++row)
            ids << qobject_cast<Action*>(
                       m_Model.index(row, 0).data(Corlen::Actions::Provider::ActionRole)
                           .value<QObject*>())
                       ->getId();
        return ids;
    }
    QList<bool> defaults() const {
        QList<bool> result;
        for (int row = 0; row < m_Model.rowCount(); ++row)
            result << m_Model.index(row, 0).data(Models::DialpadButtonsModel::IsDefaultActionRole)
                          .toBool();
        return result;
    }

    TestSupport::CoreApplication m_App;
    Corlen::Actions::Source m_Source;
    Corlen::Actions::Provider m_Provider;
    Models::DialpadButtonsModel m_Model{nullptr};
};

struct ButtonsCase {
    const char* name;
    QList<int> offered;
    QList<int> shown;
    QList<bool> defaults;
};

TEST_F(DialpadButtonsModelTest, CallButtonsInTheirOrderWithTheDefaultMarked) {
    const ButtonsCase cases[] = {
        {"call only", {Action::Call}, {Action::Call}, {true}},
        {"video only", {Action::Chat, Action::VideoCall}, {Action::VideoCall}, {true}},
        {"call and phone", {Action::CallFromPhone, Action::Call},
         {Action::Call, Action::CallFromPhone}, {true, false}},
        {"all three", {Action::CallFromPhone, Action::Email, Action::Call, Action::VideoCall},
         {Action::VideoCall, Action::Call, Action::CallFromPhone}, {false, true, false}},
        {"video and phone", {Action::CallFromPhone, Action::VideoCall},
         {Action::CallFromPhone, Action::VideoCall}, {false, false}},
        {"no call at all", {Action::Chat, Action::Email, Action::Share}, {}, {}},
    };
    for (const ButtonsCase& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.offered);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(defaults(), c.defaults);
    }
    EXPECT_EQ(m_Model.roleNames().value(334), "isDefaultAction");
    EXPECT_EQ(m_Model.roleNames().value(333), "action");
}

TEST_F(DialpadButtonsModelTest, StaysSoundWhileItsSourceChanges) {
    TestSupport::QtMessageCapture warnings;
    QAbstractItemModelTester tester(&m_Model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    offer({Action::Call});
    offer({Action::VideoCall, Action::Call, Action::CallFromPhone});
    offer({Action::Chat});
    offer({Action::CallFromPhone, Action::Call});
    m_Provider.setActionSource(nullptr);
    EXPECT_EQ(m_Model.rowCount(), 0);
    EXPECT_TRUE(warnings.texts(QtWarningMsg).isEmpty())
        << warnings.texts(QtWarningMsg).join('\n').toStdString();
}

// A source that adds and removes rows instead of resetting: the order
// follows the number of buttons all the same.
TEST_F(DialpadButtonsModelTest, RowsComingAndGoingReorderTheButtons) {
    QStandardItemModel source;
    QList<Action*> actions;
    const auto append = [&](int id) {
        actions << new Action(ActionData(id), &m_Source, &source);
        auto* item = new QStandardItem;
        item->setData(QVariant::fromValue<QObject*>(actions.last()),
                      Corlen::Actions::Provider::ActionRole);
        source.appendRow(item);
    };
    append(Action::VideoCall);
    append(Action::Call);
    m_Model.setSourceModel(&source);
    EXPECT_EQ(shown(), QList<int>({Action::Call, Action::VideoCall}));
    append(Action::CallFromPhone);
    EXPECT_EQ(shown(), QList<int>({Action::VideoCall, Action::Call, Action::CallFromPhone}));
    source.removeRow(2);
    EXPECT_EQ(shown(), QList<int>({Action::Call, Action::VideoCall}));
    source.removeRow(1);
    EXPECT_EQ(shown(), QList<int>({Action::VideoCall}));
    EXPECT_EQ(defaults(), QList<bool>({true}));
    m_Model.setSourceModel(&m_Provider);
}

TEST_F(DialpadButtonsModelTest, ACoreProviderThatDiesLeavesNoButtons) {
    auto provider = std::make_unique<Corlen::Actions::Provider>();
    provider->setActionSource(&m_Source);
    offer({Action::Call, Action::VideoCall});
    m_Model.setSourceModel(provider.get());
    QAbstractItemModelTester tester(&m_Model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(m_Model.rowCount(), 2);
    provider.reset();
    EXPECT_EQ(m_Model.rowCount(), 0);
    EXPECT_TRUE(m_Model.roleNames().values().contains("isDefaultAction"));
    offer({Action::Call});
    EXPECT_EQ(m_Model.rowCount(), 0);
    m_Model.setSourceModel(&m_Provider);
    EXPECT_EQ(shown(), QList<int>({Action::Call}));
}

}  // namespace
