/*
 * Chooses the text of menu entries and translates it. Static tables pair ids with English source
 * strings; MenuActionStore::setText reads the layout type and id of an entry, asks the getText
 * overload for that kind of id and writes the result to the entry. The texts of calling actions
 * also depend on what ActionsHelper::isRemove reports, on the parent of the store and on the
 * context. Because the tables keep untranslated strings, each lookup uses the language of the
 * moment, and event() runs setText again over m_MenuItems when the language changes.
 */
#include <QCoreApplication>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/controllers/communication_session.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/actions_helper.h"
#include "ui/pc/libqml/components/communications_window.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_texts")

namespace Utils {

using Corlen::Actions::Action;
using Menu::MenuItem;

namespace {

// The same name stands as a literal in each QT_TRANSLATE_NOOP3 below, because lupdate reads the
// source code and cannot follow a constant. The macro drops its scope when compiled, so only this
// constant reaches the lookup. If the two differ, no translation is found and the English text
// appears.
const char kContext[] = "Utils::MenuActionStore";

// One translatable string as QT_TRANSLATE_NOOP3 leaves it, a brace pair of source and comment.
// Both take part in the lookup: &Contacts is listed as a Window entry and as a menu title, and the
// different comments let translators give each its own wording. The pointers refer to string
// literals, so nothing has to be freed.
struct SourceText {
    const char* source;
    const char* comment;
};

// The id is a plain int because the tables take their ids from three enums. The compiler therefore
// accepts an id of the wrong enum, and equal numbers may mean different things in two tables. Each
// table must hold the ids of one enum and be searched only with ids of that enum.
struct TextRow {
    int id;
    SourceText text;
};

// The texts of the calling actions: what ends the active part, what adds a
// part to a communication, and the plain text.
struct CommunicationTexts {
    Action::Id id;
    // Used when ActionsHelper::isRemove answers yes for the id, before the parent or the context
    // is looked at.
    SourceText end;
    // Used when the store belongs to a communications window, except that in the voicemail context
    // only Chat gets it.
    SourceText add;
    // The fallback for a store with another parent or none, and for the actions other than Chat in
    // the voicemail context.
    SourceText plain;
};

// An ampersand makes the letter after it the keyboard mnemonic. Each action keeps one letter in
// its three texts, such as A in End C&all, Add C&all and C&all, so the key stays the same when the
// text changes. These ids are absent from kCoreActionTexts, whose rows have room for one text
// only.
const CommunicationTexts kCommunicationTexts[] = {
    {Action::Chat,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "End &Chat",
                        "In Communication/ and ../any_communication/ menus"),
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Add &Chat",
                        "In Communication/ and ../any_communication/ menus"),
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Chat", "In Contacts/ and Contact/ menus")},
    {Action::Call,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "End C&all",
                        "In Communication/ and ../any_communication/ menus"),
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Add C&all",
                        "In Communication/ and ../any_communication/ menus"),
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "C&all",
                        "In Contacts/, Contact/ and Voicemail/ menus")},
    {Action::CallFromPhone,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "End Call fro&m Phone",
                        "In Communication/ and ../any_communication/ menus"),
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Add Call fro&m Phone",
                        "In Communication/ and ../any_communication/ menus"),
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Call fro&m Phone",
                        "In Contacts/, Contact/ and Voicemail/ menus")},
    {Action::VideoCall,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Remove &Video",
                        "In Communication/ and ../any_communication/ menus"),
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Add &Video",
                        "In Communication/ and ../any_communication/ menus"),
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Video Call",
                        "In Contacts/, Contact/ and Voicemail/ menus")},
};

// Core actions with one text whatever the state. Opposites such as SetFavorite and RemoveFavorite
// have an id and a row each, instead of one row that switches its text. An Action id that is
// neither here nor in kCommunicationTexts counts as invalid in getText.
const TextRow kCoreActionTexts[] = {
    {Action::JoinRoom,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Join Room", "In Contacts/ and Contact/ menus")},
    {Action::Email,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Email", "In Contacts/ and Contact/ menus")},
    {Action::CopyPhoneNumber, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Copy Phone &Number",
                                                 "In ../Profile/ and Contact/ menus")},
    {Action::SetFavorite, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Set as &Favorite",
                                             "In ../Profile/ and Contact/ menus")},
    {Action::RemoveFavorite, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Remove from &Favorites",
                                                "In ../Profile/ and Contact/ menus")},
    {Action::ViewProfile,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&View Profile", "In ../Profile/ menu")},
    {Action::EditProfile,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Edit Profile", "In ../Profile/ menu")},
    {Action::Subscribe, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Subscribe",
                                           "In ../Profile/ and Contact/ menus")},
    {Action::Unsubscribe, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Unsubscribe",
                                             "In ../Profile/ and Contact/ menus")},
    {Action::DeleteContact, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Delete Contact",
                                               "In ../Profile/ and Contact/ menus")},
};

