/*
 * Checks how contact, session and group actions become menu entries with texts, separators,
 * submenus and group commands. A test puts ids on a selection through offer(), which hands that
 * selection to the shared provider; menu() then builds a popup for a context, and texts() flattens
 * it for comparison. Session flags, the session controller and the contact list decide which
 * entries are left out and how the others are worded, so tests change these between two menus. The
 * sources are plain members that the provider and the selections point to, and a new helper is
 * made for each call, so it sees the state of that moment.
 */
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/provider.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/timeline.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/Utils/actions_helper.h"

namespace {

using Corlen::Actions::Action;
using Corlen::Actions::ActionData;
using Corlen::Actions::Provider;
using Corlen::Contacts::IContact;
using Corlen::Contacts::IGroup;
using Corlen::Controllers::CommunicationSession;
using Utils::ActionsHelper;
namespace Properties = Corlen::Contacts::Properties;

// Wraps the ids in the given order, which matters because menu entries and their separators follow
// the order of the offered actions.
QList<ActionData> dataFor(std::initializer_list<Action::Id> ids) {
    QList<ActionData> list;
    for (Action::Id id : ids) list << ActionData(id);
    return list;
}

// The texts of a menu's entries, "-" for a separator.
QStringList texts(const QMenu* menu) {
    // Copies the texts out, so the menu may be deleted as soon as this returns. Callers depend on
    // that when they pass the pointer of a temporary unique_ptr.
    QStringList list;
    for (const QAction* action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

// Turns plain literals into a QStringList, so that an expected menu can be written in one line.
QStringList list(std::initializer_list<const char*> items) {
    QStringList result;
    for (const char* item : items) result << QString::fromUtf8(item);
    return result;
}

// One selected contact, session or history entry on a provider, with the
// contacts manager and session controller around them.
class ActionsHelperTest : public ::testing::Test {
protected:
    // The contacts manager and the provider factory are created in the body, after the application
    // exists. One contact stands behind the session and the history entry too, so a test can
    // change the kind of source and keep the same numbers. The audio call keeps its default type;
    // only the video call gets one set.
    ActionsHelperTest() {
        m_VideoCall.setType(Corlen::MediaEngine::CallBasePtr::VideoCall);
        TestSupport::EnsureGuiApplication();
        m_Contacts = std::make_unique<Corlen::Contacts::Contacts>();
        m_Factory = std::make_unique<Providers::Factory>(
            nullptr, Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>(m_Contacts.get()),
            nullptr, nullptr);
        m_Contact.setPropertyValue(Properties::WorkNumberProperty, QStringLiteral("100"));
        m_Contact.setPropertyValue(Properties::MobileNumberProperty, QStringLiteral("200"));
        m_Contact.setPropertyValue(Properties::PersonalNumberProperty, QStringLiteral("300"));
        m_Session.setContact(&m_Contact);
        m_Entry.setContact(&m_Contact);
    }

    // Made afresh from the current members. After m_Contacts has been reset, the next helper works
    // without a contacts manager.
    ActionsHelper helper() {
        return ActionsHelper(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>(m_Contacts.get()),
                             &m_Controller, m_Factory.get());
    }
    // The provider offers `ids` for one contact (or `source`) of a composite.
    void offer(std::initializer_list<Action::Id> ids, Corlen::Actions::Source* one = nullptr) {
        // Without a source of its own, a test gets the shared contact.
        Corlen::Actions::Source* source = one ? one : &m_Contact;
        // Both selections are emptied because an earlier offer() may have filled either of them. A
        // source left behind would count as a second selected item, and that alone changes the
        // wording of a call action.
        m_ContactSelection.clearSources();
        m_SessionSelection.clearSources();
        // A session goes into the selection for active communications, while a contact or history
        // entry goes into the one for contacts. The casts give both branches the common base type;
        // without them the conditional expression has no single type and does not compile.
        auto& selection = qobject_cast<CommunicationSession*>(source)
                              ? static_cast<Corlen::Actions::SourceComposite&>(m_SessionSelection)
                              : static_cast<Corlen::Actions::SourceComposite&>(m_ContactSelection);
        selection.addSource(source);
        selection.setActions(dataFor(ids));
        m_Provider.setActionSource(&selection);
    }
    // The caller owns the menu. groupPosition is an optional output that the helper fills in for
    // some menus only, as the test with the extra action shows.
    std::unique_ptr<QMenu> menu(QFlags<Utils::MenuContext> context, QAction* extra = nullptr,
                                int* groupPosition = nullptr) {
        return std::unique_ptr<QMenu>(
            helper().menuFromProvider(m_Provider, extra, context, groupPosition));
    }

    // Declared first, so it is already listening while the other members are built and still there
    // when they are destroyed.
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Controllers::CommsSessionController m_Controller;
    std::unique_ptr<Providers::Factory> m_Factory;
    IContact m_Contact;
    CommunicationSession m_Session;
    TestSupport::RecordingCall m_VideoCall;
    TestSupport::RecordingCall m_AudioCall;
    Corlen::Models::TimelineEntry m_Entry;
    Corlen::Actions::ContactSourceComposite m_ContactSelection;
    Corlen::Actions::ActiveCommsSourceComposite m_SessionSelection;
    // Declared last and so destroyed first, while the selections and sources it refers to still
    // exist.
    Provider m_Provider;
};

TEST_F(ActionsHelperTest, WordingsFollowTheSessionAndTheAddFlag) {
    // Only Call is offered, yet the loop asks for the text of many other ids: the wording depends
    // on the id and on the provider's session, not on what is offered.
    offer({Action::Call}, &m_Session);
    // Three wordings for an id: nothing active, nothing active but adding to a session, and
    // everything active. Rows with the same text three times are actions the session state does
    // not touch. CallPark and the unknown id 99 have no wording and give an empty text.
    const struct {
        int id;
        const char* start;
        const char* add;
        const char* end;
    } cases[] = {
        {Action::Call, "Call", "Add Call", "Hang Up"},
        {Action::VideoCall, "Video Call", "Add Video", "Remove Video"},
        {Action::Share, "Start Sharing", "Start Sharing", "End Sharing"},
        {Action::Chat, "Chat", "Add Chat", "End Chat"},
        {Action::CallFromPhone, "Call from Phone", "Add Call from Phone", "Hang Up"},
        {Action::AnswerCall, "Answer Call", "Answer Call", "Answer Call"},
        {Action::AnswerCallFromPhone, "Answer Call from Phone", "Answer Call from Phone",
         "Answer Call from Phone"},
        {Action::JoinRoom, "Join Room", "Join Room", "Join Room"},
        {Action::JoinHangout, "Join Hangout", "Join Hangout", "Join Hangout"},
        {Action::Email, "Email", "Email", "Email"},
        {Action::CopyPhoneNumber, "Copy Phone Number", "Copy Phone Number", "Copy Phone Number"},
        {Action::SetFavorite, "Set as Favorite", "Set as Favorite", "Set as Favorite"},
        {Action::RemoveFavorite, "Remove from Favorites", "Remove from Favorites",
         "Remove from Favorites"},
        {Action::ViewProfile, "View Profile", "View Profile", "View Profile"},
        {Action::EditProfile, "Edit Profile", "Edit Profile", "Edit Profile"},
        {Action::AddContact, "Add Contact", "Add Contact", "Add Contact"},
        {Action::Subscribe, "Subscribe", "Subscribe", "Subscribe"},
        {Action::Unsubscribe, "Unsubscribe", "Unsubscribe", "Unsubscribe"},
        {Action::DeleteContact, "Delete Contact", "Delete Contact", "Delete Contact"},
        {Action::EndAllCalls, "End All Calls", "End All Calls", "End All Calls"},
        {Action::EndAllChats, "End All Chats", "End All Chats", "End All Chats"},
        {Action::Conference, "Conference", "Conference", "Conference"},
        {Action::Transfer, "Transfer", "Transfer", "Transfer"},
        {Action::CallPark, "", "", ""},
        {99, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const bool active = false;
        // The previous round leaves the call active, so it is switched off before the start
        // wordings are read. Chat, TeqaCall and Meshtide are reset at the end of the round
        // instead.
        m_Session.setCallActive(active);
        EXPECT_EQ(ActionsHelper::getTextForAction(c.id, &m_Provider, false), QLatin1String(c.start));
        EXPECT_EQ(ActionsHelper::getTextForAction(c.id, &m_Provider, true), QLatin1String(c.add));
        // Switches on everything that can be ended in one go, so a single lookup covers every row:
        // Call becomes "Hang Up", VideoCall "Remove Video", Share "End Sharing" and Chat "End
        // Chat".
        m_Session.setCallActive(true);
        m_Session.setCall(&m_VideoCall);
        m_Session.setChatActive(true);
        m_Session.setTeqaCallActive(true);
        m_Session.setMeshtideActive(true);
        EXPECT_EQ(ActionsHelper::getTextForAction(c.id, &m_Provider, false), QLatin1String(c.end));
        m_Session.setChatActive(false);
        m_Session.setTeqaCallActive(false);
        m_Session.setMeshtideActive(false);
    }

    // Without video the call's end wording leaves the video action alone.
    m_Session.setCallActive(true);
    // An active call is not enough for "Remove Video"; the call itself has to be a video call.
    m_Session.setCall(&m_AudioCall);
    EXPECT_EQ(ActionsHelper::getTextForAction(Action::VideoCall, &m_Provider, false),
              QStringLiteral("Video Call"));
    // Two selected sessions never end anything.
    CommunicationSession second;
    // Both sessions now have an active call, and the text is still "Call", because with two
    // sources there is no single session whose call could be ended.
    second.setCallActive(true);
    m_SessionSelection.addSource(&second);
    EXPECT_EQ(ActionsHelper::getTextForAction(Action::Call, &m_Provider, false),
              QStringLiteral("Call"));
    // A null provider is accepted and gives the start wording.
    EXPECT_EQ(ActionsHelper::getTextForAction(Action::Call, nullptr, false), QStringLiteral("Call"));
}

TEST_F(ActionsHelperTest, EachPopupShowsItsOwnActions) {
    // Holds more than any one popup shows, so each comparison checks what is left out as well as
    // what is kept. The contact list, for example, drops both answer actions and CopyPhoneNumber.
    const auto all = {Action::AnswerCall, Action::AnswerCallFromPhone, Action::Call, Action::Chat,
                      Action::CopyPhoneNumber, Action::SetFavorite, Action::ViewProfile,
                      Action::EditProfile, Action::AddContact};
    offer(all);
    EXPECT_EQ(texts(menu(Utils::EContactList).get()),
              list({"Call", "Chat", "-", "Set as Favorite", "View Profile", "Edit Profile",
                    "Add Contact"}));
    // Just the actions that start a communication remain, and as they form one group there is no
    // separator.
    EXPECT_EQ(texts(menu(Utils::ESearchField).get()), list({"Call", "Chat"}));
    // Three groups with a separator between them: answering, starting and managing the contact.
    // SetFavorite is missing here, although the contact list shows it.
    EXPECT_EQ(texts(menu(Utils::EBlfContact).get()),
              list({"Answer Call", "Answer Call from Phone", "-", "Call", "Chat", "-",
                    "View Profile", "Edit Profile", "Add Contact"}));

    // The same ids on a history entry. CopyPhoneNumber appears here, SetFavorite does not.
    offer(all, &m_Entry);
    EXPECT_EQ(texts(menu(Utils::EHistory).get()),
              list({"Call", "Chat", "-", "Copy Phone Number", "View Profile", "Edit Profile",
                    "Add Contact"}));

    // A single answer entry is followed by its separator too.
    offer({Action::AnswerCall, Action::Call});
    EXPECT_EQ(texts(menu(Utils::EBlfContact).get()), list({"Answer Call", "-", "Call"}));
}

TEST_F(ActionsHelperTest, TheActiveCommsPopupOffersWhatTheSessionLacks) {
    // The session already has a chat, so the offered Chat has to vanish, and the remaining Call
    // reads "Add Call" because it joins a running session.
    m_Session.setChatActive(true);
    offer({Action::Chat, Action::Call, Action::JoinRoom, Action::Share}, &m_Session);
    EXPECT_EQ(texts(menu(Utils::EActiveComms).get()),
              list({"Add Call", "-", "Join Room", "-", "Start Sharing"}));

    Corlen::Meshtide::MeshtideBase meshtide;
    meshtide.setActive(true);
    m_Session.setMeshtide(&meshtide);
    m_Session.setCallActive(true);
    // Chat, call and sharing are all active now, so their actions are gone. The separators around
    // Join Room stay even though nothing precedes or follows them.
    EXPECT_EQ(texts(menu(Utils::EActiveComms).get()), list({"-", "Join Room", "-"}));
}

TEST_F(ActionsHelperTest, AContactInACallOrInTheListIsNotOfferedThoseActions) {
    // Three actions that start a call, one that does not, and AddContact: the first three depend
    // on a running call, the last on the contact list.
    const auto all = {Action::Call, Action::CallFromPhone, Action::VideoCall, Action::Chat,
                      Action::AddContact};
    offer(all);
    // An active call alone is not enough; the session must also be known to the controller, where
    // the helper can find it by contact. The three calling actions then disappear, while Chat and
    // Add Contact stay.
    m_Session.setCallActive(true);
    m_Controller.addSession(&m_Session);
    EXPECT_EQ(texts(menu(Utils::EContactList).get()), list({"Chat", "Add Contact"}));
    // A group session that includes the contact does not count as a call with that contact, so the
    // calling actions come back although the call is still active.
    m_Session.setGroup(true);
    EXPECT_EQ(texts(menu(Utils::EContactList).get()),
              list({"Call", "Call from Phone", "Video Call", "Chat", "Add Contact"}));

    m_Session.setCallActive(false);
    // From here on the contact is in the list, so Add Contact disappears; the calling actions are
    // back because the call has ended.
    m_Contacts->addToList(&m_Contact);
    m_Log.clear();
    EXPECT_EQ(texts(menu(Utils::EContactList).get()),
              list({"Call", "Call from Phone", "Video Call", "Chat"}));
    size_t emptyInfoLines = 0;
    // Counts info lines of the helper whose message is empty: they start with its path and end
    // right after ": ". rfind with position 0 tests for a prefix. Its result is checked before the
    // subtraction, so the text is known to be longer than two characters there.
    for (const auto& line : m_Log.lines()) {
        const std::string& text = line.message;
        if (line.level == Ovra::Test::LogCapture::info() &&
            text.rfind("ui/pc/Utils/actions_helper(", 0) == 0 &&
            text.compare(text.size() - 2, 2, ": ") == 0)
            ++emptyInfoLines;
    }
    EXPECT_EQ(emptyInfoLines, 1u);

    // Without a contacts manager the list test is skipped.
    m_Contacts.reset();
    // The contact was added to the list before, yet Add Contact is offered again, since there is
    // no list left to ask.
    EXPECT_EQ(texts(menu(Utils::EContactList).get()),
              list({"Call", "Call from Phone", "Video Call", "Chat", "Add Contact"}));
}

TEST_F(ActionsHelperTest, TheExtraActionAndTheGroupPosition) {
    QAction extra(QStringLiteral("Extra"), nullptr);
    // The order of the offered ids decides where the extra action goes. Here SetFavorite comes
    // before ViewProfile, and the extra entry lands between the two.
    offer({Action::Call, Action::SetFavorite, Action::ViewProfile});
    int position = -1;
    EXPECT_EQ(texts(menu(Utils::EContactList, &extra, &position).get()),
              list({"Call", "-", "Set as Favorite", "Extra", "View Profile"}));
    // The index of the separator that opens the second group: Call is entry 0, the separator entry
    // 1.
    EXPECT_EQ(position, 1);

    // With ViewProfile ahead of SetFavorite the extra entry goes in front of the separator, and
    // the position is not written. The 7 is there to show that it stays untouched.
    offer({Action::Call, Action::ViewProfile, Action::SetFavorite});
    position = 7;
    EXPECT_EQ(texts(menu(Utils::EContactList, &extra, &position).get()),
              list({"Call", "Extra", "-", "View Profile", "Set as Favorite"}));
    EXPECT_EQ(position, 7);

    offer({Action::Call, Action::Chat});
    // Nothing offered belongs to the second group, so the extra entry is appended at the end
    // behind a separator of its own.
    EXPECT_EQ(texts(menu(Utils::EContactList, &extra).get()), list({"Call", "Chat", "-", "Extra"}));
    offer({Action::Call}, &m_Session);
    // The popup for active communications ignores the extra action altogether.
    EXPECT_EQ(texts(menu(Utils::EActiveComms, &extra).get()), list({"Add Call"}));
}

TEST_F(ActionsHelperTest, CallingActionsGetOneEntryPerNumber) {
    ActionData call(Action::Call);
    // One sub-action per number, each carrying the property it dials. The submenu shows them in
    // this order.
    for (int type : {Properties::WorkNumberProperty, Properties::MobileNumberProperty,
                     Properties::PersonalNumberProperty})
        call.addSubAction(ActionData(Action::Call, type));
    m_Provider.setActionSource(&m_Contact);
    m_Contact.setActions({call});
    QList<int> chosen;
    // Records which number was chosen. The main action and its sub-actions share the id Call, so
    // the property type is what tells them apart.
    QObject::connect(&m_Provider, &Provider::actionTriggered,
                     [&chosen](ActionData& data, Corlen::Actions::Source&) {
                         chosen << data.getPropertyType();
                     });

    // Created without a parent, so the test owns the action.
    auto qaction = std::unique_ptr<QAction>(
        helper().createAction(*m_Provider.getAction(0), m_Provider, nullptr, Utils::EContactList));
    ASSERT_TRUE(qaction);
    // A QPointer turns null when the menu is deleted, which the check after the reset relies on.
    QPointer<QMenu> numbers = qaction->menu();
    ASSERT_TRUE(numbers);
    // Without a parent, the menu is not deleted as anyone's child; its removal has to be arranged
    // separately, and the end of this block checks that it is.
    EXPECT_EQ(numbers->parent(), nullptr);
    EXPECT_EQ(texts(numbers), list({"Work: 100", "Mobile: 200", "Personal: 300"}));
    // Every entry stores its index among the sub-actions: 0 for work, 1 for mobile, 2 for
    // personal.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(numbers->actions().at(i)->property("SUBMENU_ACTION"), QVariant(i));
    // Entry 1 must reach the provider as the mobile number, and exactly once.
    numbers->actions().at(1)->trigger();
    EXPECT_EQ(chosen, QList<int>{Properties::MobileNumberProperty});
    // Deleting the action schedules its menu for deletion, it does not delete it on the spot.
    qaction.reset();
    // Outside an event loop a deferred deletion waits to be delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(numbers.isNull());

    // During a call with the contact the action is still created, but without the menu of numbers.
    m_Session.setCallActive(true);
    m_Controller.addSession(&m_Session);
    qaction.reset(
        helper().createAction(*m_Provider.getAction(0), m_Provider, nullptr, Utils::EContactList));
    ASSERT_TRUE(qaction);
    EXPECT_EQ(qaction->menu(), nullptr);
}

TEST_F(ActionsHelperTest, SubmenuLabelsNameTheNumberKind) {
    m_Contact.setPropertyValue(Properties::ExtensionProperty, QStringLiteral("7"));
    m_Contact.setPropertyValue(Properties::ConferenceNumberProperty, QStringLiteral("8"));
    // A property type without a known label. The text then begins with the colon, and the hotkey
    // form has no letter to mark, so both forms are ": 9".
    m_Contact.setPropertyValue(99, QStringLiteral("9"));
    const struct {
        int type;
        const char* plain;
        const char* hotkey;
    } cases[] = {
        {Properties::WorkNumberProperty, "Work: 100", "&Work: 100"},
        {Properties::MobileNumberProperty, "Mobile: 200", "&Mobile: 200"},
        {Properties::PersonalNumberProperty, "Personal: 300", "&Personal: 300"},
        {Properties::ExtensionProperty, "Extension: 7", "&Extension: 7"},
        {Properties::ConferenceNumberProperty, "Conference: 8", "&Conference: 8"},
        {99, ": 9", ": 9"},
    };
    for (const auto& c : cases) {
        const ActionData sub(Action::Call, c.type);
        // The last argument asks for a hotkey, which puts an ampersand before the first letter of
        // the label; the number behind it stays the same.
        EXPECT_EQ(ActionsHelper::getTextForSubmenuAction(sub, &m_Contact, false),
                  QLatin1String(c.plain));
        EXPECT_EQ(ActionsHelper::getTextForSubmenuAction(sub, &m_Contact, true),
                  QLatin1String(c.hotkey));
    }
    // Without a contact there is no number to look up, so the label ends after the colon.
    EXPECT_EQ(ActionsHelper::getTextForSubmenuAction(ActionData(Action::Call, 11), nullptr, false),
              QStringLiteral("Work: "));
}

TEST_F(ActionsHelperTest, GroupsGetTheirEditRemoveAndMoveActions) {
    // The first two groups carry special ids. The favorites get no actions at all, and the group
    // with kMyContactsId can be edited and removed but not moved.
    IGroup favorites(IGroup::kFavoritesId, QStringLiteral("Favorites"), 0);
    IGroup all(IGroup::kMyContactsId, QStringLiteral("All"), 0);
    IGroup first(1, QStringLiteral("Team"), 10);
    IGroup middle(2, QStringLiteral("Friends"), 20);
    IGroup last(3, QStringLiteral("Family"), 30);
    // All groups are registered before any actions are asked for, because the offered moves depend
    // on a group's neighbours.
    for (IGroup* group : {&favorites, &all, &first, &middle, &last}) m_Contacts->addGroup(group);
    // Returns texts and not actions, because the owner passed to the helper ends with each call of
    // the lambda.
    const auto actionTexts = [this](const IGroup* group) {
        QObject owner;
        QStringList result;
        for (const QAction* action : helper().createGroupActions(group, &owner, true))
            result << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    };
    EXPECT_TRUE(actionTexts(&favorites).isEmpty());
    EXPECT_EQ(actionTexts(&all), list({"Edit All", "Remove All", "-"}));
    // Team offers no move upwards although two special groups were added before it, so those do
    // not count as neighbours. Family, the last one, offers no move downwards.
    EXPECT_EQ(actionTexts(&first), list({"Edit Team", "Remove Team", "-", "Move Down", "Move Last"}));
    EXPECT_EQ(actionTexts(&last),
              list({"Edit Family", "Remove Family", "-", "Move First", "Move Up"}));

    QObject owner;
    // A group with neighbours on both sides gets the full set: Edit, Remove, a separator and four
    // moves, 7 in all. With false as the last argument the texts leave out the group's name.
    const QList<QAction*> actions = helper().createGroupActions(&middle, &owner, false);
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Edit"));
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("Remove"));
    // Both commands carry the group's id, 2, as their data.
    EXPECT_EQ(actions.at(0)->data(), QVariant(2));
    EXPECT_EQ(actions.at(1)->data(), QVariant(2));
    // Edit asks for the group's new name, Remove for a confirmation naming it.
    actions.at(0)->trigger();
    actions.at(1)->trigger();
    QStringList opened;
    // Triggering returns at once and leaves the windows open, so they are looked up among the
    // top-level widgets. An input window is noted by its title, a message window by its data, here
    // the group's id.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* input = qobject_cast<Widgets::GroupNameInput*>(window))
            opened << input->windowTitle();
        else if (auto* box = qobject_cast<Dialogs::MessageWindow*>(window))
            opened << box->data().toString();
    }
    // The order of the top-level widgets is not defined. Sorting puts "2" before "Edit Group".
    opened.sort();
    EXPECT_EQ(opened, list({"2", "Edit Group"}));
    // The windows would otherwise outlive the test and be found by others. topLevelWidgets()
    // returns a list of its own, so deleting while walking through it does not disturb the loop.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<Widgets::GroupNameInput*>(window) ||
            qobject_cast<Dialogs::MessageWindow*>(window))
            delete window;
    QSignalSpy moves(&middle, &IGroup::moveRequested);
    // Entries 0 to 2 are Edit, Remove and the separator, so the moves are 3 to 6. Each only asks
    // the group to move and names the direction.
    for (int i = 3; i < 7; ++i) actions.at(i)->trigger();
    QStringList asked;
    for (const QList<QVariant>& move : moves) asked << move.at(0).toString();
    EXPECT_EQ(asked, list({"first", "up", "down", "last"}));
}

TEST_F(ActionsHelperTest, AGroupMenuAddsTheGroupActionsWhileTheListIsWritable) {
    IGroup group(2, QStringLiteral("Friends"), 20);
    IGroup other(3, QStringLiteral("Family"), 30);
    m_Contacts->addGroup(&group);
    m_Contacts->addGroup(&other);
    group.setActions(dataFor({Action::Chat}));
    // The provider now points at a group instead of a selection. Its own action comes first in the
    // menu, then the group commands behind a separator.
    m_Provider.setActionSource(&group);
    std::unique_ptr<QMenu> groupMenu(helper().groupMenuFromProvider(&m_Provider));
    // Friends is the first of two groups, so it can move down or last, but not up.
    EXPECT_EQ(texts(groupMenu.get()), list({"Chat", "-", "Edit Friends", "Remove Friends", "-",
                                             "Move Down", "Move Last"}));
    // A list that cannot be written to loses the group commands together with the separator before
    // them.
    m_Contacts->setReadOnly(true);
    groupMenu.reset(helper().groupMenuFromProvider(&m_Provider));
    EXPECT_EQ(texts(groupMenu.get()), list({"Chat"}));
}

TEST_F(ActionsHelperTest, TheMixedMenuAndSingleActions) {
    Corlen::Actions::MixedSourceComposite mixed(nullptr, &m_ContactSelection, &m_SessionSelection);
    // The ids go on the contact selection without any source being added; the mixed composite
    // passes them through to the provider.
    m_ContactSelection.setActions(
        dataFor({Action::AnswerCall, Action::Call, Action::CopyPhoneNumber, Action::ViewProfile}));
    m_Provider.setActionSource(&mixed);
    // Two contexts are combined here. The result keeps the offered order and has no separators,
    // and it includes CopyPhoneNumber, which the contact list popup alone leaves out.
    std::unique_ptr<QMenu> mixedMenu(helper().mixedMenuFromProvider(
        m_Provider, Utils::EActiveComms | Utils::EContactList));
    EXPECT_EQ(texts(mixedMenu.get()),
              list({"Answer Call", "Call", "Copy Phone Number", "View Profile"}));

    ActionData chat(Action::Chat);
    chat.setEnabled(false);
    ActionData call(Action::Call);
    // Gives the call a number to choose, so the missing menu checked below comes from
    // getCreateAction() and not from a lack of sub-actions.
    call.addSubAction(ActionData(Action::Call, Properties::WorkNumberProperty));
    m_Contact.setActions({call, chat});
    m_Provider.setActionSource(&m_Contact);
    QObject owner;
    // An action the provider does not offer gives nullptr, not an entry without effect.
    EXPECT_EQ(helper().getCreateAction(Action::Share, m_Provider, &owner, false), nullptr);
    // The flag selects the "Add" wording. The action belongs to the given owner and stays a plain
    // one that reports to the provider when triggered.
    QAction* single = helper().getCreateAction(Action::Call, m_Provider, &owner, true);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->parent(), &owner);
    EXPECT_EQ(single->text(), QStringLiteral("Add Call"));
    EXPECT_EQ(single->menu(), nullptr);
    QSignalSpy triggered(&m_Provider, &Provider::actionTriggered);
    single->trigger();
    EXPECT_EQ(triggered.count(), 1);
    // A disabled action is treated in two ways: asked for by id it comes back greyed out, while
    // createAction(), which serves the menus, returns nullptr for it.
    QAction* disabled = helper().getCreateAction(Action::Chat, m_Provider, &owner, false);
    ASSERT_NE(disabled, nullptr);
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_EQ(helper().createAction(*m_Provider.getActionById(Action::Chat), m_Provider, &owner,
                                    Utils::EContactList),
              nullptr);
}

}  // namespace
