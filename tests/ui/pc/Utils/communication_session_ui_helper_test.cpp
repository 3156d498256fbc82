// The session texts over the stand-in's sessions, calls, chats and shares.
#include <QCoreApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

#include "ovra/sip/uriheader.h"
#include "tests/support/staged_executive_handler.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_controller_base.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/string_conversion.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/libqml/items/video_item.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace {

using Corlen::Contacts::IContact;
using Corlen::Controllers::ChatInterface;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using UriRef = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>;

// Translations are filed under the class name with its namespace. With any other context the
// lookup would miss and the English text would stay.
constexpr const char* kContext = "Utils::CommunicationSessionUiHelper";

// Builds an address of the form user@x. Without a display name the field is left unset, which the
// cases that fall back to the user part depend on. Both texts are read as UTF-8.
UriRef uri(const char* user, const char* displayName = nullptr) {
    UriRef address(new Ovra::Sip::UriPtr);
    address->setUsername(QSTB(QString::fromUtf8(user)));
    address->setDomain(QSTB(QStringLiteral("x")));
    if (displayName) address->setDisplayName(QSTB(QString::fromUtf8(displayName)));
    return address;
}

// A signed-in session with a few contacts: Ann (1), Bob (2, listed as
// "Bobby") and the user (0), reachable by address and chat address.
class SessionTextsTest : public ::testing::Test {
public:
    SessionTextsTest() {
        TestSupport::EnsureGuiApplication();
        // The two feature codes that the title cases compare with a contact's title text: "*88"
        // retrieves a parked call and "*11" pulls a call.
        m_Enabler->setRetrieveCallParkCode(QStringLiteral("*88"));
        m_Enabler->setCallPullCode(QStringLiteral("*11"));
        m_Ann = contact(1, "Ann", "sip:ann@x");
        m_Bob = contact(2, "Bob", "sip:bob@x");
        // Given a list name that differs from the name, so a test can tell which of the two was
        // used: participant lists say "Bobby", the chat address lookup says "Bob".
        m_Bob->setListName(QStringLiteral("Bobby"));
        m_Me = contact(0, "Me", "sip:me@x");
    }
    // Harmless for the tests that install no translator. For the others it keeps their texts out
    // of the next test.
    ~SessionTextsTest() override { QCoreApplication::removeTranslator(&m_Translator); }

    // Asks the manager each time, so it gives null once the store has been deleted.
    Corlen::Contacts::Contacts* contacts() { return m_Manager.contactsManager().data(); }
    IContact* contact(int id, const char* name, const char* address) {
        auto* made = new IContact(contacts());
        made->setId(id);
        made->setName(QString::fromUtf8(name));
        // Cuts off the four characters of "sip:", so "sip:ann@x" becomes the chat address "ann@x".
        // The address passed in therefore has to start with that prefix. The contact is filed
        // under the full form as well.
        made->setJid(QString::fromUtf8(address).mid(4));
        contacts()->addToList(made);
        contacts()->setContactAddress(QString::fromUtf8(address), made);
        return made;
    }
    // Participants by name, the user's own entry among them.
    void addParticipants(CommunicationSession& session, const QStringList& names) {
        auto* own = new Corlen::Data::CommsSessionParticipant(&session);
        own->setContact(m_Me);
        // The flag marks the entry as the user's own, which the formed texts have to leave out.
        session.getParticipants()->addParticipant(own, true);
        for (const QString& name : names) {
            // These contacts have the session as parent and are not added to the store. They have
            // a name and no list name, so the name is what appears in the texts.
            auto* other = new IContact(&session);
            other->setName(name);
            session.getParticipants()->addParticipant(other);
        }
    }
    // Attaches a chat of the given type and returns it, so a case can go on setting the subject,
    // owner or room address. That works because the title is asked for later.
    ChatInterface* chat(CommunicationSession& session, ChatInterface::Type type) {
        auto* made = new TestSupport::RecordingChat(&session);
        made->setChatType(type);
        session.setChatInterface(made);
        return made;
    }
    // Attaches a recording call and returns it for further setup, in the same way as chat().
    CallBasePtr* call(CommunicationSession& session) {
        auto* made = new TestSupport::RecordingCall(&session);
        session.setCall(made);
        return made;
    }
    // Public, like the helpers above, because the table's build functions are not members of the
    // fixture.
    IContact* ann() { return m_Ann; }
    IContact* me() { return m_Me; }
    // May be called repeatedly. Removing the translator before installing it keeps it from being
    // registered twice. The source has to match exactly, spaces included, as in " & ".
    void translate(const char* source, const char* translation) {
        m_Translator.add(kContext, source, QString::fromUtf8(translation));
        QCoreApplication::removeTranslator(&m_Translator);
        QCoreApplication::installTranslator(&m_Translator);
    }

protected:
    // Comes before the helper, which is given its address.
    Corlen::Sessions::SessionManagerBase m_Manager{QStringLiteral("user"), nullptr};
    // Held by pointer so that one test can destroy it while the helper lives on.
    std::unique_ptr<Corlen::Actions::CallServicesEnabler> m_Enabler =
        std::make_unique<Corlen::Actions::CallServicesEnabler>();
    Utils::CommunicationSessionUiHelper m_Helper{&m_Manager, m_Enabler.get(), nullptr};
    PondrelTest::TableTranslator m_Translator;
    // Plain pointers to contacts created under the store. They may be used for as long as the
    // store exists.
    IContact* m_Ann;
    IContact* m_Bob;
    IContact* m_Me;
};

