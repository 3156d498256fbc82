// The dialog-info documents (RFC 4235) of monitored lines, and what the
// busy-lamp field makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/corlen/contact_list/blf_controller.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/monitored_contacts_model.h"
#include "platform/corlen/sip_service/dialog_info.h"
#include "platform/corlen/sip_service/line_watch.h"

namespace {

using Corlen::SipService::DialogInfo;
using Corlen::SipService::LineDialog;
using Corlen::SipService::LineState;

// The length comes from size(), so the empty text of the refusal cases arrives as a buffer of zero
// bytes.
Ovra::Bytes bytes(const std::string& text) { return Ovra::Bytes::Copy(text.data(), static_cast<int>(text.size())); }

// Wraps ready-made dialog elements in a dialog-info root, and an empty text gives a line without
// dialogs. Nothing is escaped: the state and the dialogs go in as they stand, so callers pass text
// that is already valid XML. The state is "full" or "partial", which decides how applyTo() merges
// the result.
std::string document(const std::string& state, int version, const std::string& dialogs) {
    return "<?xml version=\"1.0\"?>\n<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"" +
           std::to_string(version) + "\" state=\"" + state + "\" entity=\"sip:bob@example.test\">" + dialogs +
           "</dialog-info>";
}

// Builds one dialog as the watched line, Bob, sees it: local is Bob and remote is Alice. Call-id
// and tags are derived from the id, so id "1" gives c-1, bob1 and alice1, and two dialogs with
// different ids share none of them.
std::string dialog(const std::string& id, const std::string& direction, const std::string& state) {
    return "<dialog id=\"" + id + "\" call-id=\"c-" + id + "\" local-tag=\"bob" + id + "\" remote-tag=\"alice" + id +
           "\" direction=\"" + direction + "\"><state>" + state +
           "</state><local><identity>sip:bob@example.test</identity></local><remote><identity "
           "display=\"Alice A.\">sip:alice@example.test</identity></remote></dialog>";
}

TEST(DialogInfo, ReadsTheDialogsOfTheLine) {
    DialogInfo info;
    // The read must succeed before the rest makes sense, so a failure ends the test here.
    ASSERT_TRUE(info.read(bytes(document("full", 3, dialog("1", "recipient", "early")))));
    EXPECT_TRUE(info.isFull());
    EXPECT_EQ(info.version(), 3);
    // A fatal check, because front() on an empty list would be undefined.
    ASSERT_EQ(info.dialogs().size(), 1u);
    // A reference into the list held by info, so info must neither be read again nor go away while
    // it is in use.
    const LineDialog& read = info.dialogs().front();
    EXPECT_EQ(read.id, "1");
    EXPECT_EQ(read.state, LineDialog::State::Early);
    // The direction is told from the watched line's side: "recipient" means that Bob is being
    // called, so he is not the initiator.
    EXPECT_FALSE(read.initiator);
    EXPECT_EQ(read.callId, "c-1");
    EXPECT_EQ(read.localTag, "bob1");
    EXPECT_EQ(read.remoteTag, "alice1");
    EXPECT_EQ(read.remoteIdentity, "sip:alice@example.test");
    EXPECT_EQ(read.remoteDisplay, "Alice A.");
    // Seen from Alice, who gets the pick-up's INVITE: her tag is hers.
    EXPECT_EQ(Corlen::SipService::LineWatch::replacesFor(read), "c-1;to-tag=alice1;from-tag=bob1");
}

// Goes the way a first notification does: read a full document, apply it to an empty list, then
// derive the line's state and its ringing dialog from that list.
TEST(DialogInfo, TheLinesStateComesFromItsDialogs) {
    struct Case {
        const char* name;
        std::string dialogs;
        LineState state;
        bool rings;
    };
    // Direction and state count together: "early" is Ringing for a recipient but Calling for an
    // initiator, and a recipient's "trying" does not ring yet. With several dialogs a ringing one
    // wins over a confirmed one, whichever comes first to mind as busier. A dialog without an id
    // or with an unknown state does not refuse the document; it just leaves the line Idle.
    const std::vector<Case> cases = {
        {"no dialog", "", LineState::Idle, false},
        {"a call to the user, early", dialog("1", "recipient", "early"), LineState::Ringing, true},
        {"a call to the user, proceeding", dialog("1", "recipient", "proceeding"), LineState::Ringing, true},
        {"a call to the user, trying", dialog("1", "recipient", "trying"), LineState::Calling, false},
        {"a call the user makes, early", dialog("1", "initiator", "early"), LineState::Calling, false},
        {"a call in progress", dialog("1", "initiator", "confirmed"), LineState::InCall, false},
        {"an ended call", dialog("1", "recipient", "terminated"), LineState::Idle, false},
        {"a ringing call beside one in progress",
         dialog("1", "initiator", "confirmed") + dialog("2", "recipient", "early"), LineState::Ringing, true},
        {"a dialog without an id", "<dialog><state>confirmed</state></dialog>", LineState::Idle, false},
        {"a dialog of an unknown state", dialog("1", "recipient", "ringing"), LineState::Idle, false},
    };
    // Both info and known are new in each round, so no dialog of one case can colour the state of
    // the next.
    for (const Case& c : cases) {
        DialogInfo info;
        ASSERT_TRUE(info.read(bytes(document("full", 0, c.dialogs)))) << c.name;
        std::vector<LineDialog> known;
        info.applyTo(known);
        EXPECT_EQ(DialogInfo::stateOf(known), c.state) << c.name;
        // ringing() gives a pointer to the dialog that can be picked up, or null when there is
        // none; it has to agree with the Ringing state above.
        EXPECT_EQ(DialogInfo::ringing(known) != nullptr, c.rings) << c.name;
    }
}

// Follows one line through three notifications. The list known is carried along between them,
// while info is read anew each time.
TEST(DialogInfo, APartialDocumentUpdatesTheDialogsByIdAndAFullOneReplacesThem) {
    std::vector<LineDialog> known;
    DialogInfo info;
    ASSERT_TRUE(info.read(bytes(document("full", 0, dialog("1", "recipient", "early") + dialog("2", "initiator", "confirmed")))));
    info.applyTo(known);
    ASSERT_EQ(known.size(), 2u);
    // The partial document names dialog 1 only. Its "terminated" takes that dialog out of the
    // list, and dialog 2, which is not mentioned, stays: two entries become one.
    ASSERT_TRUE(info.read(bytes(document("partial", 1, dialog("1", "recipient", "terminated")))));
    // The same object was full before, so this also shows that a read sets the flag afresh.
    EXPECT_FALSE(info.isFull());
    info.applyTo(known);
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known.front().id, "2");
    // An empty full document is a statement that the line has no dialogs, so dialog 2 goes
    // although nothing says it ended. An empty partial one would carry no such meaning.
    ASSERT_TRUE(info.read(bytes(document("full", 2, ""))));
    info.applyTo(known);
    EXPECT_TRUE(known.empty());
}

