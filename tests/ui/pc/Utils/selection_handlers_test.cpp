/*
 * Drives the list selection handlers over a fixed list of mixed rows and checks clicks, keyboard
 * moves, restored selections and the objects or text a selection yields. Rows live in a standard
 * item model, the selection proxy sits over it, and the handlers work on that proxy together with
 * a QItemSelectionModel. Handlers built over the same pair share one selection, so a click through
 * one is visible through another. The current row is kept apart from the selected rows, and
 * several tests check that the two can differ.
 */
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/contact_list/contacts.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/timeline.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Utils/selection_handlers.h"

namespace {

using Proxy = Corlen::Models::SelectionHandler;
using Corlen::Contacts::IContact;

constexpr int kControl = Qt::ControlModifier;
constexpr int kShift = Qt::ShiftModifier;

// A list of mixed rows behind the core's selection proxy, which lets no
// header be selected (a range over one leaves it out):
//   0 contact 12, 1 contact 7, 2 group header (no item), 3 session,
//   4 contact 3, 5 contact 12 again, 6 timeline entry, 7 participant,
//   8 contact 5, 9 header.
class SelectionTest : public ::testing::Test {
protected:
    // The order of these calls fixes the row numbers used throughout the tests, so a new row
    // belongs at the end, and even that shifts the row 10 that one test appends.
    SelectionTest() {
        addContact(12);
        addContact(7);
        addRow(nullptr);
        m_Session = new Corlen::Controllers::CommunicationSession(&m_Owner);
        addRow(m_Session);
        addContact(3);
        // The same contact object as in row 0, not a second one with an equal id; the tests for
        // duplicates and for restoring a selection rely on it.
        addRow(m_Contacts.at(0));
        m_Entry = new Corlen::Models::TimelineEntry(&m_Owner);
        addRow(m_Entry);
        addRow(new Corlen::Data::CommsSessionParticipant(&m_Owner));
        addContact(5);
        addRow(nullptr);
    }

    void addContact(int id) {
        auto* contact = new IContact(&m_Owner);
        contact->setId(id);
        // Registration matters for the text: the contact handler leaves out contacts the manager
        // does not hold.
        m_Manager.addToList(contact);
        m_Contacts << contact;
        addRow(contact);
    }
    void addRow(QObject* object) {
        auto* item = new QStandardItem;
        // A null object leaves the role unset, and that is what makes the row a header.
        if (object) item->setData(QVariant::fromValue(object), Proxy::SourceObjectRole);
        m_Source.appendRow(item);
    }