TEST_F(SessionTextsTest, NamesAreSortedCaseSensitivelyAndJoined) {
    // The comparison is case-sensitive, so capitals sort before small letters and "bob" comes
    // after "Carl". A comma separates the names up to the last, which is joined by an ampersand.
    // One name stands alone and none gives an empty text.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{}, ""},
        {{"bob"}, "bob"},
        {{"bob", "Alice"}, "Alice & bob"},
        {{"bob", "Alice", "Carl"}, "Alice, Carl & bob"},
    };
    for (const auto& [names, joined] : cases) {
        SCOPED_TRACE(names.join('|').toStdString());
        EXPECT_EQ(m_Helper.formParticipantListStr(names), joined);
    }
    // The separators are translatable texts of their own, with their spaces. Four names need both:
    // two of the first kind and one of the second.
    translate(", ", " ; ");
    translate(" & ", " + ");
    EXPECT_EQ(m_Helper.formParticipantListStr({"bob", "Alice", "Carl", "Dora"}),
              QStringLiteral("Alice ; Carl ; Dora + bob"));
}

TEST_F(SessionTextsTest, SessionParticipantsLeaveOutTheUserAndPreferListNames) {
    CommunicationSession session;
    // Adds the user's own entry as well, so its absence from the expected text is part of the
    // check.
    addParticipants(session, {"carl"});
    session.getParticipants()->addParticipant(m_Bob);
    session.getParticipants()->addParticipant(m_Ann);
    // Sorting uses the shown text: "Bobby" is the list name, and "carl" comes last because of its
    // small letter.
    EXPECT_EQ(m_Helper.formParticipantList(session.getParticipants()),
              QStringLiteral("Ann, Bobby & carl"));
    // The cast selects the overload that takes participants, as there is another for address
    // lists. Null gives an empty text.
    EXPECT_EQ(m_Helper.formParticipantList(static_cast<Corlen::Models::CommsSessionParticipants*>(
                  nullptr)),
              QString());
}

TEST_F(SessionTextsTest, NamesFromAddressesCreateTemporaryContactsNamedByTheirAddress) {
    const QString nobody = QStringLiteral("sip:nobody@x");
    // Five addresses give three names: the user's own and the empty one are dropped. The unknown
    // address is shown as it stands and sorts last because of its small first letter.
    EXPECT_EQ(m_Helper.formParticipantList(
                  QStringList{"sip:ann@x", nobody, "sip:me@x", "", "sip:bob@x"}),
              QStringLiteral("Ann, Bobby & sip:nobody@x"));
    // Looked up after the text was formed, since forming it is what creates the temporary contact.
    const Corlen::Contacts::ContactPtr temporary = contacts()->getContactByAddress(nobody, false, 0);
    ASSERT_TRUE(temporary);
    EXPECT_TRUE(temporary->isTemporary());
    EXPECT_EQ(temporary->getTemporaryName(nobody), nobody);

    // A temporary contact with a name text keeps it.
    temporary->setTemporaryName(nobody, QStringLiteral("Nobody"));
    // The name set by hand has to survive: forming the text again must not put the address back.
    EXPECT_EQ(m_Helper.formParticipantList(QStringList{nobody}), QStringLiteral("Nobody"));
}

