// Content items and the group manager's content half: the items' requests
// read as the fake server receives them, the server's content events, staging and
// invoking. Signals are logged in the order they arrive.
#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroup.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"

#include <gtest/gtest.h>

#include "tests/meshtide/bvsession/roster_signal_log.h"
#include "tests/meshtide/support/quiet_session.h"
#include "tests/meshtide/support/wire_params.h"
#include "tests/meshtide/support/temp_user_home.h"
#include "tests/support/event_loop_runner.h"

namespace {

using namespace Meshtide::Test::Wire;
using Meshtide::Test::RosterSignalLog;
using Meshtide::Test::TempUserHome;

constexpr long kMe = 7;
constexpr long kOther = 9;

// A nameless type keeps its id too.
TContentType Type(int id, const QString& name = QString()) {
    TContentType type(TContentType::ETypes(id), name);
    type.SetType(TContentType::ETypes(id));
    return type;
}

// The full open request (112) as a local item and the group manager send it.
QString OpenRequest(quint8 status, const QString& id, const QString& name, quint32 type, quint32 agenda, quint16 group,
                    quint32 creator, quint32 autoClose, const QByteArray& context) {
    return entry(112, u8(status) + text(id) + text(name) + u32(type) + u32(agenda) + u16(group) + u32(creator) +
                          u32(autoClose) + u16(quint16(context.size())) + context);
}

class Content : public ::testing::Test {
protected:
    // What reached the server that answers nothing.
    QStringList sent() { return fServer.inbox().received(); }

    Content() {
        fConnected = fServer.connect();
        groups()->fMyFCID = kMe;
        groups()->HandleAddUser(kMe, "me", QString(), 1, 0, 0);
        groups()->HandleAddUser(kOther, "other", QString(), 2, 0, 0);
        fSignals.watch(groups());
    }

    void SetUp() override { ASSERT_TRUE(fConnected); }

    TSessionGroupMgr* groups() { return fManager.fGroupMgr; }
    // The server opens an item in a group.
    TContentItem open(const QString& id, short group, TContentItem::EStatus status = TContentItem::kContentShared,
                      int type = 13, long creator = kMe) {
        groups()->HandleContentOpened(status, id, "name " + id, Type(type, "T"), TAgendaItem(), group, creator, 0, "ctx");
        return groups()->At(group).GetContent(id);
    }
    // A local item of the type, by invocation.
    TContentItem local(const QString& name, int type = 13) {
        return groups()->GetContent(groups()->Invoke(Type(type, "T"), TContentItem::kContentLocal, name));
    }
    void holdFloor(bool holds) { groups()->HandleGroupStatus(0, holds ? kMe : 0, 0, -1, {}, false); }
    void clear() {
        EXPECT_TRUE(fServer.inbox().clear());
        fLog.clear();
    }

