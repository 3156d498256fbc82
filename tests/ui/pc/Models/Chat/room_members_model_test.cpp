#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/qt_message_capture.h"
#include "tests/ui/pc/Models/Chat/known_contacts.h"
#include "ui/pc/Models/Chat/room_members_model.h"

namespace {

using Models::Chat::RoomMembersModel;

class RoomMembersModelTest : public ::testing::Test {
protected:
    QStringList names() const {
        QStringList shown;
        for (int row = 0; row < m_Model->rowCount(); ++row)
            shown << m_Model->index(row).data().toString();
        return shown;
    }
    void check(int row, Qt::CheckState state = Qt::Checked) {
        ASSERT_TRUE(m_Model->setData(m_Model->index(row), state, Qt::CheckStateRole));
    }

    TestSupport::CoreApplication m_App;
    PondrelTest::KnownContacts m_Contacts;
    std::unique_ptr<RoomMembersModel> m_Model =
        std::make_unique<RoomMembersModel>(m_Contacts.get(), nullptr);
};

TEST_F(RoomMembersModelTest, MembersAreNamedThroughTheirContacts) {
    QSignalSpy inserted(m_Model.get(), SIGNAL(rowsInserted(QModelIndex, int, int)));
    m_Model->addMembers({});
    EXPECT_EQ(m_Model->rowCount(), 0);
    EXPECT_EQ(inserted.count(), 0);

    m_Model->addMembers({"anna@127.0.0.1", "nameless@127.0.0.1", "stranger@127.0.0.1",
                         "anna@127.0.0.1"});
    EXPECT_EQ(names(), QStringList({"Anna Lind", "", "stranger@127.0.0.1", "Anna Lind"}));
    ASSERT_EQ(inserted.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inserted[i][1].toInt(), i);
        EXPECT_EQ(inserted[i][2].toInt(), i);
    }
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(m_Model->index(row).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    m_Contacts.reset();
    m_Model->addMembers({"anna@127.0.0.1"});
    EXPECT_EQ(m_Model->index(4).data().toString(), "anna@127.0.0.1");
}

TEST_F(RoomMembersModelTest, OnlyCheckStatesOfRowsAreStoredAndSilently) {
    m_Model->addMembers({"anna@127.0.0.1", "bob@127.0.0.1"});
    QSignalSpy changed(m_Model.get(), SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)));

    EXPECT_FALSE(m_Model->setData(m_Model->index(0), "Someone", Qt::DisplayRole));
    EXPECT_FALSE(m_Model->setData(m_Model->index(0), Qt::Checked, Qt::EditRole));
    EXPECT_FALSE(m_Model->setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(m_Model->setData(m_Model->index(-1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(m_Model->setData(m_Model->index(2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m_Model->index(0).data().toString(), "Anna Lind");
    EXPECT_TRUE(m_Model->getSelectedJids().isEmpty());

    EXPECT_TRUE(m_Model->setData(m_Model->index(1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m_Model->index(1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(changed.count(), 0);

    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(m_Model->flags(m_Model->index(row)), Qt::ItemFlags(49));
    EXPECT_FALSE(m_Model->index(0).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(m_Model->data(m_Model->index(2), Qt::DisplayRole).isValid());
}

TEST_F(RoomMembersModelTest, TickedRowsAreListedAndRemovedFromTheTop) {
    QAbstractItemModelTester tester(m_Model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    TestSupport::QtMessageCapture warnings;
    m_Model->addMembers({"a@127.0.0.1", "b@127.0.0.1", "c@127.0.0.1", "d@127.0.0.1",
                         "e@127.0.0.1"});
    m_Model->removeSelectedItems();
    EXPECT_EQ(m_Model->rowCount(), 5);

    check(1);
    check(2);
    check(3, Qt::PartiallyChecked);
    check(4);
    EXPECT_EQ(m_Model->getSelectedJids(),
              QStringList({"b@127.0.0.1", "c@127.0.0.1", "e@127.0.0.1"}));

    QSignalSpy removed(m_Model.get(), SIGNAL(rowsRemoved(QModelIndex, int, int)));
    m_Model->removeSelectedItems();
    EXPECT_EQ(names(), QStringList({"a@127.0.0.1", "d@127.0.0.1"}));
    ASSERT_EQ(removed.count(), 3);
    const int expectedRows[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(removed[i][1].toInt(), expectedRows[i]);
        EXPECT_EQ(removed[i][2].toInt(), expectedRows[i]);
    }
    EXPECT_EQ(m_Model->index(1).data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    EXPECT_TRUE(m_Model->getSelectedJids().isEmpty());
    EXPECT_TRUE(warnings.texts(QtWarningMsg).isEmpty()) << warnings.texts(QtWarningMsg)
                                                               .join('\n')
                                                               .toStdString();
}

}  // namespace
