// Drops on the main window's active communications: what may be dropped,
// the question a single item asks and what its buttons do, over the
// stand-in's sessions, calls and contacts.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/corlen/contact_list/contacts.h"
#include "tests/support/recording_call.h"
#include "tests/support/session_requests.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/active_comms_drag_drop_handler.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/delayed_add_participant.h"

namespace {

using Corlen::Contacts::IContact;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using PondrelTest::MessageBoxAnswerer;
using Utils::ActiveCommsDragDropHandler;

// Session 3 with "Ann" and session 12 with "Bob", both with an active audio
// call; contact 15 "Cy" without a session. Public, so that the cases of a
// table can set the scene.
class ActiveCommsDropTest : public ::testing::Test {
public:
    // Each session is watched as soon as it exists, so requests made to it from then on are
    // recorded. Ann is the target of the drops and Bob the usual dragged item.
    ActiveCommsDropTest() {
        m_Ann = session(3, "Ann");
        m_AnnAsked = TestSupport::SessionRequests::watch(m_Ann);
        m_Bob = session(12, "Bob");
        m_BobAsked = TestSupport::SessionRequests::watch(m_Bob);
        m_Cy = contact(15, "Cy");
    }

    IContact* contact(int id, const char* name) {
        auto* made = new IContact(m_Manager.contactsManager().data());
        made->setId(id);
        made->setDisplayName(QString::fromUtf8(name));
        made->setCallUri(QStringLiteral("sip:%1@127.0.0.1").arg(id));
        made->setJid(QStringLiteral("%1@127.0.0.1").arg(id));
        m_Manager.contactsManager()->addToList(made);
        return made;
    }
    // Creates the contact too and registers the session with the controller, since a drop names
    // its items by contact id and the session has to be found from that.
    CommunicationSession* session(int contactId, const char* name) {
        auto* made = new CommunicationSession(&m_Manager);
        made->setContact(contact(contactId, name));
        made->setState(CommunicationSession::Call);
        giveCall(made, CallBasePtr::Active);
        made->setAllowedToInvite(true);
        m_Manager.getCommsSessionController()->addSession(made);
        return made;
    }
    // The call is a child of the session and is deleted with it. Giving a session another call
    // leaves the earlier one alive as a child, just no longer in use.
    static void giveCall(CommunicationSession* session, CallBasePtr::CallState state,
                         CallBasePtr::CallType type = CallBasePtr::AudioCall) {
        auto* call = new TestSupport::RecordingCall(session);
        call->setCallState(state);
        call->setType(type);
        session->setCall(call);
        session->setCallActive(true);
    }
    // Takes away the call as well as its flag and state, since the cases tell a chat from a call
    // by these together.
    static void chatOnly(CommunicationSession* session) {
        session->setCall(nullptr);
        session->setCallActive(false);
        session->setChatActive(true);
        session->setState(CommunicationSession::Chat);
    }
    // Replaces the handler of an earlier call, so a returned reference is valid only until the
    // next handler() or ask(). A new one is needed to change dropTransfer, which is fixed at
    // construction.
    ActiveCommsDragDropHandler& handler(bool dropTransfer = true) {
        m_Handler =
            std::make_unique<ActiveCommsDragDropHandler>(&m_Manager, dropTransfer, &m_Texts, nullptr);
        return *m_Handler;
    }
    // The box's buttons by text, Cancel among them.
    static QSet<QString> buttonTexts(Dialogs::MessageWindow* box) {
        // Ampersands are removed because a button's text may contain a mnemonic marker. A set is
        // used because the order of the buttons in a box depends on the platform.
        QSet<QString> texts;
        for (QAbstractButton* button : box->findChild<QDialogButtonBox*>()->buttons())
            texts << button->text().remove(QLatin1Char('&'));
        return texts;
    }
    // Compares the text exactly, ampersands included, and returns nullptr if no button matches.
    QPushButton* button(Dialogs::MessageWindow* box, const QString& text) {
        for (QAbstractButton* found : box->findChild<QDialogButtonBox*>()->buttons())
            if (found->text() == text) return qobject_cast<QPushButton*>(found);
        return nullptr;
    }
    // Drops Bob on Ann and leaves the question open.
    Dialogs::MessageWindow* ask(bool dropTransfer = true) {
        // The answerer counts boxes over the whole test, so the new one is recognised by the
        // difference. It must be told to leave the box open before the drop, because the box
        // appears during it.
        const int before = m_Boxes.count();
        m_Boxes.script({MessageBoxAnswerer::leaveOpen()});
        handler(dropTransfer).handleDropOnActiveComm(m_Ann, QStringLiteral("12"), false);
        // Nullptr means that no question was asked, or more than one. Otherwise the box is still
        // open and the caller has to delete it.
        if (m_Boxes.count() != before + 1) return nullptr;
        return m_Boxes.last().box;
    }