TEST(DialogInfo, WhatIsNoDialogInfoDocumentIsRefused) {
    std::string many;
    // Running up to and including kMaxDialogs gives one dialog more than the limit. The ids
    // differ, so the dialogs cannot be taken for repeats of one another.
    for (size_t i = 0; i <= DialogInfo::kMaxDialogs; ++i) many += dialog(std::to_string(i), "recipient", "early");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not XML", "dialog-info"},
        {"another namespace", "<dialog-info xmlns=\"urn:x\" version=\"0\" state=\"full\"/>"},
        {"another root", "<presence xmlns=\"urn:ietf:params:xml:ns:dialog-info\" state=\"full\"/>"},
        {"no state", "<dialog-info xmlns=\"urn:ietf:params:xml:ns:dialog-info\" version=\"0\"/>"},
        {"more dialogs than a line holds", document("full", 0, many)},
    };
    for (const auto& c : cases) {
        DialogInfo info;
        EXPECT_FALSE(info.read(bytes(c.second))) << c.first;
        // A refusal leaves nothing behind, even where the document held well-formed dialogs before
        // the one too many.
        EXPECT_TRUE(info.dialogs().empty()) << c.first;
    }
}

// The controller's lines are contacts of the monitored model; a ringing
// line names its caller and is what its number's pick-up takes.
TEST(BlfController, ShowsEachLineAndPicksUpOnlyARingingOne) {
    // Declared before the controller, which is given a pointer to it, so it is also destroyed
    // after the controller.
    Corlen::Contacts::Contacts contacts;
    Corlen::Contacts::BlfController controller(&contacts, {QStringLiteral("sip:bob@example.test")});
    ASSERT_EQ(contacts.monitoredContacts()->rowCount(), 1);
    EXPECT_EQ(contacts.getModel(Corlen::Contacts::Contacts::MonitoredModel), contacts.monitoredContacts());
    // The line is looked up by the same address the controller was built with.
    Corlen::Contacts::IContact* line = controller.line(QStringLiteral("sip:bob@example.test"));
    ASSERT_TRUE(line);
    // The name shown is the user part of the address, as no other name was given.
    EXPECT_EQ(line->getDisplayName(), QStringLiteral("bob"));
    EXPECT_EQ(line->getBlfState(), Corlen::Contacts::IContact::BlfOffline);
    // The number to dial is taken from the contact's own attribute, so the checks below do not
    // depend on how it is written.
    const QString number = line->getTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber);
    // Before any state arrives the line is offline, and dialling its number must remain an
    // ordinary call.
    EXPECT_FALSE(controller.pickupFor(number, QString()));

    controller.setLineState(QStringLiteral("sip:bob@example.test"), Corlen::Contacts::IContact::BlfIncomingCall,
                            QStringLiteral("Alice"),
                            Corlen::Contacts::BlfController::Pickup{QStringLiteral("sip:alice@example.test"), "c;x"});
    EXPECT_EQ(line->getBlfState(), Corlen::Contacts::IContact::BlfIncomingCall);
    EXPECT_EQ(controller.remoteCallerName(line->getId()), QStringLiteral("Alice"));
    // Fatal, because the next line looks inside the result.
    ASSERT_TRUE(controller.pickupFor(number, QString()));
    EXPECT_EQ(controller.pickupFor(number, QString())->caller, QStringLiteral("sip:alice@example.test"));
    // The second argument is the pick-up prefix. With "*8" set, only the prefixed number takes the
    // call; the bare number is then a plain call to Bob, as the next check shows. With an empty
    // prefix the bare number itself picks up.
    EXPECT_TRUE(controller.pickupFor(QStringLiteral("*8") + number, QStringLiteral("*8")));
    EXPECT_FALSE(controller.pickupFor(number, QStringLiteral("*8")));
    // A number that belongs to no watched line picks up nothing, even while another line rings.
    EXPECT_FALSE(controller.pickupFor(QStringLiteral("sip:carol@example.test"), QString()));

    // The new state comes without a caller or a pick-up, and both of the earlier ones must go with
    // it. Otherwise the answered call would still show Alice and could still be picked up.
    controller.setLineState(QStringLiteral("sip:bob@example.test"), Corlen::Contacts::IContact::BlfBusyInCall);
    EXPECT_TRUE(controller.remoteCallerName(line->getId()).isEmpty());
    EXPECT_FALSE(controller.pickupFor(number, QString()));
}

}  // namespace
