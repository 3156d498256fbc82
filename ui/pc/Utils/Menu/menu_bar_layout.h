#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <climits>

#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"

namespace Utils {
namespace MenuBar {

// The menu system's identifiers. Six of them share one numbering from 34 to
// 171, so a bare id tells its kind; WindowContext is a set of bits.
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
    static QString enumToString(Value value);
};

class Context : public QObject {
    Q_OBJECT
public:
    enum Value {
        EMainWindow = 34,
        ECommsWindow,
        EContactCard,
        EContactCardAdd,
        ELoginWindow,
        ESelectedContactsActions,
        EContactsCommsActions,
        EContactsEditActions,
        ECommsActions,
        EVoiceMailCommsActions,
        ECommsContactActions,
        EInvalid,
    };
    Q_ENUM(Value)
    static QString enumToString(Value value);
    static bool isValid(int value);
};

class ItemType : public QObject {
    Q_OBJECT
public:
    // Fixed to int: a foreign number read from outside must stay a value.
    enum Value : int {
        ECorlenAction = 46,
        EProviderAction,
        EMenuBarAction,
        ECommsWindowAction,
        EActionGroup,
        EMenu,
        ELayout,
        EText,
        ESeparator,
        EInvalid,
    };
    Q_ENUM(Value)
    static QString enumToString(Value value);
    static bool isValid(int value);
};

class MenuId : public QObject {
    Q_OBJECT
public:
    enum Value {
        EFileOrAppName = 56,
        EEdit,
        EContacts,
        ECalls,
        EConversations,
        EWindow,
        EHelp,
        ECommunication,
        EContact,
        EGroups,
        EExecutiveAssistant,
        EVoiceMail,
        ESharing,
        ETransferTo,
        EConferenceWith,
        EShowOrMarkCalls,
        EShowOrMarkChats,
        EShowOrMarkVoiceMails,
        EProfile,
        EAddToGroup,
        ERemoveFromGroup,
        ECallSecurity,
        ECallRecording,
        EInviteToMyRoom,
        EProfilePhoto,
        ECommsParticipant,
        EDefaultCallType,
        ERetrieveParkedCall,
        EAvailability,
        EInvalid,
    };
    Q_ENUM(Value)
    static QString enumToString(Value value);
    static bool isValid(int value);
};

class ActionId : public QObject {
    Q_OBJECT
public:
    enum Value {
        EQuit = 86,
        ESignOut,
        ESignIn,
        ECancelSignIn,
        ECut,
        ECopy,
        EPaste,
        ESelectAll,
        EDeleteContacts,
        EMuteMicrophone,
        EVolumeUp,
        EVolumeDown,
        EMinimize,
        EZoom,
        EClose,
        EAlwaysOnTop,
        EShowMainWindow,
        EShowHidePresence,
        EChangeProfilePhoto,
        EClearProfilePhoto,
        EOpenMyRoom,
        EOpenContacts,
        EOpenEnterpriseDirectory,
        EMarkAllMessagesAsViewed,
        EShowDialpad,
        EShowWebLinks,
        ETeamTelephony,
        EShowCalls,
        EMarkCallAsViewed,
        EShowChats,
        EMarkChatAsViewed,
        EShowVoiceMails,
        EMarkVoiceMailAsViewed,
        ENewContact,
        ENewGroup,
        ESearchContacts,
        ECopyMyRoomInvitation,
        EEmailMyRoomInvitation,
        EShowInCallDialpad,
        EShowCommsWindow,
        EHideCommsWindow,
        EShowAllChatHistory,
        ELockAudioConference,
        EUnlockAudioConference,
        EDismissAllParticipants,
        EMuteAllParticipants,
        EUnmuteAllParticipants,
        EEditProfile,
        ESaveProfile,
        ECancelEdit,
        EImportProfile,
        EAddContact,
        ESendFile,
        EStartShare,
        EPauseShare,
        EResumeShare,
        EStopShare,
        EStopParticipantShare,
        EShowAppWhenSharing,
        EAllowParticipantShare,
        ETransferToExecutive,
        EMuteParticipant,
        EUnmuteParticipant,
        EPrivateChat,
        EDismissParticipant,
        EPromoteToModerator,
        EDemoteFromModerator,
        EInvalid,
    };
    Q_ENUM(Value)
    static QString enumToString(Value value);
    static bool isValid(int value);
};

class ActionGroupId : public QObject {
    Q_OBJECT
public:
    enum Value {
        EGroups = 154,
        ECallSettings,
        ECallPullAndPark,
        ECallAsExecutiveAssistant,
        EVoiceMailCommsActions,
        ECallSecurityLevels,
        EContactListStyle,
        ECurrentCommunications,
        ETransferToExecutive,
        ETransferToCommunications,
        EConferenceWithCommunications,
        ECommsParticipants,
        EInvalid,
    };
    Q_ENUM(Value)
    static QString enumToString(Value value);
    static bool isValid(int value);
};

class TextId : public QObject {
    Q_OBJECT
public:
    enum Value {
        ESelectedContactName = 167,
        EActiveCommunications,
        EParticipants,
        ECallAs,
        EInvalid,
    };
    Q_ENUM(Value)
    static QString enumToString(Value value);
    static bool isValid(int value);
};

}  // namespace MenuBar