TEST_F(SessionTextsTest, DisplayNameForAChatAddressFallsBackToTheName) {
    m_Ann->setDisplayName(QStringLiteral("Ann Example"));
    // With a display name set, that is returned. Without one the plain name is used, and not the
    // list name "Bobby". An unknown chat address gives an empty text.
    EXPECT_EQ(m_Helper.getDisplayNameFromJid(QStringLiteral("ann@x")), QStringLiteral("Ann Example"));
    EXPECT_EQ(m_Helper.getDisplayNameFromJid(QStringLiteral("bob@x")), QStringLiteral("Bob"));
    EXPECT_EQ(m_Helper.getDisplayNameFromJid(QStringLiteral("nobody@x")), QString());
}

// One title rule to check. The build function arranges a fresh session, with access to the
// fixture's contacts and helpers, and the title is what the helper must then answer, in UTF-8.
struct TitleCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(SessionTextsTest&, CommunicationSession&)> build;
    const char* title;
};
// Found by the test library through the type's namespace. It prints the case name where the raw
// bytes of the struct would be shown otherwise.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

// Every row gets its own fixture, so a title text set on a contact in one row does not reach the
// next.
class SessionTitleTest : public SessionTextsTest,
                         public ::testing::WithParamInterface<TitleCase> {};

// Sets the state bits and the separate group flag together. The rows that use it then differ in
// chat, contact and room alone.
void group(CommunicationSession& session) {
    session.setState(CommunicationSession::Chat | CommunicationSession::Group);
    session.setGroup(true);
}

// Has the signature of a build function so that it can stand in the table itself, as the last row
// does. The fixture is not needed and stays unnamed.
void oneToOne(SessionTextsTest&, CommunicationSession& session) {
    session.setState(CommunicationSession::Call);
}