    // Members are built in the order of their declaration, before the constructor's body runs.
    // Creating the application in a first member makes it available to the answerer, the manager
    // and the text helper below; a call in the body would come too late for them.
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    MessageBoxAnswerer m_Boxes;
    Corlen::Sessions::SessionManagerBase m_Manager{QStringLiteral("user"), nullptr};
    Utils::CommunicationSessionUiHelper m_Texts{&m_Manager, nullptr, nullptr};
    CommunicationSession* m_Ann;
    TestSupport::SessionRequests* m_AnnAsked = nullptr;
    TestSupport::SessionRequests* m_BobAsked = nullptr;
    CommunicationSession* m_Bob;
    IContact* m_Cy;
    // Declared last and so destroyed first, because the handler keeps pointers to the manager and
    // the text helper.
    std::unique_ptr<ActiveCommsDragDropHandler> m_Handler;
};

TEST_F(ActiveCommsDropTest, SelectionsMergeAndNameTheirItemType) {
    ActiveCommsDragDropHandler& drops = handler();
    // An empty side adds no comma, so the result never has an empty id in it: "12" with "" stays
    // "12", and "12" with "15" becomes "12,15".
    EXPECT_EQ(drops.mergeSelections("12", ""), "12");
    EXPECT_EQ(drops.mergeSelections("", "15"), "15");
    EXPECT_EQ(drops.mergeSelections("12", "15"), "12,15");
    // The type follows from two questions: one id or several, and whether the flag for contacts is
    // set. One id gives 1 or 2, several give 3 or 4, the higher one with the flag.
    EXPECT_EQ(ActiveCommsDragDropHandler::draggedItemType("12", false), 1);
    EXPECT_EQ(ActiveCommsDragDropHandler::draggedItemType("12", true), 2);
    EXPECT_EQ(ActiveCommsDragDropHandler::draggedItemType("12,15", false), 3);
    EXPECT_EQ(ActiveCommsDragDropHandler::draggedItemType("12,15", true), 4);
    // An empty selection is refused with and without the contact flag, and so is a missing target.
    EXPECT_FALSE(drops.checkDropAllowed(m_Ann, "", false));
    EXPECT_FALSE(drops.checkDropAllowed(m_Ann, "", true));
    EXPECT_FALSE(drops.checkDropAllowed(nullptr, "12", false));
    EXPECT_TRUE(ActiveCommsDragDropHandler::callTypeMatched(2, 5));
    EXPECT_TRUE(ActiveCommsDragDropHandler::callTypeMatched(0, 1));
    EXPECT_FALSE(ActiveCommsDragDropHandler::callTypeMatched(2, 1));
}

// One row of the table: what to change in the scene and whether the drop is then allowed. The
// setup receives the fixture itself. The dragged id defaults to Bob's session, 12, and only rows
// about another item name their own.
struct SingleDropCase {
    const char* what;
    std::function<void(ActiveCommsDropTest&)> setup;
    bool allowed;
    QString dragged = QStringLiteral("12");
};

TEST_F(ActiveCommsDropTest, OneCommunicationDropsOnlyOnAMatchingOne) {
    const std::vector<SingleDropCase> cases = {
        {"a held call onto an active call",
         [](ActiveCommsDropTest& t) { t.m_Bob->getCall()->setCallState(CallBasePtr::HeldLocal); },
         true},
        {"a calling call onto an active call",
         [](ActiveCommsDropTest& t) { t.m_Bob->getCall()->setCallState(CallBasePtr::Calling); },
         false},
        {"a communication onto itself", [](ActiveCommsDropTest&) {}, false, "3"},
        {"a desk-phone call onto a video call",
         [](ActiveCommsDropTest& t) {
             // The types of both calls have to match; a TeqaCall does not go with a VideoCall,
             // though both calls are active.
             t.m_Bob->getCall()->setType(CallBasePtr::TeqaCall);
             t.m_Ann->getCall()->setType(CallBasePtr::VideoCall);
         },
         false},
        {"two desk-phone calls",
         [](ActiveCommsDropTest& t) {
             // Different types, yet both belong to the desk phone, so they match.
             t.m_Bob->getCall()->setType(CallBasePtr::TeqaCall);
             t.m_Ann->getCall()->setType(CallBasePtr::TeqaConference);
         },
         true},
        {"two active chats",
         [](ActiveCommsDropTest& t) {
             // Without calls, two active chats are enough. The rows with a my room below start
             // from this same scene and are refused, so it is the my room that makes the
             // difference.
             chatOnly(t.m_Bob);
             chatOnly(t.m_Ann);
         },
         true},
        {"a chat onto a call",
         [](ActiveCommsDropTest& t) { chatOnly(t.m_Bob); }, false},
        {"a my-room source without call",
         [](ActiveCommsDropTest& t) {
             chatOnly(t.m_Bob);
             chatOnly(t.m_Ann);
             t.m_Bob->setMyRoomSession(true);
         },
         false},
        {"a my-room target without call",
         [](ActiveCommsDropTest& t) {
             chatOnly(t.m_Bob);
             chatOnly(t.m_Ann);
             t.m_Ann->setMyRoomSession(true);
             t.m_Ann->setOwnMyRoomSession(true);
         },
         false},
        {"a my-room source onto the own my room",
         [](ActiveCommsDropTest& t) {
             // Both sides have active calls here, so the refusal comes from dragging one my room
             // onto another.
             t.m_Bob->setMyRoomSession(true);
             t.m_Ann->setMyRoomSession(true);
             t.m_Ann->setOwnMyRoomSession(true);
         },
         false},
        {"a call onto the own my room",
         [](ActiveCommsDropTest& t) {
             // The user's own my room accepts a call. The next row leaves out the second flag,
             // making it another person's room, and the same call is refused.
             t.m_Ann->setMyRoomSession(true);
             t.m_Ann->setOwnMyRoomSession(true);
         },
         true},
        {"a call onto another's my room",
         [](ActiveCommsDropTest& t) { t.m_Ann->setMyRoomSession(true); }, false},
        {"a target calling that may not invite",
         [](ActiveCommsDropTest& t) {
             // A target that is still calling is accepted only if it may invite; the next row has
             // the same call state with the permission left on and passes.
             t.m_Ann->getCall()->setCallState(CallBasePtr::Calling);
             t.m_Ann->setAllowedToInvite(false);
         },
         false},
        {"a target calling that may invite",
         [](ActiveCommsDropTest& t) { t.m_Ann->getCall()->setCallState(CallBasePtr::Calling); },
         true},
        {"an id without session", [](ActiveCommsDropTest&) {}, false, "15"},
    };
    for (const SingleDropCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share two sessions, so everything a setup may change is put back before it
        // runs. A row that changes something else needs its reset added here. The new call is an
        // active audio call again, whatever type or state the last one had.
        for (CommunicationSession* s : {m_Ann, m_Bob}) {
            giveCall(s, CallBasePtr::Active);
            s->setChatActive(false);
            s->setState(CommunicationSession::Call);
            s->setMyRoomSession(false);
            s->setOwnMyRoomSession(false);
            s->setAllowedToInvite(true);
        }
        c.setup(*this);
        EXPECT_EQ(handler().checkDropAllowed(m_Ann, c.dragged, false), c.allowed);
    }
}

TEST_F(ActiveCommsDropTest, SeveralItemsNeedTheAddressesOfTheTargetsMedia) {
    // With both media in its state the target needs a call address and a chat address from each
    // dropped contact.
    m_Ann->setState(CommunicationSession::Call | CommunicationSession::Chat);
    ActiveCommsDragDropHandler& drops = handler();
    EXPECT_TRUE(drops.checkDropAllowed(m_Ann, "12,15", true));
    EXPECT_TRUE(drops.checkDropAllowed(m_Ann, "15", true)) << "one contact";
    // The unknown id 99 does not spoil the drop as long as a usable one, here 12, is among the
    // items.
    EXPECT_TRUE(drops.checkDropAllowed(m_Ann, "12,99", false)) << "an unknown id is skipped";
    // One contact without a chat address is enough to refuse the whole drop, even though Bob could
    // be added.
    m_Cy->setJid(QString());
    EXPECT_FALSE(drops.checkDropAllowed(m_Ann, "12,15", true));
    m_Ann->setState(CommunicationSession::Call);
    EXPECT_TRUE(drops.checkDropAllowed(m_Ann, "12,15", true)) << "no chat, no chat address needed";
    // The target is down to a call, so now the call address is the one that counts, and its
    // absence refuses the drop again.
    m_Cy->setCallUri(QString());
    EXPECT_FALSE(drops.checkDropAllowed(m_Ann, "12,15", true));
    // The address is restored first, so that the refusal below can only come from the missing
    // permission to invite.
    m_Cy->setCallUri(QStringLiteral("sip:15@127.0.0.1"));
    m_Ann->setAllowedToInvite(false);
    EXPECT_FALSE(drops.checkDropAllowed(m_Ann, "12,15", true));
}

TEST_F(ActiveCommsDropTest, ADropOfSeveralCommunicationsMovesTheirChatsIntoOneRequest) {
    // A third session, for contact 16, "Dee". It is not the contact m_Cy, which has no session.
    CommunicationSession* cy = session(16, "Dee");
    m_Bob->setChatActive(true);
    cy->setChatActive(true);
    QSignalSpy bobClosed(m_Bob, &CommunicationSession::chatClosed);
    QSignalSpy deeClosed(cy, &CommunicationSession::chatClosed);
    QStringList addedWhenClosed;
    // Keeps what Ann had been asked at the moment Dee's chat closed. An empty list there shows
    // that the chats are closed before the participants are added, which the final counts alone
    // could not tell.
    QObject::connect(cy, &CommunicationSession::chatClosed,
                     [&] { addedWhenClosed = m_AnnAsked->added; });
    handler().handleDropOnActiveComm(m_Ann, "12,16", false);
    EXPECT_EQ(bobClosed.size(), 1);
    EXPECT_EQ(deeClosed.size(), 1);
    EXPECT_TRUE(addedWhenClosed.isEmpty()) << "chats close first";
    // A single entry holding both ids: the items go to the target in one request, not one for each
    // item. The target's own id is not part of it.
    EXPECT_EQ(m_AnnAsked->added, QStringList{"12,16|"});
    // Several items are added without asking; the question is for a single one.
    EXPECT_EQ(m_Boxes.count(), 0);

    // With contacts among the items the chats stay.
    m_Bob->setChatActive(true);
    // The flag says that contacts are among the items. Bob's chat is active again but stays open,
    // so the count of closed chats remains 1, while the request is sent as before.
    handler().handleDropOnActiveComm(m_Ann, "12,15", true);
    EXPECT_EQ(bobClosed.size(), 1);
    EXPECT_EQ(m_AnnAsked->added, (QStringList{"12,16|", "12,15|"}));
    // A drop without a target is ignored.
    handler().handleDropOnActiveComm(nullptr, "12,15", true);
}

// One row: the scene, whether the handler may offer a transfer on a drop, and the box expected
// from that. The buttons are compared as a set, so their order in a row has no meaning.
struct QuestionCase {
    const char* what;
    std::function<void(ActiveCommsDropTest&)> setup;
    bool dropTransfer;
    QString title;
    QString text;
    QStringList buttons;
};

TEST_F(ActiveCommsDropTest, TheQuestionOfOneItemOffersWhatTheSessionsAllow) {
    const QString cancel = QStringLiteral("Cancel");
    // Transfer needs two calls and dropTransfer, Conference needs a target that may invite. With
    // both, the title is "Transfer or Conference"; when one is missing, title and text name just
    // the other.
    const std::vector<QuestionCase> cases = {
        {"two chats", [](ActiveCommsDropTest& t) {
             chatOnly(t.m_Bob);
             chatOnly(t.m_Ann);
         },
         true, "Chat room", "Do you want to create a chat room?", {"Chat", cancel}},
        {"two calls", [](ActiveCommsDropTest&) {}, true, "Transfer or Conference",
         "Do you want to transfer Bob to Ann or start a conference?",
         {"Transfer", "Conference", cancel}},
        {"two calls without drop transfer", [](ActiveCommsDropTest&) {}, false, "Conference",
         "Do you want to start a conference call?", {"Conference", cancel}},
        {"two calls, the target may not invite",
         [](ActiveCommsDropTest& t) { t.m_Ann->setAllowedToInvite(false); }, true, "Transfer",
         "Do you want to transfer Bob to Ann?", {"Transfer", cancel}},
        {"a group chat target",
         [](ActiveCommsDropTest& t) {
             // The target is already a group, so the question is about adding Bob and no longer
             // about creating a room.
             chatOnly(t.m_Bob);
             chatOnly(t.m_Ann);
             t.m_Ann->setGroup(true);
         },
         true, "Chat room", "Add Bob to chat room?", {"Chat", cancel}},
        {"a group call target owned by the user",
         [](ActiveCommsDropTest& t) {
             // The group call belongs to the user, so Bob can be added to it, and a transfer is
             // not offered even though dropTransfer is on.
             t.m_Ann->setGroup(true);
             t.m_Ann->setSessionOwner(true);
         },
         true, "Conference", "Add Bob to conference call?", {"Conference", cancel}},
        {"a dragged my room onto a call",
         [](ActiveCommsDropTest& t) {
             // A dragged my room can be transferred but not joined into a conference. The
             // contact's name "Bob" appears in the question as "Bob's Room".
             t.m_Bob->setMyRoomSession(true);
             t.m_Bob->setGroup(true);
             t.m_Bob->setState(CommunicationSession::Call | CommunicationSession::Group);
             t.m_Bob->getContact()->setName(QStringLiteral("Bob"));
         },
         true, "Transfer", "Do you want to transfer Bob's Room to Ann?", {"Transfer", cancel}},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup(*this);
        const int before = m_Boxes.count();
        m_Boxes.script({MessageBoxAnswerer::leaveOpen()});
        handler(c.dropTransfer).handleDropOnActiveComm(m_Ann, "12", false);
        // An ASSERT, because last() below would otherwise return the box of the previous row or
        // none at all.
        ASSERT_EQ(m_Boxes.count(), before + 1);
        const MessageBoxAnswerer::Seen& seen = m_Boxes.last();
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.text, c.text);
        EXPECT_FALSE(seen.onTop);
        EXPECT_FALSE(seen.hasParent);
        // Cancel is the box's only standard button. Chat, Transfer and Conference are added with
        // texts of their own and are therefore compared by text.
        EXPECT_EQ(seen.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Cancel));
        ASSERT_FALSE(seen.box.isNull());
        EXPECT_EQ(buttonTexts(seen.box), QSet<QString>(c.buttons.begin(), c.buttons.end()));
        QPushButton* cancelButton =
            seen.box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        EXPECT_EQ(seen.box->focusWidget(), cancelButton) << "Cancel is the default";
        // The answerer left the box open, so it is deleted here before the next row opens another.
        delete seen.box.data();
        // Back to two plain calls.
        for (CommunicationSession* s : {m_Ann, m_Bob}) {
            // Undoes what the setups change on the sessions. The contact's name is not part of
            // this, which is why the row that sets it comes last.
            giveCall(s, CallBasePtr::Active);
            s->setChatActive(false);
            s->setState(CommunicationSession::Call);
            s->setMyRoomSession(false);
            s->setGroup(false);
            s->setSessionOwner(false);
            s->setAllowedToInvite(true);
        }
    }
}