// The rows may stand in any order, since findRow compares ids one by one. The three Mark as Viewed
// rows repeat source and comment exactly and so share one translation; a changed comment in one of
// them would create a second entry for translators. Only EQuit and EShowAppWhenSharing contain %1,
// and getText fills it for these two ids by name, so a new row with a placeholder needs its id
// added there.
const TextRow kActionTexts[] = {
    {MenuBar::ActionId::EQuit,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Quit %1",
                        "In application_name/ menu on OSX platform, %1 is the application name")},
    {MenuBar::ActionId::ESignOut, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Sign Out",
                                                     "In File/ and application_name/ menus")},
    {MenuBar::ActionId::ESignIn, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Sign In",
                                                    "In File/ and application_name/ menus")},
    {MenuBar::ActionId::ECancelSignIn,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Cancel Sign In",
                        "In File/ and application_name/ menus")},
    {MenuBar::ActionId::ECut,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Cut", "In Edit/ menu")},
    {MenuBar::ActionId::ECopy,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "C&opy", "In Edit/ menu")},
    {MenuBar::ActionId::EPaste,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Paste", "In Edit/ menu")},
    {MenuBar::ActionId::ESelectAll,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Select All", "In Edit/ menu")},
    {MenuBar::ActionId::EDeleteContacts,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Delete Contacts", "In ../Profile/ menu")},
    {MenuBar::ActionId::EMuteMicrophone,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Mute", "In Calls/ menu")},
    {MenuBar::ActionId::EVolumeUp,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Volume &Up", "In Calls/ menu")},
    {MenuBar::ActionId::EVolumeDown,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Volume &Down", "In Calls/ menu")},
    {MenuBar::ActionId::EMinimize,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Minimize", "In Window/ menu on OSX platform")},
    {MenuBar::ActionId::EZoom,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Zoom", "In Window/ menu on OSX platform")},
    {MenuBar::ActionId::EClose,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Close",
                        "In File/ menu on Windows platform and Window/ menu on OSX platform")},
    {MenuBar::ActionId::EAlwaysOnTop,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Always &on Top", "In Window/ menu")},
    {MenuBar::ActionId::EShowMainWindow,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Main &Window", "In Window/ menu")},
    {MenuBar::ActionId::EShowHidePresence,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Show Availability Panel", "In Window/ menu")},
    {MenuBar::ActionId::EChangeProfilePhoto,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Change Profile Photo",
                        "In ../Profile Photo/ menu")},
    {MenuBar::ActionId::EClearProfilePhoto,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Clear &Profile Photo",
                        "In ../Profile Photo/ menu")},
    {MenuBar::ActionId::EOpenMyRoom,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "My &Room", "In Conversations/ menu")},
    {MenuBar::ActionId::EOpenContacts,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Contacts", "In Window/ menu")},
    {MenuBar::ActionId::EOpenEnterpriseDirectory,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Enterprise Directory", "In Window/ menu")},
    {MenuBar::ActionId::EMarkAllMessagesAsViewed,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Mark All Messages as &Viewed",
                        "In Window/ menu")},
    {MenuBar::ActionId::EShowDialpad,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Dialpad", "In Window/ menu")},
    {MenuBar::ActionId::EShowWebLinks,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Web Links", "In Window/ menu")},
    {MenuBar::ActionId::ETeamTelephony,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Team Telephony", "In Window/ menu")},
    {MenuBar::ActionId::EShowCalls,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Show Calls", "In ../History - Calls/ menu")},
    {MenuBar::ActionId::EMarkCallAsViewed,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Mark as Viewed",
         "In ../History - Calls/, ../History - Chats/ and ../History - Voicemail/  menus")},
    {MenuBar::ActionId::EShowChats,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Show Chats", "In ../History - Chats/ menu")},
    {MenuBar::ActionId::EMarkChatAsViewed,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Mark as Viewed",
         "In ../History - Calls/, ../History - Chats/ and ../History - Voicemail/  menus")},
    {MenuBar::ActionId::EShowVoiceMails,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Show Voicemail",
                        "In ../History - Voicemail/ menu")},
    {MenuBar::ActionId::EMarkVoiceMailAsViewed,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Mark as Viewed",
         "In ../History - Calls/, ../History - Chats/ and ../History - Voicemail/  menus")},
    {MenuBar::ActionId::ENewContact,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&New Contact", "In Contacts/ menu")},
    {MenuBar::ActionId::ENewGroup,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "New G&roup", "In Contacts/ menu")},
    {MenuBar::ActionId::ESearchContacts,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Search Contacts", "In Contacts/ menu")},
    {MenuBar::ActionId::ECopyMyRoomInvitation,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Copy My Room Invitation",
                        "In ../My Room Invitations/ menu")},
    {MenuBar::ActionId::EEmailMyRoomInvitation,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Email My Room Invitation",
                        "In ../My Room Invitations/ menu")},
    {MenuBar::ActionId::EShowInCallDialpad,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Show In-Call &Dialpad",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::EShowCommsWindow,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Show &Window", "In ../any_communication/ menu")},
    {MenuBar::ActionId::EHideCommsWindow,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Hide Window",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::EShowAllChatHistory,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Show All Chat History",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::ELockAudioConference,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Lock Audio Conference",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::EUnlockAudioConference,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Unlock Audio Conference",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::EDismissAllParticipants,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Dismiss All Participants",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::EMuteAllParticipants,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Mute All Participants",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::EUnmuteAllParticipants,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Unmute All Participants",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::EEditProfile,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Edit Profile", "In ../Contact/ menu")},
    {MenuBar::ActionId::ESaveProfile,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Save Profile", "In ../Contact/ menu")},
    {MenuBar::ActionId::ECancelEdit,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Cancel Edit", "In ../Contact/ menu")},
    {MenuBar::ActionId::EImportProfile,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Import Directory Information to Profile",
                        "In ../Contact/ menu")},
    {MenuBar::ActionId::EAddContact, QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Add Contact",
                                                        "In ../Contact/ and ../Profile/ menus")},
    {MenuBar::ActionId::ESendFile,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Send &File",
                        "In Communication/ and ../any_communication/ menus")},
    {MenuBar::ActionId::EStartShare,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Sta&rt Sharing", "In ../Sharing/ menu")},
    {MenuBar::ActionId::EPauseShare,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Pause Sharing", "In ../Sharing/ menu")},
    {MenuBar::ActionId::EResumeShare,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Resume Sharing", "In ../Sharing/ menu")},
    {MenuBar::ActionId::EStopShare,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&End Sharing", "In ../Sharing/ menu")},
    {MenuBar::ActionId::EShowAppWhenSharing,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Sh&ow %1 When Sharing",
                        "In ../Sharing/, %1 is the application name")},
    {MenuBar::ActionId::EAllowParticipantShare,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Allow Participant Share",
                        "In ../Sharing/ menu")},
    {MenuBar::ActionId::EMuteParticipant,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Mute Participant",
         "In Communication/any_participant/ and ../any_communication/any_participant/ menus")},
    {MenuBar::ActionId::EUnmuteParticipant,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Unmute Participant",
         "In Communication/any_participant/ and ../any_communication/any_participant/ menus")},
    {MenuBar::ActionId::EPrivateChat,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Private Chat",
         "In Communication/any_participant/ and ../any_communication/any_participant/ menus")},
    {MenuBar::ActionId::EDismissParticipant,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Dismiss Participant",
         "In Communication/any_participant/ and ../any_communication/any_participant/ menus")},
    {MenuBar::ActionId::EPromoteToModerator,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Promote to Moderator",
         "In Communication/any_participant/ and ../any_communication/any_participant/ menus")},
    {MenuBar::ActionId::EDemoteFromModerator,
     QT_TRANSLATE_NOOP3(
         "Utils::MenuActionStore", "Demote from Moderator",
         "In Communication/any_participant/ and ../any_communication/any_participant/ menus")},
};

// Titles of menus and submenus. For the top-level menus the comment tells translators that the
// string is a title; for submenus it names the menus that hold it. EDefaultCallType and
// EAvailability need no row, because getText returns before it searches for them.
const TextRow kMenuTexts[] = {
    {MenuBar::MenuId::EFileOrAppName,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&File", "File menu title")},
    {MenuBar::MenuId::EEdit,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Edit", "Edit menu title")},
    {MenuBar::MenuId::EContacts,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Contacts", "Contacts menu title")},
    {MenuBar::MenuId::ECalls,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "C&alls", "Calls menu title")},
    {MenuBar::MenuId::EConversations,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "C&onversations", "Conversations menu title")},
    {MenuBar::MenuId::EWindow,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Window", "Window menu title")},
    {MenuBar::MenuId::EHelp,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Help", "Help menu title")},
    {MenuBar::MenuId::ECommunication,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Communication", "Communication menu title")},
    {MenuBar::MenuId::EContact,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Contact", "Contact menu title")},
    {MenuBar::MenuId::EGroups,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Groups", "In Contacts/ menu")},
    {MenuBar::MenuId::EExecutiveAssistant,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Executive Assistant", "In Calls/ menu")},
    {MenuBar::MenuId::EVoiceMail,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Voicemail", "In Calls/ menu")},
    {MenuBar::MenuId::ESharing,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Sharing",
                        "In Conversations/any_communication/ and Communication/ menus")},
    {MenuBar::MenuId::ETransferTo,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Transfer To",
                        "In Conversations/any_communication/ and Communication/ menus")},
    {MenuBar::MenuId::EConferenceWith,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Co&nference With",
                        "In Conversations/any_communication/ and Communication/ menus")},
    {MenuBar::MenuId::EShowOrMarkCalls,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&History - Calls", "In Window/ menu")},
    {MenuBar::MenuId::EShowOrMarkChats,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "History - Chats", "In Window/ menu")},
    {MenuBar::MenuId::EShowOrMarkVoiceMails,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "History - Voicemail", "In Window/ menu")},
    {MenuBar::MenuId::EProfile,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Pr&ofile",
                        "In Contacts/, Communication/any_participant/, "
                        "Conversations/any_communication/any_participant/ and Contact/ menus")},
    {MenuBar::MenuId::EAddToGroup,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Add to Group", "In .../Profile/ menu")},
    {MenuBar::MenuId::ERemoveFromGroup,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Remove from Group", "In .../Profile/ menu")},
    {MenuBar::MenuId::ECallSecurity,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Call Sec&urity",
                        "In ../any_communication/ and Communication/ menus")},
    {MenuBar::MenuId::ECallRecording,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "Call &Recording",
                        "In ../any_communication/ and Communication/ menus")},
    {MenuBar::MenuId::EInviteToMyRoom,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&My Room Invitations",
                        "In Conversations/ menus")},
    {MenuBar::MenuId::EProfilePhoto,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Profile Photo", "In Window/ menus")},
    {MenuBar::MenuId::ERetrieveParkedCall,
     QT_TRANSLATE_NOOP3("Utils::MenuActionStore", "&Retrieve Parked Call", "In Calls/ menus")},
};

// Translates at the time of the call and not when the tables are built, because translators can be
// installed or exchanged while the program runs. QCoreApplication::translate returns the source
// text when it finds no translation, so an untranslated row shows in English and is not mistaken
// for an unknown id.
QString translated(const SourceText& text) {
    return QCoreApplication::translate(kContext, text.source, text.comment);
}

// Takes the array by reference so that its length N is deduced. A table can grow without a
// separate count to keep in step, and passing a bare pointer does not compile.
template <typename Row, size_t N>
const Row* findRow(const Row (&rows)[N], int id) {
    // The first match wins, so a second row with the same id would never be reached.
    for (const Row& row : rows)
        if (row.id == id) return &row;
    // Null means that the table has no such id, and callers test for it before they read the text.
    // A pointer to a found row refers to a static table and stays valid while the program runs.
    return nullptr;
}

// Reports an id that was found in no table. It takes the name instead of the number, because only
// the caller knows which enum the number belongs to. The callers return an empty string
// afterwards, so if execution continues past the check, setText leaves the entry with the text it
// had.
void logInvalidId(const QString& name) {
    OVRA_ERROR << "invalid id: " << name;
    OVRA_CHECK(false);
}

}  // namespace

// Expects the layout type and id of the entry, and for core actions its context, to be set
// beforehand, because the text is derived from them. It can run many times for one entry, since
// event() calls it again after a change of language.
void MenuActionStore::setText(MenuItem* menuItem) {
    OVRA_ASSERT_RETURN(menuItem);
    // The number has a meaning only together with the layout type: it may be an Action::Id, an
    // ActionId or a MenuId. Each case casts it to the enum of its type, and the cast selects the
    // getText overload and with it the table to search.
    const int id = menuItem->getLayoutItemId();
    QString text;
    switch (menuItem->getLayoutItemType()) {
        case MenuBar::ItemType::ECorlenAction:
            // Only core actions pass on the context, because the same calling action can need a
            // different text in the voicemail context.
            text = getText(Action::Id(id), menuItem->getContext());
            break;
        case MenuBar::ItemType::EMenuBarAction:
            text = getText(MenuBar::ActionId::Value(id));
            break;
        case MenuBar::ItemType::EMenu:
            text = getText(MenuBar::MenuId::Value(id));
            break;
        case MenuBar::ItemType::EProviderAction:
        case MenuBar::ItemType::ECommsWindowAction:
        case MenuBar::ItemType::EText:
            // Their texts come from their actions, a section or QML.
            return;
        default:
            // Reached by a type that the switch does not name. A new ItemType needs a case above,
            // either with a source for its text or among those that return at once.
            OVRA_CHECK(false);
            return;
    }
    // An empty text never blanks what another component set.
    if (!text.isEmpty()) menuItem->setText(text);
}

// Tries the end text, then the add text, then the plain one, and for ids outside the calling
// actions the single text of kCoreActionTexts. The result is a snapshot: nothing here watches the
// provider, so the text must be asked for again when its state changes.
QString MenuActionStore::getText(Action::Id id, MenuBar::Context::Value context) const {
    for (const CommunicationTexts& row : kCommunicationTexts) {
        if (row.id != id) continue;
        // Comes first because an active part must offer its end inside a communications window
        // too. For VideoCall this gives Remove &Video where the next test could have chosen Add
        // &Video.
        if (ActionsHelper::isRemove(id, m_ActionsProvider)) return translated(row.end);
        // qobject_cast yields null for a parent of another class and for no parent, and both lead
        // to the plain text. In a communications window, Call with EVoiceMailCommsActions fails
        // both halves of the second condition and gets C&all, while Chat in that context passes by
        // its id and gets Add &Chat. Call in another context gets Add C&all.
        const bool addsToCommunication =
            qobject_cast<const QML::CommunicationsWindow*>(parent()) &&
            (id == Action::Chat || context != MenuBar::Context::EVoiceMailCommsActions);
        return translated(addsToCommunication ? row.add : row.plain);
    }
    // Only ids outside the calling actions get here, because a matching row in the loop returns in
    // each of its branches.
    if (const TextRow* row = findRow(kCoreActionTexts, id)) return translated(row->text);
    logInvalidId(Action::enumToString(id));
    return QString();
}

// Looks the id up in kActionTexts, apart from ids that are named elsewhere. Those return an empty
// string without a report, which setText takes as leave the text alone.
QString MenuActionStore::getText(MenuBar::ActionId::Value id) const {
    // These ids have no row, so without the early return findRow would give null and logInvalidId
    // would report entries that are in order. Another id that gets its text elsewhere belongs in
    // this switch as well.
    switch (id) {
        case MenuBar::ActionId::EStopParticipantShare:
        case MenuBar::ActionId::ETransferToExecutive:
            // Named by the window's QML and by the binding.
            return QString();
        default:
            break;
    }
    const TextRow* row = findRow(kActionTexts, id);
    if (!row) {
        // Unlike the empty result above, this one stands for an id that someone added without a
        // text, so it is reported.
        logInvalidId(MenuBar::ActionId::enumToString(id));
        return QString();
    }
    const QString text = translated(row->text);
    // arg() runs after the translation, so translators can place %1 where their language needs it.
    // With the application name Demo, Quit %1 becomes Quit Demo. The other ids skip arg(), which
    // prints a warning for a text without a placeholder.
    if (id == MenuBar::ActionId::EQuit || id == MenuBar::ActionId::EShowAppWhenSharing)
        return text.arg(QCoreApplication::applicationName());
    return text;
}

// Works like the overload for menu bar actions, but returns the translation as it is, since no row
// of kMenuTexts contains %1. EFileOrAppName gets &File here on every platform.
QString MenuActionStore::getText(MenuBar::MenuId::Value id) const {
    // Both ids return before the search for the same reason as above: they have no row, and an
    // empty text is the expected answer for them.
    switch (id) {
        case MenuBar::MenuId::EDefaultCallType:
        case MenuBar::MenuId::EAvailability:
            // Their entries come from the dialing service and presence menus.
            return QString();
        default:
            break;
    }
    const TextRow* row = findRow(kMenuTexts, id);
    if (!row) {
        logInvalidId(MenuBar::MenuId::enumToString(id));
        return QString();
    }
    return translated(row->text);
}

// Gives the existing entries new texts when the language changes, so no menu has to be rebuilt for
// it.
bool MenuActionStore::event(QEvent* event) {
    // Refreshes only the entries in m_MenuItems. setText works each text out again from the layout
    // data, so a text that another component gave to an entry with a row in the tables is
    // replaced, while the types that setText skips keep theirs.
    if (event->type() == QEvent::LanguageChange)
        for (MenuItem* entry : qAsConst(m_MenuItems)) setText(entry);
    // Must run for every event, the language change included, because QObject handles timers,
    // queued slot calls and deferred deletion there.
    return QObject::event(event);
}

}  // namespace Utils
