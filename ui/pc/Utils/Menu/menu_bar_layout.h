#pragma once

#include <QObject>
#include <QString>

namespace Utils {
namespace MenuBar {

// The identifiers of the menu system: windows (bit flags), layouts, item
// kinds, menus, menu-bar actions, dynamic sections and text slots. The six
// shared-numbering enumerations run without a gap from 34 to 171, so a bare
// integer tells its kind. Each holder is never instantiated.

class WindowContext : public QObject {
    Q_OBJECT
public:
    enum Value {
        ENoContext = 0,
        EMainWindow = 2,
        ECommsWindow = 4,
        EContactCard = 8,
        ELoginWindow = 16,
        EAllContexts = -1,
    };
    Q_ENUM(Value)
    // "Utils::MenuBar::WindowContext::Value(<key>)", the number for a value without a key.
    static QString enumToString(Value value);
};

class Context : public QObject {
    Q_OBJECT
public:
    enum Value {
        EMainWindow = 34,
        ECommsWindow = 35,
        EContactCard = 36,
        EContactCardAdd = 37,
        ELoginWindow = 38,
        ESelectedContactsActions = 39,
        EContactsCommsActions = 40,
        EContactsEditActions = 41,
        ECommsActions = 42,
        EVoiceMailCommsActions = 43,
        ECommsContactActions = 44,
        EInvalid = 45,
    };
    Q_ENUM(Value)
    // "Utils::MenuBar::Context::Value(<key>)", the number for a value without a key.
    static QString enumToString(Value value);
};

class ItemType : public QObject {
    Q_OBJECT
public:
    enum Value {
        ECorlenAction = 46,
        EProviderAction = 47,
        EMenuBarAction = 48,
        ECommsWindowAction = 49,
        EActionGroup = 50,
        EMenu = 51,
        ELayout = 52,
        EText = 53,
        ESeparator = 54,
        EInvalid = 55,
    };
    Q_ENUM(Value)
    // "Utils::MenuBar::ItemType::Value(<key>)", the number for a value without a key.
    static QString enumToString(Value value);
};

class MenuId : public QObject {
    Q_OBJECT
public:
    enum Value {
        EFileOrAppName = 56,
        EEdit = 57,
        EContacts = 58,
        ECalls = 59,
        EConversations = 60,
        EWindow = 61,
        EHelp = 62,
        ECommunication = 63,
        EContact = 64,
        EGroups = 65,
        EExecutiveAssistant = 66,
        EVoiceMail = 67,
        ESharing = 68,
        ETransferTo = 69,
        EConferenceWith = 70,
        EShowOrMarkCalls = 71,
        EShowOrMarkChats = 72,
        EShowOrMarkVoiceMails = 73,
        EProfile = 74,
        EAddToGroup = 75,
        ERemoveFromGroup = 76,
        ECallSecurity = 77,
        ECallRecording = 78,
        EInviteToMyRoom = 79,
        EProfilePhoto = 80,
        ECommsParticipant = 81,
        EDefaultCallType = 82,
        ERetrieveParkedCall = 83,
        EAvailability = 84,
        EInvalid = 85,
    };
    Q_ENUM(Value)
    // "Utils::MenuBar::MenuId::Value(<key>)", the number for a value without a key.
    static QString enumToString(Value value);
};

class ActionId : public QObject {
    Q_OBJECT
public:
    enum Value {
        EQuit = 86,
        ESignOut = 87,
        ESignIn = 88,
        ECancelSignIn = 89,
        ECut = 90,
        ECopy = 91,
        EPaste = 92,
        ESelectAll = 93,
        EDeleteContacts = 94,
        EMuteMicrophone = 95,
        EVolumeUp = 96,
        EVolumeDown = 97,
        EMinimize = 98,
        EZoom = 99,
        EClose = 100,
        EAlwaysOnTop = 101,
        EShowMainWindow = 102,
        EShowHidePresence = 103,
        EChangeProfilePhoto = 104,
        EClearProfilePhoto = 105,
        EOpenMyRoom = 106,
        EOpenContacts = 107,
        EOpenEnterpriseDirectory = 108,
        EMarkAllMessagesAsViewed = 109,
        EShowDialpad = 110,
        EShowWebLinks = 111,
        ETeamTelephony = 112,
        EShowCalls = 113,
        EMarkCallAsViewed = 114,
        EShowChats = 115,
        EMarkChatAsViewed = 116,
        EShowVoiceMails = 117,
        EMarkVoiceMailAsViewed = 118,
        ENewContact = 119,
        ENewGroup = 120,
        ESearchContacts = 121,
        ECopyMyRoomInvitation = 122,
        EEmailMyRoomInvitation = 123,
        EShowInCallDialpad = 124,
        EShowCommsWindow = 125,
        EHideCommsWindow = 126,
        EShowAllChatHistory = 127,
        ELockAudioConference = 128,
        EUnlockAudioConference = 129,
        EDismissAllParticipants = 130,
        EMuteAllParticipants = 131,
        EUnmuteAllParticipants = 132,
        EEditProfile = 133,
        ESaveProfile = 134,
        ECancelEdit = 135,
        EImportProfile = 136,
        EAddContact = 137,
        ESendFile = 138,
        EStartShare = 139,
        EPauseShare = 140,
        EResumeShare = 141,
        EStopShare = 142,
        EStopParticipantShare = 143,
        EShowAppWhenSharing = 144,
        EAllowParticipantShare = 145,
        ETransferToExecutive = 146,
        EMuteParticipant = 147,
        EUnmuteParticipant = 148,
        EPrivateChat = 149,
        EDismissParticipant = 150,
        EPromoteToModerator = 151,
        EDemoteFromModerator = 152,
        EInvalid = 153,
    };
    Q_ENUM(Value)
    // "Utils::MenuBar::ActionId::Value(<key>)", the number for a value without a key.
    static QString enumToString(Value value);
};

class ActionGroupId : public QObject {
    Q_OBJECT
public:
    enum Value {
        EGroups = 154,
        ECallSettings = 155,
        ECallPullAndPark = 156,
        ECallAsExecutiveAssistant = 157,
        EVoiceMailCommsActions = 158,
        ECallSecurityLevels = 159,
        EContactListStyle = 160,
        ECurrentCommunications = 161,
        ETransferToExecutive = 162,
        ETransferToCommunications = 163,
        EConferenceWithCommunications = 164,
        ECommsParticipants = 165,
        EInvalid = 166,
    };
    Q_ENUM(Value)
    // "Utils::MenuBar::ActionGroupId::Value(<key>)", the number for a value without a key.
    static QString enumToString(Value value);
};

class TextId : public QObject {
    Q_OBJECT
public:
    enum Value {
        ESelectedContactName = 167,
        EActiveCommunications = 168,
        EParticipants = 169,
        ECallAs = 170,
        EInvalid = 171,
    };
    Q_ENUM(Value)
    // "Utils::MenuBar::TextId::Value(<key>)", the number for a value without a key.
    static QString enumToString(Value value);
};

}  // namespace MenuBar
}  // namespace Utils