// With neither invitation nor drop transfer there would be nothing but Cancel to press, so no box
// appears. The second drop has both again but names an id nobody has.
TEST_F(ActiveCommsDropTest, NothingToOfferOrNoDraggedContactAsksNothing) {
    m_Ann->setAllowedToInvite(false);
    handler(false).handleDropOnActiveComm(m_Ann, "12", false);
    m_Ann->setAllowedToInvite(true);
    handler().handleDropOnActiveComm(m_Ann, "99", false);
    // Lets the event loop run for a moment, so a box opened with a delay would still be counted.
    TestSupport::spinFor(30);
    EXPECT_EQ(m_Boxes.count(), 0);
}

TEST_F(ActiveCommsDropTest, EitherCallClosingClosesTheQuestion) {
    // The question concerns both calls, so the end of either makes it pointless. Each round opens
    // a new box.
    for (CommunicationSession* closing : {m_Ann, m_Bob}) {
        QPointer<Dialogs::MessageWindow> box = ask();
        ASSERT_FALSE(box.isNull());
        ASSERT_TRUE(box->isVisible());
        closing->getCall()->announceClosed();
        // The box may be hidden or deleted when it closes, and this happens in the event loop, so
        // the test waits for either.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return box.isNull() || !box->isVisible(); }));
        // Deleting a null pointer does nothing, so this also fits a box that is already gone.
        delete box.data();
    }
}

