#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/qt_message_capture.h"
#include "tests/ui/pc/Models/Chat/known_contacts.h"
#include "ui/pc/Models/Chat/chat_info_model.h"
#include "ui/pc/Utils/string_helper.h"

namespace {

using Models::Chat::ChatInfoModel;
using Participant = Corlen::Data::CommsSessionParticipant;

// A contacts manager with two known chat addresses, and the model over it.
class ChatInfoModelTest : public ::testing::Test {
protected:
    QString text(int row) const { return m_Model->index(row).data().toString(); }
    QDateTime local(int row) const {
        return m_Model->index(row).data(ChatInfoModel::LocalTimeStampRole).toDateTime();
    }
    QDateTime utc(int row) const {
        return m_Model->index(row).data(ChatInfoModel::UtcTimeStampRole).toDateTime();
    }
    // The time of day a line shows for its own local stamp.
    QString timeOf(int row) const {
        return Utils::StringHelper::timeToApplicationFormat(local(row).time());
    }

    TestSupport::CoreApplication m_App;
    PondrelTest::KnownContacts m_Contacts;
    std::unique_ptr<ChatInfoModel> m_Model =
        std::make_unique<ChatInfoModel>(m_Contacts.get(), nullptr);
};

struct LineCase {
    const char* name;
    std::function<void(ChatInfoModel&)> slot;
    // "%T" stands for the line's time of day.
    QString expected;
};

TEST_F(ChatInfoModelTest, EachSlotAddsItsLine) {
    const LineCase cases[] = {
        {"initial list", [](ChatInfoModel& m) { m.participantAdded({"Anna", "B<o>b"}, true); },
         "In chat: Anna, B&lt;o&gt;b"},
        {"later list", [](ChatInfoModel& m) { m.participantAdded({"Anna", "Bob"}, false); },
         "<b>Anna</b> joined chat. %T"},
        {"declined guest",
         [](ChatInfoModel& m) {
             m.participantRemoved("Gus", Participant::GuestPending, Participant::Dismissed);
         },
         "<b>Gus</b> requested to join your room, and was declined. %T"},
        {"left the room",
         [](ChatInfoModel& m) {
             m.participantRemoved("Mia", Participant::Member, Participant::LeftByItself);
         },
         "<b>Mia</b> left the room. %T"},
        {"dismissed",
         [](ChatInfoModel& m) {
             m.participantRemoved("Mia", Participant::Member, Participant::Banned);
         },
         "<b>Mia</b> was dismissed. %T"},
        {"left chat",
         [](ChatInfoModel& m) {
             m.participantRemoved("Olof", Participant::Owner, Participant::Dismissed);
         },
         "<b>Olof</b> left chat. %T"},
        {"guest pending", [](ChatInfoModel& m) { m.guestParticipantPending("Gus"); },
         "<b>Gus</b> is requesting to join your room. %T"},
        {"guest accepted", [](ChatInfoModel& m) { m.guestParticipantAccepted("Gus"); },
         "<b>Gus</b> joined your room. %T"},
        {"joined share",
         [](ChatInfoModel& m) { m.participantJoinedShare("anna@127.0.0.1/desk"); },
         "<b>Anna Lind</b> joined Desktop Share. %T"},
        {"left share", [](ChatInfoModel& m) { m.participantLeftShare("Bob bob"); },
         "<b>Bob</b> left Desktop Share. %T"},
        {"closing in 119 s", [](ChatInfoModel& m) { m.onRoomIsClosing(119); },
         "Your share will close in 1 minute(s) due to inactivity unless you continue using "
         "the share before that."},
        {"closing in 59 s", [](ChatInfoModel& m) { m.onRoomIsClosing(59); },
         "Your share will close in 0 minute(s) due to inactivity unless you continue using "
         "the share before that."},
        {"room closed", [](ChatInfoModel& m) { m.onRoomClosed(); }, "Your share was closed."},
        {"add users hint", [](ChatInfoModel& m) { m.onShowAddUsersInfo(); },
         "Drag and drop contacts from the contact list to add them as participants to this "
         "chat."},
        {"name with markup",
         [](ChatInfoModel& m) { m.guestParticipantAccepted("<i>x</i> & %2"); },
         "<b>&lt;i&gt;x&lt;/i&gt; &amp; %2</b> joined your room. %T"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_Model->clear();
        c.slot(*m_Model);
        ASSERT_EQ(m_Model->rowCount(), 1);
        EXPECT_EQ(text(0), QString(c.expected).replace("%T", timeOf(0)));
        EXPECT_FALSE(m_Model->index(0).data(ChatInfoModel::ShowReadMoreLinkRole).toBool());
        EXPECT_EQ(utc(0).timeSpec(), Qt::UTC);
        EXPECT_GE(utc(0), local(0));
    }
}

// A join list's stamps are one reading of the clock; other lines read the
// UTC clock again when they are added.
TEST_F(ChatInfoModelTest, JoinListsTakeOneMomentAndEmptyLaterListsNothing) {
    m_Model->participantAdded({"Anna", "Bob"}, true);
    m_Model->participantAdded({"Carl"}, false);
    m_Model->participantAdded({}, false);
    ASSERT_EQ(m_Model->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(local(row).timeSpec(), Qt::LocalTime);
        EXPECT_EQ(utc(row), local(row));
        EXPECT_EQ(utc(row).toMSecsSinceEpoch(), local(row).toMSecsSinceEpoch());
    }
}

TEST_F(ChatInfoModelTest, SharerChangesNameWhoStoppedAndWhoStarted) {
    m_Model->onCurrentSharerChanged("anna@127.0.0.1/desk", "Bob Berg");
    ASSERT_EQ(m_Model->rowCount(), 2);
    EXPECT_EQ(text(0), "<b>Anna Lind</b> stopped share. " + timeOf(0));
    EXPECT_EQ(text(1), "<b>Bob Berg</b> started share. " + timeOf(0));
    EXPECT_EQ(local(0), local(1));

    m_Model->clear();
    m_Model->onCurrentSharerChanged("Bob Berg", "");
    ASSERT_EQ(m_Model->rowCount(), 1);
    EXPECT_EQ(text(0), "<b>Bob Berg</b> stopped share. " + timeOf(0));

    m_Model->onCurrentSharerChanged("", "Carl");
    EXPECT_EQ(text(1), "<b>Carl</b> started share. " + timeOf(1));
    m_Model->onCurrentSharerChanged("Carl", "Carl");
    m_Model->onCurrentSharerChanged("", "");
    EXPECT_EQ(m_Model->rowCount(), 2);
}

struct ShareNameCase {
    const char* data;
    const char* shown;
};

TEST_F(ChatInfoModelTest, ShareDisplayNames) {
    Ovra::Test::LogCapture log;
    const ShareNameCase cases[] = {
        {"Anna ANNA", "Anna"},
        {"Anna Berg", "Anna Berg"},
        {"Anna  Anna", "Anna  Anna"},  // three parts
        {"Anna", "Anna"},
        {"anna@127.0.0.1", "Anna Lind"},
        {"ANNA@127.0.0.1/phone", "Anna Lind"},
        {"nameless@127.0.0.1/x", "nameless@127.0.0.1/x"},
        {"stranger@127.0.0.1", "stranger@127.0.0.1"},
        {"", ""},
    };
    for (const ShareNameCase& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(m_Model->getDesktopShareDisplayName(c.data), c.shown);
    }
    EXPECT_TRUE(log.contains("Evaluating jid: ANNA@127.0.0.1/phone"));
    EXPECT_TRUE(log.contains("Evaluating names: Anna ANNA"));
    for (const Ovra::Test::CapturedLine& line : log.lines())
        EXPECT_EQ(line.level, Ovra::Test::LogCapture::trace()) << line.message;

    m_Contacts.reset();
    EXPECT_EQ(m_Model->getDesktopShareDisplayName("anna@127.0.0.1"), "anna@127.0.0.1");
}

TEST_F(ChatInfoModelTest, RowsAndRoles) {
    QAbstractItemModelTester tester(m_Model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    TestSupport::QtMessageCapture warnings;
    QSignalSpy inserted(m_Model.get(), SIGNAL(rowsInserted(QModelIndex, int, int)));
    QSignalSpy reset(m_Model.get(), SIGNAL(modelReset()));

    const QDateTime localStamp(QDate(2026, 3, 1), QTime(9, 30), Qt::LocalTime);
    const QDateTime utcStamp = localStamp.toUTC();
    m_Model->onRoomClosed();
    m_Model->addInfoMessage("<b>file.exe</b> refused", localStamp, utcStamp, true);
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 1);
    EXPECT_EQ(inserted[1][2].toInt(), 1);
    EXPECT_FALSE(inserted[1][0].value<QModelIndex>().isValid());

    const QModelIndex row = m_Model->index(1);
    EXPECT_EQ(row.data(Qt::DisplayRole).toString(), "<b>file.exe</b> refused");
    EXPECT_EQ(row.data(ChatInfoModel::LocalTimeStampRole).type(), QVariant::DateTime);
    EXPECT_EQ(row.data(ChatInfoModel::LocalTimeStampRole).toDateTime(), localStamp);
    EXPECT_EQ(row.data(ChatInfoModel::UtcTimeStampRole).toDateTime(), utcStamp);
    EXPECT_EQ(row.data(ChatInfoModel::ShowReadMoreLinkRole).type(), QVariant::Bool);
    EXPECT_TRUE(row.data(ChatInfoModel::ShowReadMoreLinkRole).toBool());
    for (int role : {int(Qt::EditRole), int(Qt::ToolTipRole), 285, 288, 295, 297})
        EXPECT_FALSE(row.data(role).isValid()) << role;
    EXPECT_FALSE(m_Model->data(m_Model->index(2), Qt::DisplayRole).isValid());

    const QHash<int, QByteArray> expectedNames = {
        {Qt::DisplayRole, "display"},     {Qt::DecorationRole, "decoration"},
        {Qt::EditRole, "edit"},           {Qt::ToolTipRole, "toolTip"},
        {Qt::StatusTipRole, "statusTip"}, {Qt::WhatsThisRole, "whatsThis"},
        {296, "showReadMoreLink"},
    };
    EXPECT_EQ(m_Model->roleNames(), expectedNames);
    EXPECT_FALSE(m_Model->roleNames().contains(286));
    EXPECT_FALSE(m_Model->roleNames().contains(287));

    m_Model->clear();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m_Model->rowCount(), 0);
    m_Model->onShowAddUsersInfo();
    EXPECT_EQ(m_Model->rowCount(), 1);
    EXPECT_TRUE(warnings.texts(QtWarningMsg).isEmpty()) << warnings.texts(QtWarningMsg)
                                                               .join('\n')
                                                               .toStdString();
}

}  // namespace