// Grouped by kind: messages and broadcasts, rooms, the user's own or another's room, executive
// calls, and plain calls. Within a kind the rows take away one source of text after another to
// show the order of the fallbacks.
const TitleCase kTitleCases[] = {
    {"NoPartsLeft",
     [](SessionTextsTest&, CommunicationSession& s) {
         // The group flag without any state bit is not enough for a group title.
         s.setGroup(true);
         s.setState(0);
     },
     ""},
    {"GroupMessage",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         t.chat(s, ChatInterface::GroupMessage);
         t.addParticipants(s, {"bob", "Alice"});
     },
     "Message (Alice & bob)"},
    {"GroupMessageToNoOneElse",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         t.chat(s, ChatInterface::GroupMessage);
         // An empty list still adds the user's own entry. It is left out, so the title has no
         // brackets.
         t.addParticipants(s, {});
     },
     "Message"},
    {"Broadcast",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         t.chat(s, ChatInterface::Broadcast);
         t.addParticipants(s, {"bob", "Alice"});
     },
     "Broadcast (Alice & bob)"},
    {"BroadcastToNoOneElse",
     [](SessionTextsTest& t, CommunicationSession& s) {
         // Here not even the user's own entry is present, and the result is the bare word just the
         // same.
         group(s);
         t.chat(s, ChatInterface::Broadcast);
     },
     "Broadcast"},
    {"BroadcastFlagOfAOneToOneChat",
     [](SessionTextsTest& t, CommunicationSession& s) {
         // There is no group bit and no group flag in this row. The broadcast title must be used
         // for a one-to-one chat as well.
         s.setState(CommunicationSession::Chat);
         t.chat(s, ChatInterface::Broadcast)->setBroadcast(true);
         t.addParticipants(s, {"Carl"});
     },
     "Broadcast (Carl)"},
    {"BroadcastToAContact",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         // For this chat type the name in brackets comes from the session's contact and not from
         // the participants.
         t.chat(s, ChatInterface::ContactBroadcast);
         s.setContact(t.ann());
     },
     "Broadcast (Ann)"},
    {"BroadcastToNoContact",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         t.chat(s, ChatInterface::ContactBroadcast);
     },
     "Broadcast"},
    {"RoomBySubject",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         t
             .chat(s, ChatInterface::Room)
             ->setSubject(QStringLiteral("Team"));
     },
     "Team"},
    {"RoomWithoutAnyText",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         // Without a subject the general text is used.
         t.chat(s, ChatInterface::Room);
     },
     "Group Communications"},
    {"OwnedRoomWithoutAnyText",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         // The owner suffix goes onto the general text just as it does onto a subject.
         t.chat(s, ChatInterface::Room)->setRoomOwner(true);
     },
     "Group Communications (Owner)"},
    {"OwnedRoomBySubject",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         ChatInterface* room = t.chat(s, ChatInterface::Room);
         room->setSubject(QStringLiteral("Team"));
         room->setRoomOwner(true);
     },
     "Team (Owner)"},
    {"GroupWithoutChat", [](SessionTextsTest&, CommunicationSession& s) { group(s); },
     "Group Communications"},
    {"OwnMyRoom",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         s.setMyRoomSession(true);
         // The room's contact is the user, which turns the title into "My Room" instead of a name
         // with "'s Room".
         s.setContact(t.me());
         t.chat(s, ChatInterface::Room)->setRoomOwner(true);
     },
     "My Room (Owner)"},
    {"AnnsMyRoom",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         s.setMyRoomSession(true);
         // No chat is attached, so the contact alone has to supply the name.
         s.setContact(t.ann());
     },
     "Ann's Room"},
    {"MyRoomByTheChatsContactName",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         s.setMyRoomSession(true);
         ChatInterface* room = t.chat(s, ChatInterface::Room);
         // Both a contact name and a room address are given and no contact is set. The contact
         // name has to win.
         room->setContactName(QStringLiteral("Carl"));
         room->setRoomJid(QStringLiteral("room@x"));
     },
     "Carl's Room"},
    {"MyRoomByTheRoomAddress",
     [](SessionTextsTest& t, CommunicationSession& s) {
         group(s);
         s.setMyRoomSession(true);
         // Next step down: with neither a contact nor a contact name, the room address is put in
         // place of the name.
         t
             .chat(s, ChatInterface::Room)
             ->setRoomJid(QStringLiteral("room@x"));
     },
     "room@x's Room"},
    {"MyRoomWithoutAnyName",
     [](SessionTextsTest&, CommunicationSession& s) {
         // With no name from any source the title is empty, and not a bare "'s Room".
         group(s);
         s.setMyRoomSession(true);
     },
     ""},
    {"IncomingExecutiveCallByDisplayName",
     [](SessionTextsTest& t, CommunicationSession& s) {
         oneToOne(t, s);
         // Set on purpose although it must not be shown: for an incoming executive call the
         // caller's display name goes before the session's contact.
         s.setContact(t.ann());
         CallBasePtr* c = t.call(s);
         c->setExecutive(uri("ann"));
         c->setIncoming(true);
         c->setRemoteUri(uri("2001", "Bj\xc3\xb6rn"));
     },
     "Bj\xc3\xb6rn"},
    {"IncomingExecutiveCallByUserPart",
     [](SessionTextsTest& t, CommunicationSession& s) {
         oneToOne(t, s);
         CallBasePtr* c = t.call(s);
         c->setExecutive(uri("ann"));
         c->setIncoming(true);
         // No display name this time, so the user part "2001" of the address is the title.
         c->setRemoteUri(uri("2001"));
     },
     "2001"},
    {"OutgoingExecutiveCallByContact",
     [](SessionTextsTest& t, CommunicationSession& s) {
         oneToOne(t, s);
         IContact* ann = t.ann();
         // The call is not marked as incoming, so the contact's title text is used and the "Bob"
         // in the remote address is ignored.
         ann->setTitleText(QStringLiteral("Ann (work)"));
         s.setContact(ann);
         CallBasePtr* c = t.call(s);
         c->setExecutive(uri("ann"));
         c->setRemoteUri(uri("2001", "Bob"));
     },
     "Ann (work)"},
    {"ConsultationForATransfer",
     [](SessionTextsTest& t, CommunicationSession& s) {
         oneToOne(t, s);
         s.setContact(t.ann());
         // Marks the session as the second call of a transfer, which puts the prefix before the
         // title. The contact has no title text here, so its name follows.
         s.setHasAssociatedFirstCall(true);
     },
     "Transfer Call: Ann"},
    {"RetrieveParkCode",
     [](SessionTextsTest& t, CommunicationSession& s) {
         oneToOne(t, s);
         IContact* ann = t.ann();
         // Equal to the park code given to the enabler by the fixture, so the action is named
         // instead of the code.
         ann->setTitleText(QStringLiteral("*88"));
         s.setContact(ann);
     },
     "Retrieve Parked Call"},
    {"CallPullCode",
     [](SessionTextsTest& t, CommunicationSession& s) {
         oneToOne(t, s);
         IContact* ann = t.ann();
         ann->setTitleText(QStringLiteral("*11"));
         s.setContact(ann);
     },
     "Pull Call"},
    {"CodesCompareExactly",
     [](SessionTextsTest& t, CommunicationSession& s) {
         oneToOne(t, s);
         IContact* ann = t.ann();
         // The trailing space makes it differ from the code. The text is shown unchanged, so
         // nothing is trimmed before the comparison.
         ann->setTitleText(QStringLiteral("*88 "));
         s.setContact(ann);
     },
     "*88 "},
    {"OneToOneWithoutContact", oneToOne, ""},
};