TEST_F(ActiveCommsDropTest, TransferPairsTheCallsBeforeTransferringTheDraggedOne) {
    QStringList order;
    // Writes the signals of both sessions into one list, because the order between the two matters
    // as much as the signals themselves. The name is copied into the lambdas, as the parameter is
    // gone by the time they run.
    auto record = [&](CommunicationSession* who, const char* name) {
        QObject::connect(who, &CommunicationSession::callTransferAssociated,
                         [&order, name](CommunicationSession*, bool transferred) {
                             order << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(transferred);
                         });
        QObject::connect(who, &CommunicationSession::callTransferRequested,
                         [&order, name](const QString& number) {
                             order << QStringLiteral("%1 transfer '%2'").arg(QLatin1String(name), number);
                         });
    };
    record(m_Ann, "Ann");
    record(m_Bob, "Bob");
    Dialogs::MessageWindow* box = ask();
    ASSERT_NE(box, nullptr);
    QPushButton* transfer = button(box, "Transfer");
    ASSERT_NE(transfer, nullptr);
    // A mapper owned by the button disappears with it, so closing the box leaves none behind.
    EXPECT_EQ(transfer->findChildren<QSignalMapper*>().size(), 1) << "the mapper is the button's";
    transfer->click();
    // Both sessions are paired first, Ann with false and Bob with true, and then the transfer is
    // requested on Bob, the dragged one. Its number is empty, since the target is the paired
    // session and not something to dial.
    EXPECT_EQ(order, (QStringList{"Ann 0", "Bob 1", "Bob transfer ''"}));
    // Each names the other, as the SIP service reads it for the transfer.
    EXPECT_EQ(m_Ann->getCallTransferAssociatedSession(), m_Bob);
    EXPECT_EQ(m_Bob->getCallTransferAssociatedSession(), m_Ann);
    EXPECT_TRUE(m_AnnAsked->added.isEmpty());

    // A transfer needs two ids that both have a session. A single id, or a pair with the unknown
    // 99, changes nothing, so the list still has its three entries.
    m_Handler->transferButtonClicked("3");
    m_Handler->transferButtonClicked("3,99");
    EXPECT_EQ(order.size(), 3);
    delete box;
}