    QList<int> selectedRows() const {
        QList<int> rows;
        for (const QModelIndex& index : m_Selection.selectedIndexes()) rows << index.row();
        // selectedIndexes promises no row order, so the rows are sorted before they are compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Declared first so that the application exists before the Qt objects below and is destroyed
    // after them.
    TestSupport::CoreApplication m_App;
    QObject m_Owner;
    Corlen::Contacts::Contacts m_Manager;
    QList<IContact*> m_Contacts;
    Corlen::Controllers::CommunicationSession* m_Session = nullptr;
    Corlen::Models::TimelineEntry* m_Entry = nullptr;
    QStandardItemModel m_Source;
    // Starts without a model, because the proxy takes this object's address before the proxy
    // itself can be set as its model in SetUp.
    QItemSelectionModel m_Selection;
    std::unique_ptr<Proxy> m_Proxy;
    std::unique_ptr<Utils::ContactSelectionHandler> m_Handler;

    void SetUp() override {
        // The order is fixed by the dependencies: the proxy needs the selection model, the
        // selection model then needs the proxy, and the handler needs both.
        m_Proxy = std::make_unique<Proxy>(&m_Source, Corlen::Models::Groups::ContactItem,
                                          &m_Selection, nullptr);
        m_Selection.setModel(m_Proxy.get());
        m_Handler = std::make_unique<Utils::ContactSelectionHandler>(m_Proxy.get(), &m_Selection,
                                                                     &m_Manager, nullptr);
    }
};

struct Click {
    int row;
    int modifiers;
};
struct ClickCase {
    const char* name;
    QList<Click> clicks;
    QList<int> selected;
    // The expected current row after the last click, with -1 for none. It is also the anchor from
    // which a shift range starts.
    int current;
};

TEST_F(SelectionTest, ClicksSelectAsOnTheDesktop) {
    // A shift click ranges from the current row and leaves that row in place. In the second case 5
    // to 2 gives 3, 4, 5 without header 2, and the next shift click on 8 again starts at 5 and
    // gives 5 to 8. With control as well the range is added: 0 stays selected, and 1 to 4 adds 1,
    // 3 and 4.
    const ClickCase cases[] = {
        {"range upwards keeps the anchor", {{5, 0}, {2, kShift}}, {3, 4, 5}, 5},
        {"a new range replaces the last", {{5, 0}, {2, kShift}, {8, kShift}}, {5, 6, 7, 8}, 5},
        {"no current row ranges from 0", {{3, kShift}}, {0, 1, 3}, -1},
        {"range on the current row", {{4, 0}, {4, kShift}}, {4}, 4},
        {"control adds a range", {{0, 0}, {1, kControl}, {4, kShift | kControl}},
         {0, 1, 3, 4}, 1},
        {"control-click deselects and moves current", {{0, 0}, {1, kControl}, {0, kControl}},
         {1}, 0},
        {"plain click replaces", {{0, 0}, {1, kControl}, {8, 0}}, {8}, 8},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one handler. Clearing also sets the current row back to -1, without
        // which a case would inherit the anchor of the one before it.
        m_Handler->clearSelection();
        for (const Click& click : c.clicks) m_Handler->select(click.row, click.modifiers);
        EXPECT_EQ(selectedRows(), c.selected);
        EXPECT_EQ(m_Handler->getCurrentIndex(), c.current);
        EXPECT_EQ(m_Handler->modifiers(), c.clicks.last().modifiers);
    }
}

TEST_F(SelectionTest, KeyboardMovesSkipRowsTheHandlerDoesNotTake) {
    m_Handler->moveSelection(false);  // from nothing: tries row 1 first
    EXPECT_EQ(m_Handler->getCurrentIndex(), 1);
    // This handler takes contacts, so rows that the proxy would allow to be selected, such as the
    // session in row 3, are passed as well.
    m_Handler->moveSelection(false);  // over the header and the session
    EXPECT_EQ(m_Handler->getCurrentIndex(), 4);
    EXPECT_EQ(selectedRows(), QList<int>({4}));
    m_Handler->moveSelection(false);
    m_Handler->moveSelection(false);  // over the entry and the participant
    EXPECT_EQ(m_Handler->getCurrentIndex(), 8);
    m_Handler->moveSelection(false);  // nothing acceptable below
    EXPECT_EQ(m_Handler->getCurrentIndex(), 8);
    // Control makes row 0 current and stays recorded as the last modifiers; the upward move that
    // finds nothing must change neither.
    m_Handler->select(0, kControl);
    m_Handler->moveSelection(true);  // nothing above row 0
    EXPECT_EQ(m_Handler->getCurrentIndex(), 0);
    EXPECT_EQ(m_Handler->modifiers(), kControl);
}

TEST_F(SelectionTest, AnUnselectableCurrentRowIsPassedInTheListsDirection) {
    QSignalSpy changed(m_Handler.get(), SIGNAL(currentIndexChanged()));
    m_Handler->setCurrentIndex(1);
    EXPECT_EQ(selectedRows(), QList<int>({1}));
    m_Handler->setCurrentIndex(2);  // the header, coming from above
    EXPECT_EQ(m_Handler->getCurrentIndex(), 4);  // past the session too
    // Row 1 is one step up from the current row 4, past session 3 and header 2. A search upwards
    // from row 9 itself would have stopped at contact row 8.
    m_Handler->setCurrentIndex(9);  // the last header, from elsewhere: upwards
    EXPECT_EQ(m_Handler->getCurrentIndex(), 1);
    EXPECT_EQ(m_Handler->property("currentIndex").toInt(), 1);
    // A lower bound, since the test leaves open how many extra signals the passing of rows may
    // emit.
    EXPECT_GE(changed.count(), 3);
    EXPECT_FALSE(m_Proxy->flags(m_Proxy->index(2, 0)) & Qt::ItemIsSelectable);
}

TEST_F(SelectionTest, RemovingRowsEmptiesTheSelection) {
    m_Handler->select(0, 0);
    m_Handler->select(4, kShift);
    // The removed row lies outside the selected range 0 to 4, yet the whole selection must go,
    // while the current row stays at 0.
    m_Source.removeRow(9);
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_EQ(m_Handler->getCurrentIndex(), 0);
}

TEST_F(SelectionTest, SelectedContactsAsObjectsAndText) {
    m_Handler->select(0, 0);
    m_Handler->select(1, kControl);
    // The text follows the order of selection, not of rows: the same two contacts chosen the other
    // way round give "7,12" below.
    EXPECT_EQ(m_Handler->selectionAsString(), "12,7");
    m_Handler->clearSelection();
    m_Handler->select(1, 0);
    m_Handler->select(0, kControl);
    EXPECT_EQ(m_Handler->selectionAsString(), "7,12");

    m_Handler->select(0, 0);
    m_Handler->select(5, kControl);  // the same contact through another row
    m_Handler->select(2, kControl);  // a header
    // Three clicked rows give one object, because rows 0 and 5 hold the same contact and the
    // header holds none.
    EXPECT_EQ(m_Handler->selection(), QList<QObject*>({m_Contacts.at(0)}));
    EXPECT_EQ(m_Handler->property("selection").value<QList<QObject*>>(),
              QList<QObject*>({m_Contacts.at(0)}));
    EXPECT_EQ(m_Handler->contact(0), m_Contacts.at(0));
    EXPECT_EQ(m_Handler->contact(3), nullptr);

    m_Contacts.at(2)->setSearchResult(true);
    m_Handler->select(0, 0);
    m_Handler->select(4, kControl);
    // The contact in row 4 is the one just marked as a search result, so only contact 12 of row 0
    // remains.
    EXPECT_EQ(m_Handler->selectionOmitsSearchResults(), QList<IContact*>({m_Contacts.at(0)}));
    m_Handler->clearSelection();
    EXPECT_EQ(m_Handler->selectionAsString(), "");
    EXPECT_EQ(m_Handler->getCurrentIndex(), -1);
}

TEST_F(SelectionTest, ContactTextNamesTheManagersOwnContacts) {
    // Added to the list but not to the manager, so it can be selected in row 10 and still has no
    // place in the contact handler's text.
    auto* stranger = new IContact(&m_Owner);
    stranger->setId(99);
    addRow(stranger);
    m_Handler->select(10, 0);
    m_Handler->select(1, kControl);
    EXPECT_EQ(m_Handler->selectionAsString(), "7");

    // Uses the selection already made through the other handler, and its text does not depend on
    // the manager, so 99 appears.
    Utils::BlfSelectionHandler blf(m_Proxy.get(), &m_Selection, nullptr);
    EXPECT_EQ(blf.selectionAsString(), "99,7");
}

TEST_F(SelectionTest, RestoringASelectionTogglesTheRowsOfItsObjects) {
    Ovra::Test::LogCapture log;
    // Contact 12 sits in rows 0 and 5 and contact 5 in row 8, so two objects select three rows.
    // Nothing was selected before, so each toggle turns its row on.
    m_Handler->setSelection({m_Contacts.at(0), m_Contacts.at(3)});
    EXPECT_EQ(selectedRows(), QList<int>({0, 5, 8}));
    EXPECT_TRUE(log.contains("Selecting index: 5"));
}

TEST_F(SelectionTest, OtherHandlersGiveTheirOwnObjects) {
    auto* peer = new IContact(&m_Owner);
    peer->setId(41);
    m_Session->setContact(peer);
    Utils::ActiveSelectionHandler active(m_Proxy.get(), &m_Selection, nullptr);
    Utils::ParticipantSelectionHandler participants(m_Proxy.get(), &m_Selection, nullptr);
    Utils::TimelineSelectionHandler timeline(m_Proxy.get(), &m_Selection, nullptr);

    EXPECT_FALSE(timeline.selectionHasAnyMissedEntries());
    // The first row this handler takes is session 3; the contacts in rows 1 and 2's header are
    // passed.
    active.moveSelection(false);
    EXPECT_EQ(active.getCurrentIndex(), 3);
    // The id comes from the contact set on the session, not from the session itself.
    EXPECT_EQ(active.selectionAsString(), "41");
    EXPECT_EQ(active.selectionAsContacts(), QList<QObject*>({peer}));
    EXPECT_EQ(active.commsSession(3), m_Session);
    EXPECT_EQ(active.commsSession(0), nullptr);

    active.select(0, 0);
    // The range covers the timeline entry in row 6 and the participant in row 7, so the two other
    // handlers each find their own kind in it.
    active.select(8, kShift);
    EXPECT_EQ(participants.selectionAsParticipantsList().size(), 1);
    EXPECT_EQ(participants.selectionAsString(), "");
    EXPECT_EQ(timeline.selectionAsString(), "");
    EXPECT_FALSE(timeline.selectionHasAnyMissedEntries());
    // The selection is untouched between the two checks; the answer is read from the entry at the
    // time of the call.
    m_Entry->setHasNewComms(true);
    EXPECT_TRUE(timeline.selectionHasAnyMissedEntries());
}

TEST_F(SelectionTest, TheActiveLookupSelectsAnActiveCallInTheFirstRow) {
    Ovra::Test::LogCapture log;
    QStandardItemModel sessions;
    auto* session = new Corlen::Controllers::CommunicationSession(&m_Owner);
    auto* item = new QStandardItem;
    item->setData(QVariant::fromValue<QObject*>(session), Proxy::SourceObjectRole);
    sessions.appendRow(item);
    auto* other = new QStandardItem;
    other->setData(QVariant::fromValue<QObject*>(new Corlen::Controllers::CommunicationSession(&m_Owner)),
                   Proxy::SourceObjectRole);
    sessions.appendRow(other);
    Proxy proxy(&sessions, Corlen::Models::Groups::ActiveCommunicationItem, nullptr, nullptr);
    QItemSelectionModel selection(&proxy);
    Utils::ActiveSelectionHandler active(&proxy, &selection, nullptr);

    // Row 1 is chosen first so that a successful lookup has to move the selection and an
    // unsuccessful one visibly leaves it.
    active.select(1, 0);
    active.activeSelectionSessionLookup();
    EXPECT_EQ(selection.selectedIndexes().size(), 1);
    EXPECT_EQ(selection.selectedIndexes().value(0).row(), 1);  // no active call yet

    // Both the session's flag and a call in the Active state are set before the lookup is
    // repeated.
    session->setCallActive(true);
    TestSupport::RecordingCall call;
    call.setCallState(Corlen::MediaEngine::CallBasePtr::Active);
    session->setCall(&call);
    active.activeSelectionSessionLookup();
    ASSERT_EQ(selection.selectedIndexes().size(), 1);
    EXPECT_EQ(selection.selectedIndexes().value(0).row(), 0);
    // The lookup moves the selection to row 0 but not the current row, which stays where the click
    // put it.
    EXPECT_EQ(active.getCurrentIndex(), 1);
    EXPECT_TRUE(log.contains("Found comm session to be selected!"));
}

}  // namespace