TEST_P(SessionTitleTest, FollowsTheFirstRuleThatApplies) {
    CommunicationSession session;
    // Arranges the session before the title is first asked for.
    GetParam().build(*this, session);
    EXPECT_EQ(m_Helper.getFormCommunicationTitle(&session), QString::fromUtf8(GetParam().title));
    // QML's entry point reads the same.
    EXPECT_EQ(m_Helper.getFormCommunicationTitle(static_cast<QObject*>(&session)),
              QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionTitleTest, ::testing::ValuesIn(kTitleCases),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                             // The row's name replaces the running number in the test's name, so a
                             // single case can be selected by name.
                             return std::string(info.param.name);
                         });

TEST_F(SessionTextsTest, FeatureCodesStayOnceTheEnablerIsGone) {
    CommunicationSession session;
    session.setState(CommunicationSession::Call);
    m_Ann->setTitleText(QStringLiteral("*88"));
    session.setContact(m_Ann);
    // Destroyed while the helper still exists. The helper has to see this and answer nullptr, and
    // "*88" is then shown as it is, because there is no code left to compare it with.
    m_Enabler.reset();
    EXPECT_EQ(m_Helper.callServicesEnabler(), nullptr);
    EXPECT_EQ(m_Helper.getFormCommunicationTitle(&session), QStringLiteral("*88"));
}

TEST_F(SessionTextsTest, TitlesAreTranslatedInTheHelpersContext) {
    translate("My Room", "Mein Raum");
    translate("(Owner)", "(Besitzer)");
    // The name is a placeholder, so a translation may move it: "Ann's Room" becomes "Raum von
    // Ann".
    translate("%1's Room", "Raum von %1");
    CommunicationSession session;
    group(session);
    session.setMyRoomSession(true);
    session.setContact(m_Me);
    // No chat is attached, so the owner suffix comes from the contact being the user and not from
    // a room's owner flag. It is translated separately from the room text.
    EXPECT_EQ(m_Helper.getFormCommunicationTitle(&session), QStringLiteral("Mein Raum (Besitzer)"));
    session.setContact(m_Ann);
    EXPECT_EQ(m_Helper.getFormCommunicationTitle(&session), QStringLiteral("Raum von Ann"));
}

// Bob (2001) calls the assistant for Ann, the executive.
struct ExecutiveCase {
    const char* name;
    bool incoming;
    // Compared exactly: "Originator" brings in the words "is calling for", while "originator" with
    // a small letter leaves the title alone.
    const char* nameMode;
    // "Caller" puts the caller's number in brackets after the name, as in "Bob (2001)". With
    // "Executive" the number is left out of these titles.
    const char* numberMode;
    const char* executiveUser;  // null: the call names no executive
    const char* title;
};
void PrintTo(const ExecutiveCase& c, std::ostream* os) { *os << c.name; }

class ExecutiveTitleTest : public SessionTextsTest,
                           public ::testing::WithParamInterface<ExecutiveCase> {};

// The rows show that the two modes work separately: name mode "Executive" drops the "is calling
// for" part but keeps the number. Without a known executive neither mode has an effect and the
// title stays "Bob".
const ExecutiveCase kExecutiveCases[] = {
    {"OriginatorWithExecutiveNumber", true, "Originator", "Executive", "ann",
     "Bob is calling for Ann"},
    {"OriginatorWithCallerNumber", true, "Originator", "Caller", "ann",
     "Bob (2001) is calling for Ann"},
    {"NameModeComparesExactly", true, "originator", "Executive", "ann", "Bob"},
    {"ExecutiveNameWithCallerNumber", true, "Executive", "Caller", "ann", "Bob (2001)"},
    {"WithoutExecutiveAddress", true, "Originator", "Caller", nullptr, "Bob"},
    {"UnknownExecutive", true, "Originator", "Caller", "nobody", "Bob"},
};