TEST_F(ActiveCommsDropTest, ConferenceAddsBothToTheTarget) {
    Dialogs::MessageWindow* box = ask();
    ASSERT_NE(box, nullptr);
    QPushButton* conference = button(box, "Conference");
    ASSERT_NE(conference, nullptr);
    conference->click();
    // The target's id comes first, then the dragged one, and the request goes to the target's
    // session alone.
    EXPECT_EQ(m_AnnAsked->added, QStringList{"3,12|"});
    EXPECT_TRUE(m_BobAsked->transfers.isEmpty());
    // One id makes no conference, so no second request follows.
    m_Handler->conferenceButtonClicked("3");
    EXPECT_EQ(m_AnnAsked->added.size(), 1);
    delete box;
}

// Here the target is already a group chat, so the handler prepares a helper that holds the
// participants until the button is pressed.
class ActiveCommsGroupDropTest : public ActiveCommsDropTest {
protected:
    ActiveCommsGroupDropTest() {
        chatOnly(m_Bob);
        chatOnly(m_Ann);
        m_Ann->setGroup(true);
    }
    // The helper is a child of the handler, so it exists only after ask() has created the handler
    // and opened the question. Once the helper is deleted this returns nullptr.
    Utils::DelayedAddParticipant* helper() const {
        return m_Handler->findChild<Utils::DelayedAddParticipant*>();
    }
};