// What a window's menu bar holds, or a group of entries that another layout
// or a dynamic section splices in: a tree built in code from a window and a
// context. Items and layouts are values; sub-item lists are shared between
// copies until one of them changes.
class MenuBarLayout {
public:
    class Item {
    public:
        static constexpr int kNoId = INT_MIN;

        Item(MenuBar::WindowContext::Value window, MenuBar::ItemType::Value type, int id = kNoId,
             KeyboardShortcuts::Shortcut shortcut = KeyboardShortcuts::sNone,
             MenuBar::WindowContext::Value visibility = MenuBar::WindowContext::EAllContexts,
             MenuBar::Context::Value context = MenuBar::Context::EInvalid);

        void addSubItem(const Item& item) { m_SubItems.append(item); }
        MenuBar::ItemType::Value getType() const { return m_Type; }
        int getId() const { return m_Id; }
        const QList<Item>& getSubItems() const { return m_SubItems; }
        QList<Item>& getSubItems() { return m_SubItems; }
        KeyboardShortcuts::Shortcut getShortcut() const { return m_Shortcut; }
        MenuBar::WindowContext::Value getWindowContext() const { return m_WindowContext; }
        MenuBar::WindowContext::Value getVisibilityContext() const { return m_VisibilityContext; }
        MenuBar::Context::Value getContext() const { return m_Context; }

    private:
        MenuBar::ItemType::Value m_Type;
        int m_Id;
        QList<Item> m_SubItems;
        KeyboardShortcuts::Shortcut m_Shortcut;
        MenuBar::WindowContext::Value m_WindowContext;
        MenuBar::WindowContext::Value m_VisibilityContext;
        MenuBar::Context::Value m_Context;
    };

    // EInvalid as context: the window's own (getContext()).
    MenuBarLayout(MenuBar::WindowContext::Value window, MenuBar::Context::Value context);
    // A layout of one menu, filled for the window's own context.
    MenuBarLayout(MenuBar::WindowContext::Value window, MenuBar::MenuId::Value menu,
                  MenuBar::Context::Value context);

    // The window's own context: main, login or communication window; any
    // other window has none (EInvalid, logged).
    MenuBar::Context::Value getContext() const;
    MenuBar::WindowContext::Value getWindowContext() const { return m_WindowContext; }
    const QList<Item>& getSubItems() const { return m_Items; }
    QList<Item>& getSubItems() { return m_Items; }
    void addSubItem(const Item& item) { m_Items.append(item); }

    // The action entries of the tree, flattened depth first; true keeps
    // empty menus and drops labels. Spliced layouts are not expanded.
    QList<Item> getDynamicItems(bool keepEmptyMenus) const;
    // How many items of that kind and id the tree holds, spliced layouts not
    // looked into.
    int countItems(MenuBar::ItemType::Value type, int id) const;
    // The window's sign-in entries (login window) or Sign Out (any other).
    void addSignInOutItems(Item& menu) const;

    static QList<Item> getDynamicItems(const QList<Item>& items, bool keepEmptyMenus);
    static int countItems(const QList<Item>& items, MenuBar::ItemType::Value type, int id);

private:
    void createLayout(MenuBar::Context::Value context);
    Item createSubItems(Item parent, MenuBar::Context::Value context) const;
    void addItemContextEntries(QList<Item>& to, MenuBar::Context::Value context) const;

    MenuBar::WindowContext::Value m_WindowContext;
    QList<Item> m_Items;
};

}  // namespace Utils