TEST_P(ExecutiveTitleTest, ComposesTheIncomingCallersText) {
    TestSupport::StagedExecutiveHandler handler;
    // The modes are filed under the executive's contact id, so the helper first has to find the
    // contact from the address in the call.
    handler.setModes(m_Ann->getId(), QString::fromUtf8(GetParam().nameMode),
                     QString::fromUtf8(GetParam().numberMode));
    // Ann is known to the store by her user part.
    contacts()->setContactAddress(QStringLiteral("ann"), m_Ann);
    // Set before the title is composed, because without a handler the text is left unchanged.
    m_Manager.setExecutiveHandler(&handler);
    TestSupport::RecordingCall call;
    call.setIncoming(GetParam().incoming);
    call.setRemoteUri(uri("2001", "Bob"));
    // Null in the table leaves the call without an executive address, which is a different case
    // from an address that no contact has.
    if (GetParam().executiveUser) call.setExecutive(uri(GetParam().executiveUser));
    // Passed in and changed in place: it starts as the caller's name and is either extended or
    // left as it was.
    QString title = QStringLiteral("Bob");
    m_Helper.composeTitleForExecutiveCall(title, &call);
    EXPECT_EQ(title, QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Calls, ExecutiveTitleTest, ::testing::ValuesIn(kExecutiveCases),
                         [](const ::testing::TestParamInfo<ExecutiveCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SessionTextsTest, ExecutiveTitleNeedsTheHandlerAndNamesTheOutgoingCallsExecutive) {
    TestSupport::RecordingCall call;
    call.setRemoteUri(uri("3001"));
    QString title = QStringLiteral("Carl");
    // There is no handler yet, so the title must come back untouched.
    m_Helper.composeTitleForExecutiveCall(title, &call);
    EXPECT_EQ(title, QStringLiteral("Carl"));

    Corlen::Controllers::ExecutiveHandler handler;
    m_Manager.setExecutiveHandler(&handler);
    // A handler that has no executive contact changes nothing either.
    m_Helper.composeTitleForExecutiveCall(title, &call);
    EXPECT_EQ(title, QStringLiteral("Carl"));
    // The call is not marked as incoming, so the executive is taken from the handler's contact and
    // not from the call.
    handler.setExecutiveCallContact(m_Ann);
    m_Helper.composeTitleForExecutiveCall(title, &call);
    EXPECT_EQ(title, QStringLiteral("Carl on behalf of Ann"));
    // A null call is ignored. The title stays as the previous step left it, without a second "on
    // behalf of Ann".
    m_Helper.composeTitleForExecutiveCall(title, nullptr);
    EXPECT_EQ(title, QStringLiteral("Carl on behalf of Ann"));
}

TEST_F(SessionTextsTest, StatusLineSpeaksOfShareThenCallThenLastMessage) {
    CommunicationSession session;
    Corlen::Meshtide::MeshtideBase share;
    session.setMeshtide(&share);
    CallBasePtr* phone = call(session);
    // Both bits are set so that share and call compete, and the share has to win while it is
    // running.
    session.setState(CommunicationSession::Meshtide | CommunicationSession::Call);

    share.setState(Corlen::Meshtide::MeshtideBase::ShareStarting);
    // Holding the floor decides between sharing and viewing. The share's state is the same for
    // both texts.
    share.setFloorHolder(true);
    EXPECT_EQ(m_Helper.getCommunicationStatusTip(&session), QStringLiteral("Sharing Desktop"));
    share.setFloorHolder(false);
    EXPECT_EQ(m_Helper.getCommunicationStatusTip(&session), QStringLiteral("Viewing Share"));
    // The session still has its share bit, but an ended share no longer counts and the call's text
    // appears.
    share.setState(Corlen::Meshtide::MeshtideBase::ShareEnded);
    EXPECT_EQ(m_Helper.getCommunicationStatusTip(&session), QStringLiteral("Call"));
    // Both desk phone types give the same text, which differs from the one for a call on this
    // device.
    for (CallBasePtr::CallType deskPhone : {CallBasePtr::TeqaCall, CallBasePtr::TeqaConference}) {
        phone->setType(deskPhone);
        EXPECT_EQ(m_Helper.getCommunicationStatusTip(&session), QStringLiteral("Call from phone"));
    }

    Corlen::Models::ChatModel messages;
    chat(session, ChatInterface::OneToOne)->setChatModel(&messages);
    // The call and the share stay attached, but their bits are gone, so the last message decides.
    // There is none yet and the line is empty.
    session.setState(CommunicationSession::Chat);
    EXPECT_EQ(m_Helper.getCommunicationStatusTip(&session), QString());
    messages.addMessage({});
    // Line breaks and repeated spaces shrink to one space and the ends are trimmed, so the text
    // fits on a single line.
    messages.setMessageText(0, QStringLiteral("  hi \n there "));
    EXPECT_EQ(m_Helper.getCommunicationStatusTip(&session), QStringLiteral("hi there"));
    // A message that carries a share's tag is not meant for reading, so the whole line stays
    // empty, including the words before the tag.
    messages.setMessageText(
        0, QStringLiteral("shared: ") +
               Corlen::Meshtide::MeshtideControllerBase::shareTag(QStringLiteral("s1")));
    EXPECT_EQ(m_Helper.getCommunicationStatusTip(&session), QString());

    // The QML entry point accepts any QObject. One that is not a session, like null, gives an
    // empty text.
    QObject notASession;
    EXPECT_EQ(m_Helper.getCommunicationStatusTip(&notASession), QString());
    EXPECT_EQ(m_Helper.getCommunicationStatusTip(nullptr), QString());
}

TEST_F(SessionTextsTest, CallStateTexts) {
    // The states are passed as plain numbers. The rows cover 0 to 14 without a gap, and -1 stands
    // for a value out of range, which reads as disconnected.
    const std::vector<std::pair<std::vector<int>, const char*>> cases = {
        {{0, 4, 6, 13, 14, -1}, "Disconnected"},
        {{1, 11}, "Calling"},
        {{2, 12}, "Incoming Call"},
        {{3, 5}, "Call Active"},
        {{7, 8, 9, 10}, "On Hold"},
    };
    for (const auto& [states, text] : cases)
        for (int state : states) {
            // Prints the number on failure, since several states share a text.
            SCOPED_TRACE(state);
            EXPECT_EQ(m_Helper.getCallStateText(state), QString::fromUtf8(text));
        }
}

TEST_F(SessionTextsTest, WithoutTheContactsManagerEveryTitleAndNameIsEmpty) {
    CommunicationSession session;
    session.setState(CommunicationSession::Call);
    session.setContact(m_Ann);
    m_Ann->setTitleText(QStringLiteral("Ann"));
    // Shows first that a title is formed while the store exists, so the empty results below can be
    // put down to its loss.
    ASSERT_EQ(m_Helper.getFormCommunicationTitle(&session), QStringLiteral("Ann"));
    // The contact belongs to the store, so the session lets go of it before the store is deleted.
    session.setContact(nullptr);
    // The fixture's contact pointers must not be used after this line. The manager has to report
    // null from here on.
    delete contacts();
    ASSERT_EQ(m_Manager.contactsManager().data(), nullptr);
    // With the store in place this session would be titled "Group Communications", so an empty
    // title shows that the store is checked first.
    group(session);
    EXPECT_EQ(m_Helper.getFormCommunicationTitle(&session), QString());
    EXPECT_EQ(m_Helper.getDisplayNameFromJid(QStringLiteral("ann@x")), QString());
    EXPECT_EQ(m_Helper.formParticipantList(QStringList{"sip:ann@x"}), QString());
    TestSupport::RecordingCall call;
    // Incoming, with an executive and a handler: the title could be extended but for the store
    // needed to find the executive. It stays "Bob".
    call.setIncoming(true);
    call.setExecutive(uri("ann"));
    Corlen::Controllers::ExecutiveHandler handler;
    m_Manager.setExecutiveHandler(&handler);
    QString title = QStringLiteral("Bob");
    m_Helper.composeTitleForExecutiveCall(title, &call);
    EXPECT_EQ(title, QStringLiteral("Bob"));
}

// The helper as the QML windows reach it: a context property.
class SessionTextsQmlTest : public SessionTextsTest {
protected:
    // Loads a small window whose functions pass their arguments on to the helper, so the calls go
    // through QML's own conversion. give() in that text picks an item by name, and any name other
    // than "video" or "plain" gives null.
    std::unique_ptr<QML::Window> load() {
        return PondrelTest::loadQmlText(
            m_Dir, QStringLiteral("Texts.qml"),
            "import QtQuick 2.0\nimport Kelvane 2.0\n"
            "Item { width: 100; height: 100\n"
            "  readonly property int allMedia: CommunicationSession.Chat | CommunicationSession.Call"
            " | CommunicationSession.Meshtide | CommunicationSession.Group\n"
            "  Video { id: video; objectName: 'video' }\n"
            "  Item { id: plain }\n"
            "  function give(local, which, call) {\n"
            "    var item = which === 'video' ? video : which === 'plain' ? plain : null\n"
            "    commsSessionUiHelper.setVideoRenderer(local, item, call) }\n"
            "  function title(session) { return commsSessionUiHelper.getFormCommunicationTitle(session) }\n"
            "  function tip(session) { return commsSessionUiHelper.getCommunicationStatusTip(session) }\n"
            "}\n",
            [this](QML::Window& window) {
                // The name has to be the one used in the QML text above, or the functions there
                // would not find the helper.
                window.setContextProperty(QStringLiteral("commsSessionUiHelper"), &m_Helper);
            });
    }
    // The arguments travel as QVariant because QML functions declare no parameter types. The
    // assertion ends this function and not the test that called it.
    static void give(QML::Window& window, bool local, const char* which, QObject* call) {
        ASSERT_TRUE(QMetaObject::invokeMethod(window.rootObject(), "give",
                                              Q_ARG(QVariant, local), Q_ARG(QVariant, which),
                                              Q_ARG(QVariant, QVariant::fromValue(call))));
    }
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. If the call
    // fails the answer is an empty text.
    static QString ask(QML::Window& window, const char* function, QObject* argument) {
        QVariant answer;
        EXPECT_TRUE(QMetaObject::invokeMethod(window.rootObject(), function,
                                              Q_RETURN_ARG(QVariant, answer),
                                              Q_ARG(QVariant, QVariant::fromValue(argument))));
        return answer.toString();
    }

    PondrelTest::ProgramQml m_Qml;
    // Holds the QML text written by load(). The window is local to a test, so it is gone before
    // the directory is removed.
    QTemporaryDir m_Dir;
};

TEST_F(SessionTextsQmlTest, RenderersReachTheCallFromQml) {
    std::unique_ptr<QML::Window> window = load();
    ASSERT_TRUE(window);
    // Found by its object name and not by its QML id, which is not visible from C++.
    auto* video = window->rootObject()->findChild<QML::VideoItem*>("video");
    ASSERT_TRUE(video);
    TestSupport::RecordingCall call;

    // The first argument chooses the side. Setting the local renderer must leave the remote one
    // unset, as the second check shows.
    give(*window, true, "video", &call);
    EXPECT_EQ(call.localRenderer().value<QObject*>(), video->getRenderer());
    EXPECT_FALSE(call.remoteRenderer().isValid());
    give(*window, false, "video", &call);
    EXPECT_EQ(call.remoteRenderer().value<QObject*>(), video->getRenderer());

    // An item that is no video item clears the renderer instead of leaving the old one in place.
    give(*window, true, "plain", &call);
    EXPECT_FALSE(call.localRenderer().isValid());
    // This name gives null in QML, and null clears the renderer too, here on the remote side.
    give(*window, false, "none", &call);
    EXPECT_FALSE(call.remoteRenderer().isValid());

    // A third argument that is no call changes nothing.
    give(*window, true, "video", &call);
    QObject notACall;
    give(*window, true, "plain", &notACall);
    EXPECT_EQ(call.localRenderer().value<QObject*>(), video->getRenderer());
}

TEST_F(SessionTextsQmlTest, TitleAndStatusLineAreCallableFromQml) {
    std::unique_ptr<QML::Window> window = load();
    ASSERT_TRUE(window);
    // Four separate bits, 1 + 2 + 4 + 8. A name that QML did not know would count as 0 and make
    // the sum smaller.
    EXPECT_EQ(window->rootObject()->property("allMedia").toInt(), 15);
    CommunicationSession session;
    group(session);
    EXPECT_EQ(ask(*window, "title", &session), QStringLiteral("Group Communications"));
    Corlen::Models::ChatModel messages;
    // The chat is added after the title was read. The status line takes its text from this chat's
    // last message.
    chat(session, ChatInterface::Room)->setChatModel(&messages);
    messages.addMessage({});
    messages.setMessageText(0, QStringLiteral("hello"));
    EXPECT_EQ(ask(*window, "tip", &session), QStringLiteral("hello"));

    QObject notASession;
    // Called through QML with an object of another type, both functions have to answer with an
    // empty text.
    EXPECT_EQ(ask(*window, "title", &notASession), QString());
    EXPECT_EQ(ask(*window, "tip", &notASession), QString());
}

}  // namespace