TEST_F(ActiveCommsGroupDropTest, TheButtonAddsOnlyWhenPressed) {
    Dialogs::MessageWindow* box = ask();
    ASSERT_NE(box, nullptr);
    // The helper exists as soon as the question is open, but nothing has been added yet; pressing
    // the button sends the target and the dragged id together.
    ASSERT_NE(helper(), nullptr);
    EXPECT_TRUE(m_AnnAsked->added.isEmpty());
    button(box, "Chat")->click();
    EXPECT_EQ(m_AnnAsked->added, QStringList{"3,12|"});
    delete box;
}

TEST_F(ActiveCommsGroupDropTest, ClosingTheQuestionAddsNobodyAndDeletesTheHelper) {
    Dialogs::MessageWindow* box = ask();
    ASSERT_NE(box, nullptr);
    // A QPointer notices the deletion; a plain pointer could not be tested afterwards.
    QPointer<Utils::DelayedAddParticipant> delayed = helper();
    ASSERT_FALSE(delayed.isNull());
    // Gone in the event loop, as a closed box goes.
    QTimer::singleShot(0, box, [box] { delete box; });
    // The helper is deleted through the event loop some time after the box, so the test has to
    // wait for it before checking that nobody was added.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return delayed.isNull(); }));
    EXPECT_TRUE(m_AnnAsked->added.isEmpty());
}