    TempUserHome fHome;
    TestSupport::CoreApplication fApp;
    TSessionMgr fManager;
    Meshtide::Test::QuietSession fServer{fManager};
    bool fConnected = false;
    RosterSignalLog fSignals;
    QStringList& fLog = fSignals.lines;
};

// --- Items and their requests ------------------------------------------------------------------

TEST_F(Content, AnItemWithoutIdSendsNothingAndOnlyStoresItsNameAndContext) {
    TContentItem item = open(QString(), 0, TContentItem::kContentStaged);
    ASSERT_EQ(item.groupID(), 0);
    clear();
    EXPECT_FALSE(item.share());
    EXPECT_FALSE(item.unstage());
    EXPECT_FALSE(item.setActive());
    item.setAutoCloseUser(groups()->At(-1).GetUser(kMe));
    item.close();
    item.copy(0);
    item.move(0);
    item.setName("n");
    item.setContext("c");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(fLog.isEmpty());
    EXPECT_EQ(item.name(), "n");
    EXPECT_EQ(item.context(), "c");
    EXPECT_FALSE(item.active());
}

TEST_F(Content, ShareUnstageAndActivationAskOnlyInTheirStatuses) {
    const struct {
        TContentItem::EStatus status;
        bool share, unstage, activate;
    } rows[] = {{TContentItem::kContentLocal, false, false, false},
                {TContentItem::kContentStaged, true, true, false},
                {TContentItem::kContentUnshared, true, false, false},
                {TContentItem::kContentShared, false, false, true}};
    for (const auto& row : rows) {
        clear();
        ASSERT_TRUE(fServer.inbox().hold());
        TContentItem item = open("c", 0, row.status);
        EXPECT_EQ(item.share(), row.share) << row.status;
        EXPECT_EQ(item.unstage(), row.unstage) << row.status;
        EXPECT_EQ(item.setActive(), row.activate) << row.status;
        QStringList expected;
        const QString toShared = entry(119, text("c") + u8(3));
        if (row.share) expected << toShared;
        if (row.unstage) expected << toShared;
        if (row.activate) expected << entry(116, text("c") + u16(0));
        EXPECT_EQ(sent(), expected) << row.status;
    }
    EXPECT_EQ(fServer.inbox().priorities(), QList<int>{3});
    // No transport: nothing queued, false.
    ASSERT_TRUE(fServer.dropConnection());
    EXPECT_FALSE(open("s", 0, TContentItem::kContentStaged).share());
}

TEST_F(Content, CopiesAndMovesOfAGroupsItemNameTheirTarget) {
    groups()->HandleAddUser(kMe, "me", QString(), 1, 0, 0);
    groups()->HandleUserGroupChange(kMe, 2);
    TContentItem item = open("c", 0);
    clear();
    item.copy(-3);
    item.move(4);
    item.copy(-1);
    item.move(-2);
    item.copy(groups()->At(0));
    item.move(TSessionGroup());
    EXPECT_EQ(sent(), (QStringList{entry(114, text("c") + u16(2)), entry(113, text("c") + u16(4)),
                                         entry(114, text("c") + u16(0))}));
    // A current group that does not exist: -3 names nothing.
    groups()->fCurrentGroupID = 40;
    EXPECT_TRUE(fServer.inbox().clear());
    item.copy(-3);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Content, ALocalItemGoesToAGroupAsAnOpenRequestThatAMoveMarks) {
    TContentItem item = local("L");
    ASSERT_EQ(item.id(), "L");
    clear();
    // A copy's echo opens a new item beside the local one.
    item.copy(4);
    groups()->HandleContentOpened(TContentItem::kContentLocal, "L", "L", Type(13), TAgendaItem(), 4, kMe, 0, "");
    EXPECT_EQ(item.group().GetID(), -2);
    // A move's echo adopts this very item.
    item.move(4);
    groups()->HandleContentOpened(TContentItem::kContentLocal, "L", "L", Type(13), TAgendaItem(), 4, kMe, 0, "");
    EXPECT_EQ(item.group().GetID(), 4);
    EXPECT_EQ(fLog, (QStringList{"opened L", "content moved L -2>4"}));
    const QString request = OpenRequest(0, "L", "L", 13, 0xFFFFFFFF, 4, kMe, 0, "");
    EXPECT_EQ(sent(), (QStringList{request, request})) << "an empty context is a count of 0 alone";
    // A context that its 16-bit count cannot carry is not sent.
    TContentItem wide(&fManager, "W", Type(13), TContentItem::kContentLocal, QString(70000, 'x'));
    EXPECT_TRUE(fServer.inbox().clear());
    wide.move(4);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Content, ALocalItemChangesAtOnceAndOneInAGroupAsks) {
    TContentItem item = local("L");
    bool closed = false;
    QObject::connect(groups(), &TSessionGroupMgr::sigContentClosed, [&] { closed = true; });
    clear();
    item.setName("L");
    item.setContext("");
    EXPECT_TRUE(fLog.isEmpty()) << "equal values change nothing";
    item.setName("New");
    item.setContext("x");
    item.close();
    EXPECT_TRUE(closed);
    EXPECT_EQ(fLog, (QStringList{"name L New", "context L x", "closed L"}));
    EXPECT_TRUE(groups()->GetContent("L").id().isEmpty());
    EXPECT_TRUE(groups()->GetLocalContent("L").id().isEmpty());

    TContentItem shared = open("g", 0);
    clear();
    shared.setName(shared.name());
    shared.setContext(QString::fromUtf8("é"));
    shared.close();
    EXPECT_EQ(sent(), (QStringList{entry(118, text("g") + text("name g")),
                                         entry(117, text("g") + u16(2) + QByteArray("\xc3\xa9")),
                                         entry(115, text("g"))}));
    EXPECT_TRUE(fLog.isEmpty());
    EXPECT_FALSE(groups()->GetContent("g").id().isEmpty()) << "it stays until the server closes it";
}

TEST_F(Content, TheAutoCloseUserAndTheCreatorAreParticipants) {
    TContentItem item = open("c", 0, TContentItem::kContentShared, 13, kOther);
    clear();
    item.setAutoCloseUser(groups()->At(-1).GetUser(kOther));
    item.setAutoCloseUser(TSessionUser());
    EXPECT_EQ(sent(), (QStringList{entry(126, text("c") + u32(kOther)), entry(126, text("c") + u32(0))}));
    EXPECT_EQ(item.creator().GetID(), kOther);
    EXPECT_TRUE(item.autoCloseUser().IsEmpty());
    groups()->HandleContentSetAutoClose("c", kMe);
    EXPECT_EQ(item.autoCloseUser().GetID(), kMe);
    EXPECT_EQ(item.group().GetID(), 0);
    EXPECT_TRUE(local("L").group().IsEmpty());
}

TEST_F(Content, TwoHandlesSeeOneChange) {
    TContentItem first = open("c", 0);
    TContentItem second = groups()->GetContent("c");
    groups()->HandleContentSetName("c", "renamed");
    EXPECT_EQ(first.name(), "renamed");
    EXPECT_EQ(second.name(), "renamed");
}

TEST_F(Content, ANamelessTypeTakesTheDefaultNameOfItsId) {
    const struct {
        int type;
        QString name;
        QString expected;
    } rows[] = {{8, "", ""}, {13, "", "Whiteboard"}, {18, "", "Green Meter"}, {210, "", "About"}, {13, "Mine", "Mine"}};
    for (const auto& row : rows)
        EXPECT_EQ(TContentItem(&fManager, "i", Type(row.type, row.name), TContentItem::kContentLocal, "").name(),
                  row.expected)
            << row.type;
    EXPECT_EQ(TContentItem().status(), TContentItem::kContentLocal);
    EXPECT_EQ(TContentItem().groupID(), -1);
}

// --- Events -----------------------------------------------------------------------------------

TEST_F(Content, AnOpenEventAdoptsAMovePendingOrFixedLocalItem) {
    const struct {
        QString id;
        int type;
        bool marked;
        bool adopted;
    } rows[] = {{"L", 13, true, true},
                {"ZididAvivi", 18, true, true},
                {"ZididAvivi", 18, false, true},
                {"L", 13, false, false}};
    for (const auto& row : rows) {
        TContentItem item = local(row.type == 18 ? QString() : row.id, row.type);
        ASSERT_EQ(item.id(), row.id);
        if (row.marked) item.move(0);
        clear();
        groups()->HandleContentOpened(TContentItem::kContentUnshared, row.id, "server name", Type(row.type),
                                      TAgendaItem(), 0, kOther, 0, "server ctx");
        const TContentItem inGroup = groups()->At(0).GetContent(row.id);
        if (row.adopted) {
            EXPECT_EQ(fLog, QStringList{QStringLiteral("content moved %1 -2>0").arg(row.id)}) << qPrintable(row.id);
            EXPECT_EQ(item.group().GetID(), 0) << "the local object is the group's";
            EXPECT_NE(inGroup.name(), "server name") << "its own fields stay";
            EXPECT_TRUE(groups()->GetLocalContent(row.id).id().isEmpty());
            EXPECT_EQ(item.status(), TContentItem::kContentUnshared);
        } else {
            EXPECT_EQ(fLog, QStringList{"opened " + row.id});
            EXPECT_EQ(item.group().GetID(), -2);
            EXPECT_EQ(inGroup.name(), "server name");
            EXPECT_EQ(groups()->GetContent(row.id).name(), row.id) << "the local one keeps the id";
            EXPECT_EQ(groups()->GetLocalContent(row.id).name(), row.id);
        }
        groups()->HandleContentClosed(row.id);
    }
}

TEST_F(Content, ActivationsClosesMovesAndSettersChangeOnlyWhatTheyName) {
    TContentItem board = open("b", 0);
    open("other", 2);
    clear();
    groups()->HandleContentActivated("other", 0);
    groups()->HandleContentActivated("b", 5);
    EXPECT_TRUE(fLog.isEmpty()) << "another group's item, a group that does not exist";
    EXPECT_EQ(groups()->At(5).GetID(), -2);
    groups()->HandleContentActivated("b", 0);
    EXPECT_TRUE(board.active());
    groups()->HandleContentActivated("", 0);
    EXPECT_FALSE(board.active());
    groups()->HandleContentActivated("b", 0);
    groups()->HandleContentClosed("b");
    EXPECT_TRUE(groups()->At(0).GetActiveContent().id().isEmpty());
    EXPECT_FALSE(board.active());
    EXPECT_EQ(board.name(), "name b") << "a closed item keeps its fields";

    groups()->HandleContentMoved("unknown", 6);
    EXPECT_EQ(groups()->At(6).GetID(), 6);
    groups()->HandleContentMoved("other", 6);
    EXPECT_TRUE(groups()->At(2).GetContent("other").id().isEmpty());
    EXPECT_EQ(groups()->At(6).GetContent("other").groupID(), 6);

    groups()->HandleContentSetStatus("other", TContentItem::kContentShared);
    groups()->HandleContentSetName("other", "name other");
    groups()->HandleContentSetContext("other", "ctx");
    groups()->HandleContentSetAutoClose("other", 0);
    groups()->HandleContentSetName("unknown", "x");
    groups()->HandleContentSetStatus("other", TContentItem::kContentStaged);
    groups()->HandleContentSetContext("other", "new");
    groups()->HandleContentSetAutoClose("other", kOther);
    EXPECT_EQ(fLog, (QStringList{"activated b 0", "activated - 0", "activated b 0", "closed b",
                                 "content moved other 2>6", "status other 1", "context other new",
                                 "auto-close other 9"}));

    groups()->HandleSessionLeave();
    EXPECT_EQ(groups()->GetContent("other").id(), "other");
    QList<TContentItem> all;
    EXPECT_TRUE(groups()->GetContent(all));
    EXPECT_EQ(all.size(), 1);
}

// --- Staging and invoking ------------------------------------------------------------------------

TEST_F(Content, StagingAsksForAHiddenItemOfTheLocalUser) {
    TContentType localOnly = Type(10, "Notes");
    localOnly.SetLocalOnly(true);
    EXPECT_TRUE(groups()->Stage(-1, Type(13, "Board")).isEmpty());
    EXPECT_TRUE(groups()->Stage(0, localOnly).isEmpty());
    EXPECT_TRUE(sent().isEmpty());

    const QString id = groups()->Stage(0, Type(13, "Board"), "c");
    EXPECT_EQ(id.size(), 36);
    EXPECT_FALSE(id.contains('{') || id.contains('}'));
    TAgendaItem agenda(3, "Intro", Type(14, "Slides"), QString(), true, false, {});
    agenda.SetInstanceID(44);
    const QString agendaId = groups()->Stage(2, agenda);
    EXPECT_EQ(sent(), (QStringList{OpenRequest(1, id, "Board", 13, 0xFFFFFFFF, 0, kMe, 0, "c"),
                                         OpenRequest(1, agendaId, "Intro", 14, 44, 2, kMe, 0, "")}));
    EXPECT_TRUE(groups()->GetContent(id).id().isEmpty()) << "the server's echo makes the item";
    ASSERT_TRUE(fServer.dropConnection());
    EXPECT_TRUE(groups()->Stage(0, Type(13, "Board")).isEmpty());
}

TEST_F(Content, InvokingReusesOrCreatesLocallyOrAsksTheCurrentGroup) {
    // A start page: local once, then only brought up.
    const QString start = groups()->Invoke(Type(200), TContentItem::kContentLocal, "");
    EXPECT_EQ(groups()->Invoke(Type(200), TContentItem::kContentLocal, ""), start);
    EXPECT_EQ(fLog, (QStringList{"opened " + start, "activated " + start + " -2"}));
    EXPECT_EQ(groups()->GetLocalContent(start).creatorID(), kMe);

    // Must not be activated: opened unshared in the current group.
    TContentType poll = Type(9, "Poll");
    poll.SetNoActivate(true);
    clear();
    const QString pollId = groups()->Invoke(poll, TContentItem::kContentShared, "q");
    EXPECT_EQ(sent(), QStringList{OpenRequest(2, pollId, "q", 9, 0xFFFFFFFF, 0, kMe, 0, "")});

    // Not local-only, asked for local: a local item named as asked.
    clear();
    EXPECT_EQ(groups()->Invoke(Type(13, "Board"), TContentItem::kContentLocal, "N"), "N");
    EXPECT_EQ(groups()->GetLocalContent("N").name(), "N");
    EXPECT_TRUE(sent().isEmpty());

    // A local-only type is local whatever was asked.
    TContentType notes = Type(10, "Notes");
    notes.SetLocalOnly(true);
    const QString notesId = groups()->Invoke(notes, "ctx", TContentItem::kContentShared, "");
    EXPECT_EQ(groups()->GetLocalContent(notesId).context(), "ctx");
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Content, AnAgendaEntryIsBroughtUpWhereItIsOpenOrOpenedAgain) {
    TAgendaItem agenda(3, "Intro", Type(14, "Slides"), QString(), true, false, {});
    agenda.SetInstanceID(44);
    groups()->HandleContentOpened(TContentItem::kContentShared, "a1", "Intro", agenda.GetContentType(), agenda, 0, kMe, 0,
                                  QString());
    const struct {
        TContentItem::EStatus asked;
        bool floor;
        QStringList sent;
        QStringList log;
    } rows[] = {
        {TContentItem::kContentUnshared, true, {entry(116, text("a1") + u16(0))}, {}},
        {TContentItem::kContentUnshared, false, {}, {"activated a1 -2"}},
    };
    for (const auto& row : rows) {
        holdFloor(row.floor);
        clear();
        EXPECT_EQ(groups()->Invoke(agenda, row.asked, ""), "a1");
        EXPECT_EQ(sent(), row.sent) << row.floor;
        EXPECT_EQ(fLog, row.log) << row.floor;
    }
    // Shared: no search, opened again.
    clear();
    const QString again = groups()->Invoke(agenda, TContentItem::kContentShared, "");
    EXPECT_NE(again, "a1");
    EXPECT_EQ(sent(), QStringList{OpenRequest(3, again, "Intro", 14, 44, 0, kMe, 0, "")});
    // Local: the group's is brought up; once it is closed, a local item of
    // the entry, found first from then on.
    clear();
    EXPECT_EQ(groups()->Invoke(agenda, TContentItem::kContentLocal, ""), "a1");
    EXPECT_EQ(fLog, QStringList{"activated a1 -2"});
    groups()->HandleContentClosed("a1");
    clear();
    const QString localId = groups()->Invoke(agenda, TContentItem::kContentLocal, "");
    EXPECT_EQ(groups()->GetLocalContent(localId).agendaItem().GetInstanceID(), 44);
    EXPECT_EQ(groups()->GetLocalContent(localId).name(), "Intro");
    EXPECT_EQ(groups()->Invoke(agenda, TContentItem::kContentUnshared, ""), localId);
    EXPECT_EQ(fLog, (QStringList{"opened " + localId, "activated " + localId + " -2"}));
}

TEST_F(Content, TheFixedTypeSkipsItsLocalItemWhenAskedToShareAndAdoptsItOnTheEcho) {
    const QString fixed = groups()->Invoke(Type(18, "Meter"), TContentItem::kContentLocal, "");
    ASSERT_EQ(fixed, "ZididAvivi");
    clear();
    EXPECT_EQ(groups()->Invoke(Type(18, "Meter"), TContentItem::kContentLocal, ""), "ZididAvivi");
    EXPECT_EQ(fLog, QStringList{"activated ZididAvivi -2"});
    EXPECT_TRUE(sent().isEmpty());

    clear();
    EXPECT_EQ(groups()->Invoke(Type(18, "Meter"), TContentItem::kContentShared, ""), "ZididAvivi");
    EXPECT_EQ(sent(), QStringList{OpenRequest(3, "ZididAvivi", "Meter", 18, 0xFFFFFFFF, 0, kMe, 0, "")});
    EXPECT_TRUE(fLog.isEmpty());
    const TContentItem before = groups()->GetLocalContent("ZididAvivi");
    groups()->HandleContentOpened(TContentItem::kContentShared, "ZididAvivi", "Meter", Type(18), TAgendaItem(), 0, kMe,
                                  0, QString());
    EXPECT_EQ(fLog, QStringList{"content moved ZididAvivi -2>0"});
    EXPECT_EQ(before.group().GetID(), 0) << "the local object is the group's";

    // Now shared in the group: activated by the server for the floor holder.
    holdFloor(true);
    clear();
    EXPECT_EQ(groups()->Invoke(Type(18, "Meter"), TContentItem::kContentShared, ""), "ZididAvivi");
    EXPECT_EQ(sent(), QStringList{entry(116, text("ZididAvivi") + u16(0))});
}

}  // namespace