TEST_F(ActiveCommsGroupDropTest, TheTargetEndingFirstLeavesTheButtonWithoutEffect) {
    QPointer<Dialogs::MessageWindow> box = ask();
    ASSERT_FALSE(box.isNull());
    QPushButton* chat = button(box, "Chat");
    ASSERT_NE(chat, nullptr);
    // Taken before the session ends, while the helper can still be looked up.
    QSignalSpy added(helper(), &Utils::DelayedAddParticipant::participantsAdded);
    // The session leaves the controller before it is deleted, so the controller keeps no pointer
    // to it. m_Ann dangles from here on and must not be used again in this test.
    m_Manager.getCommsSessionController()->endSession(m_Ann);
    delete m_Ann;
    chat->click();
    // The helper still reports that it has finished, although there was no session left to add
    // anyone to.
    EXPECT_EQ(added.size(), 1);
    delete box.data();
}

TEST(DelayedAddParticipant, AddsTheListAsOneTextUntilAborted) {
    CommunicationSession session;
    const TestSupport::SessionRequests* asked = TestSupport::SessionRequests::watch(&session);
    Utils::DelayedAddParticipant delayed;
    QSignalSpy added(&delayed, &Utils::DelayedAddParticipant::participantsAdded);
    QSignalSpy aborted(&delayed, &Utils::DelayedAddParticipant::aborted);
    delayed.setSession(&session);
    // The list is joined with commas into one text, so both addresses reach the session in a
    // single request.
    delayed.setParticipants(QStringList{"sip:a@127.0.0.1", "sip:b@127.0.0.1"});
    delayed.addParticipants();
    EXPECT_EQ(asked->added, QStringList{"sip:a@127.0.0.1,sip:b@127.0.0.1|"});
    EXPECT_EQ(added.size(), 1);
    // Aborting is announced with its own signal and is final for this helper: a later
    // addParticipants() sends nothing, and the session still has one request.
    delayed.abort();
    EXPECT_EQ(aborted.size(), 1);
    delayed.addParticipants();
    EXPECT_EQ(asked->added.size(), 1);
}

TEST(DelayedAddParticipant, AGoneSessionGetsNothing) {
    Utils::DelayedAddParticipant delayed;
    // Held by a unique_ptr so that it can be destroyed while the helper still refers to it.
    auto session = std::make_unique<CommunicationSession>();
    delayed.setSession(session.get());
    delayed.setParticipants(QStringLiteral("sip:a@127.0.0.1"));
    // The helper must notice that the session is gone; a plain pointer kept inside it would dangle
    // in the call below.
    session.reset();
    QSignalSpy added(&delayed, &Utils::DelayedAddParticipant::participantsAdded);
    delayed.addParticipants();
    // The signal comes even without a session, so whoever waits for the helper to finish is not
    // left waiting.
    EXPECT_EQ(added.size(), 1);
}

}  // namespace
