#include "ui/pc/Utils/Menu/menu_bar_layout.h"

#include <QMetaEnum>

#include "ovra/core/assert.h"
#include "platform/corlen/actions/source.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_bar_layout")

namespace Utils {
namespace MenuBar {

namespace {

QMetaEnum valueEnum(const QMetaObject& meta) {
    return meta.enumerator(meta.indexOfEnumerator("Value"));
}

// "<class>::Value(<key>)", the number in place of a missing key.
QString describe(const QMetaObject& meta, int value, bool asUnsigned) {
    static const QString pattern = QStringLiteral("%1::%2(%3)");
    const QMetaEnum values = valueEnum(meta);
    const char* key = values.valueToKey(value);
    const QString shown = key ? QString::fromLatin1(key)
                              : asUnsigned ? QString::number(static_cast<quint32>(value))
                                           : QString::number(value);
    return pattern.arg(QString::fromLatin1(values.scope()), QString::fromLatin1(values.name()),
                       shown);
}

bool known(const QMetaObject& meta, int value) { return valueEnum(meta).valueToKey(value); }

}  // namespace

QString WindowContext::enumToString(Value value) {
    return describe(staticMetaObject, value, true);
}

#define POND_MENU_ID_FUNCTIONS(Class)                                                \
    QString Class::enumToString(Value value) {                                       \
        return describe(staticMetaObject, value, false);                             \
    }                                                                                \
    bool Class::isValid(int value) { return known(staticMetaObject, value); }

POND_MENU_ID_FUNCTIONS(Context)
POND_MENU_ID_FUNCTIONS(ItemType)
POND_MENU_ID_FUNCTIONS(MenuId)
POND_MENU_ID_FUNCTIONS(ActionId)
POND_MENU_ID_FUNCTIONS(ActionGroupId)
POND_MENU_ID_FUNCTIONS(TextId)

#undef POND_MENU_ID_FUNCTIONS

}  // namespace MenuBar

using Corlen::Actions::Action;
using MenuBar::ActionGroupId;
using MenuBar::ActionId;
using MenuBar::Context;
using MenuBar::ItemType;
using MenuBar::MenuId;
using MenuBar::TextId;
using MenuBar::WindowContext;
using Shortcuts = KeyboardShortcuts;
using CommsAction = Actions::CommunicationsWindowMenuActions;

MenuBarLayout::Item::Item(WindowContext::Value window, ItemType::Value type, int id,
                          KeyboardShortcuts::Shortcut shortcut, WindowContext::Value visibility,
                          Context::Value context)
    : m_Type(type),
      m_Id(id),
      m_Shortcut(shortcut),
      m_WindowContext(window),
      m_VisibilityContext(visibility),
      m_Context(context) {}

namespace {

// Appends entries to a list, each with the layout's window context unless
// told otherwise.
class Entries {
public:
    Entries(QList<MenuBarLayout::Item>& items, WindowContext::Value window)
        : m_Items(items), m_Window(window) {}

    void add(ItemType::Value type, int id, Shortcuts::Shortcut shortcut = Shortcuts::sNone,
             WindowContext::Value visibility = WindowContext::EAllContexts,
             Context::Value context = Context::EInvalid) {
        m_Items.append(MenuBarLayout::Item(m_Window, type, id, shortcut, visibility, context));
    }
    void core(int action, Shortcuts::Shortcut shortcut = Shortcuts::sNone) {
        add(ItemType::ECorlenAction, action, shortcut);
    }
    void provider(Providers::MenuActionId action, Shortcuts::Shortcut shortcut = Shortcuts::sNone) {
        add(ItemType::EProviderAction, action, shortcut);
    }
    void menuBar(ActionId::Value action, Shortcuts::Shortcut shortcut = Shortcuts::sNone) {
        add(ItemType::EMenuBarAction, action, shortcut);
    }
    void comms(CommsAction::ActionType action) { add(ItemType::ECommsWindowAction, action); }
    void group(ActionGroupId::Value section) { add(ItemType::EActionGroup, section); }
    void layout(Context::Value context) { add(ItemType::ELayout, context); }
    void text(TextId::Value text) { add(ItemType::EText, text); }
    void separator() { add(ItemType::ESeparator, MenuBarLayout::Item::kNoId); }
    void append(const MenuBarLayout::Item& item) { m_Items.append(item); }
    MenuBarLayout::Item menu(MenuId::Value id) const {
        return MenuBarLayout::Item(m_Window, ItemType::EMenu, id);
    }

private:
    QList<MenuBarLayout::Item>& m_Items;
    WindowContext::Value m_Window;
};

bool isMenuBarContext(Context::Value context) {
    return context >= Context::EMainWindow && context <= Context::ELoginWindow;
}

bool isItemContext(Context::Value context) {
    return context >= Context::ESelectedContactsActions && context <= Context::ECommsContactActions;
}

QList<MenuId::Value> menuBarMenus(Context::Value context) {
    switch (context) {
        case Context::EMainWindow:
            return {MenuId::EFileOrAppName, MenuId::EEdit,   MenuId::EContacts, MenuId::ECalls,
                    MenuId::EConversations, MenuId::EWindow, MenuId::EHelp};
        case Context::ECommsWindow: return {MenuId::ECommunication};
        case Context::EContactCard:
        case Context::EContactCardAdd:
            return {MenuId::EFileOrAppName, MenuId::EEdit, MenuId::EContact, MenuId::EWindow,
                    MenuId::EHelp};
        case Context::ELoginWindow:
            return {MenuId::EFileOrAppName, MenuId::EEdit, MenuId::EWindow, MenuId::EHelp};
        default: return {};
    }
}

// The sub-menus whose entries are fixed; the others are filled when the
// menu is built.
bool hasFixedEntries(MenuId::Value menu) {
    switch (menu) {
        case MenuId::EAddToGroup:
        case MenuId::ERemoveFromGroup:
        case MenuId::EDefaultCallType:
        case MenuId::ERetrieveParkedCall:
        case MenuId::EAvailability: return false;
        default: return true;
    }
}

// The first seven entries of the selected-contacts actions.
void selectedContactEntries(Entries& add) {
    add.text(TextId::ESelectedContactName);
    add.core(Action::Chat, Shortcuts::sChat);
    add.core(Action::Call, Shortcuts::sCall);
    add.core(Action::CallFromPhone, Shortcuts::sTeqaCall);
    add.core(Action::VideoCall, Shortcuts::sVideoCall);
    add.core(Action::JoinRoom, Shortcuts::sJoinRoom);
    add.core(Action::Email, Shortcuts::sEmail);
}

// From copying a number to unsubscribing: the contact-editing entries both
// the Profile menu and the edit actions have.
void contactEditEntries(Entries& add) {
    add.core(Action::CopyPhoneNumber);
    add.separator();
    add.core(Action::SetFavorite, Shortcuts::sSetAsFavorite);
    add.core(Action::RemoveFavorite);
    add.append(add.menu(MenuId::EAddToGroup));
    add.append(add.menu(MenuId::ERemoveFromGroup));
    add.separator();
    add.core(Action::Subscribe);
    add.core(Action::Unsubscribe);
}

}  // namespace

MenuBarLayout::MenuBarLayout(WindowContext::Value window, Context::Value context)
    : m_WindowContext(window) {
    createLayout(context == Context::EInvalid ? getContext() : context);
}

MenuBarLayout::MenuBarLayout(WindowContext::Value window, MenuId::Value menu, Context::Value)
    : m_WindowContext(window) {
    m_Items.append(createSubItems(Item(window, ItemType::EMenu, menu), getContext()));
}

Context::Value MenuBarLayout::getContext() const {
    switch (m_WindowContext) {
        case WindowContext::EMainWindow: return Context::EMainWindow;
        case WindowContext::ELoginWindow: return Context::ELoginWindow;
        case WindowContext::ECommsWindow: return Context::ECommsWindow;
        default: break;
    }
    OVRA_ERROR << "invalid context: " << WindowContext::enumToString(m_WindowContext);
    OVRA_ASSERT_RETURN_VALUE(false, Context::EInvalid);
    // Not reached: the assertion returns, which not every build's flow
    // analysis sees.
    return Context::EInvalid;
}

void MenuBarLayout::createLayout(Context::Value context) {
    if (isMenuBarContext(context)) {
        for (MenuId::Value menu : menuBarMenus(context))
            m_Items.append(createSubItems(Item(m_WindowContext, ItemType::EMenu, menu), context));
        return;
    }
    if (!isItemContext(context)) OVRA_ASSERT_RETURN(false);
    addItemContextEntries(m_Items, context);
}

void MenuBarLayout::addItemContextEntries(QList<Item>& to, Context::Value context) const {
    Entries add(to, m_WindowContext);
    switch (context) {
        case Context::ESelectedContactsActions:
            selectedContactEntries(add);
            add.append(createSubItems(add.menu(MenuId::EProfile), context));
            break;
        case Context::EContactsCommsActions: selectedContactEntries(add); break;
        case Context::EContactsEditActions:
            contactEditEntries(add);
            add.core(Action::DeleteContact, Shortcuts::sDeleteContact);
            break;
        case Context::ECommsActions:
            add.core(Action::Chat, Shortcuts::sChat);
            add.core(Action::Call, Shortcuts::sCall);
            add.core(Action::CallFromPhone, Shortcuts::sTeqaCall);
            add.core(Action::VideoCall, Shortcuts::sVideoCall);
            break;
        case Context::EVoiceMailCommsActions:
            for (const auto& entry : {std::make_pair(Action::Call, Shortcuts::sCallVoiceMail),
                                      std::make_pair(Action::CallFromPhone, Shortcuts::sTeqaCallVoiceMail),
                                      std::make_pair(Action::VideoCall, Shortcuts::sVideoCallVoiceMail)})
                add.add(ItemType::ECorlenAction, entry.first, entry.second,
                        WindowContext::EAllContexts, Context::EVoiceMailCommsActions);
            break;
        case Context::ECommsContactActions:
            add.core(Action::JoinRoom, Shortcuts::sJoinRoom);
            add.core(Action::Email, Shortcuts::sEmail);
            add.append(createSubItems(add.menu(MenuId::EProfile), context));
            break;
        default: break;
    }
}

void MenuBarLayout::addSignInOutItems(Item& menu) const {
    Entries add(menu.getSubItems(), m_WindowContext);
    if (m_WindowContext == WindowContext::ELoginWindow) {
        add.menuBar(ActionId::ESignIn);
        add.menuBar(ActionId::ECancelSignIn);
    } else {
        add.menuBar(ActionId::ESignOut, Shortcuts::sSignOut);
    }
}

MenuBarLayout::Item MenuBarLayout::createSubItems(Item parent, Context::Value context) const {
    OVRA_ASSERT_RETURN_VALUE(parent.getType() == MenuBar::ItemType::EMenu, parent);
    const auto menu = static_cast<MenuId::Value>(parent.getId());
    Entries add(parent.getSubItems(), m_WindowContext);
    // A sub-menu with fixed entries is filled for the same context; the
    // others are appended empty.
    const auto subMenu = [&](MenuId::Value id) {
        const Item item = add.menu(id);
        add.append(hasFixedEntries(id) ? createSubItems(item, context) : item);
    };
    const bool login = m_WindowContext == WindowContext::ELoginWindow;
    const bool main = m_WindowContext == WindowContext::EMainWindow;

    switch (menu) {
        case MenuId::EFileOrAppName:
            add.provider(Providers::MenuAbout);
            add.separator();
            if (!login) add.provider(Providers::MenuUpdateEmergencyAddress);
            addSignInOutItems(parent);
            add.provider(Providers::MenuPreferences, Shortcuts::sPreferences);
            add.separator();
            add.menuBar(ActionId::EQuit, Shortcuts::sQuit);
            break;
        case MenuId::EEdit:
            add.menuBar(ActionId::ECut, Shortcuts::sCut);
            add.menuBar(ActionId::ECopy, Shortcuts::sCopy);
            add.menuBar(ActionId::EPaste, Shortcuts::sPaste);
            add.menuBar(ActionId::ESelectAll, Shortcuts::sSelectAll);
            break;
        case MenuId::EContacts:
            add.menuBar(ActionId::ENewContact, Shortcuts::sNewContact);
            add.menuBar(ActionId::ENewGroup, Shortcuts::sNewGroup);
            subMenu(MenuId::EGroups);
            add.separator();
            add.menuBar(ActionId::ESearchContacts);
            add.separator();
            add.group(ActionGroupId::EContactListStyle);
            add.separator();
            add.layout(Context::ESelectedContactsActions);
            break;
        case MenuId::ECalls:
            add.menuBar(ActionId::EMuteMicrophone, Shortcuts::sMute);
            add.menuBar(ActionId::EVolumeUp, Shortcuts::sVolumeUp);
            add.menuBar(ActionId::EVolumeDown, Shortcuts::sVolumeDown);
            add.separator();
            add.group(ActionGroupId::ECallSettings);
            add.separator();
            add.provider(Providers::MenuIncomingCalls);
            add.provider(Providers::MenuOutgoingCalls);
            subMenu(MenuId::EDefaultCallType);
            add.separator();
            subMenu(MenuId::ERetrieveParkedCall);
            add.group(ActionGroupId::ECallPullAndPark);
            add.separator();
            subMenu(MenuId::EExecutiveAssistant);
            add.separator();
            subMenu(MenuId::EVoiceMail);
            add.separator();
            add.provider(Providers::MenuTestCall);
            break;
        case MenuId::EConversations:
            add.menuBar(ActionId::EOpenMyRoom, Shortcuts::sMyRoom);
            subMenu(MenuId::EInviteToMyRoom);
            add.separator();
            add.text(TextId::EActiveCommunications);
            add.group(ActionGroupId::ECurrentCommunications);
            break;
        case MenuId::EWindow:
            add.menuBar(ActionId::EMinimize, Shortcuts::sMinimize);
            if (!login) {
                add.menuBar(ActionId::EZoom);
                add.menuBar(ActionId::EClose, Shortcuts::sCloseWindow);
            }
            if (main || m_WindowContext == WindowContext::ECommsWindow)
                add.menuBar(ActionId::EAlwaysOnTop, Shortcuts::sAlwaysOnTop);
            add.separator();
            if (!login) add.menuBar(ActionId::EShowMainWindow, Shortcuts::sShowMainWindow);
            add.separator();
            if (!main) break;
            add.menuBar(ActionId::EShowHidePresence);
            subMenu(MenuId::EAvailability);
            subMenu(MenuId::EProfilePhoto);
            add.separator();
            add.menuBar(ActionId::EOpenContacts, Shortcuts::sContacts);
            add.menuBar(ActionId::EOpenEnterpriseDirectory, Shortcuts::sEnterpriseDirectory);
            add.separator();
            subMenu(MenuId::EShowOrMarkCalls);
            subMenu(MenuId::EShowOrMarkChats);
            subMenu(MenuId::EShowOrMarkVoiceMails);
            add.menuBar(ActionId::EMarkAllMessagesAsViewed);
            add.separator();
            add.menuBar(ActionId::EShowDialpad, Shortcuts::sDialpad);
            add.menuBar(ActionId::EShowWebLinks, Shortcuts::sWebLinks);
            add.separator();
            add.menuBar(ActionId::ETeamTelephony);
            add.provider(Providers::MenuCallCenter);
            break;
        case MenuId::EHelp: add.provider(Providers::MenuHelp, Shortcuts::sHelp); break;
        case MenuId::ECommunication:
            add.comms(CommsAction::ActionHoldCall);
            subMenu(MenuId::ETransferTo);
            subMenu(MenuId::EConferenceWith);
            add.comms(CommsAction::ActionCallPark);
            subMenu(MenuId::ECallSecurity);
            subMenu(MenuId::ECallRecording);
            add.menuBar(ActionId::EShowInCallDialpad);
            add.separator();
            add.add(ItemType::EMenuBarAction, ActionId::EShowCommsWindow, Shortcuts::sNone,
                    WindowContext::EMainWindow);
            add.menuBar(ActionId::EHideCommsWindow);
            add.comms(CommsAction::ActionShowOwnVideo);
            add.menuBar(ActionId::EShowAllChatHistory);
            add.comms(CommsAction::ActionDeleteChatHistory);
            add.separator();
            add.menuBar(ActionId::ESendFile);
            subMenu(MenuId::ESharing);
            add.separator();
            add.layout(Context::ECommsActions);
            add.separator();
            add.layout(Context::ECommsContactActions);
            add.separator();
            add.menuBar(ActionId::ELockAudioConference);
            add.menuBar(ActionId::EUnlockAudioConference);
            add.menuBar(ActionId::EDismissAllParticipants);
            add.menuBar(ActionId::EMuteAllParticipants);
            add.menuBar(ActionId::EUnmuteAllParticipants);
            add.separator();
            add.text(TextId::EParticipants);
            add.group(ActionGroupId::ECommsParticipants);
            break;
        case MenuId::EContact:
            if (context == Context::EContactCard) {
                add.layout(Context::EContactsCommsActions);
                add.separator();
                add.menuBar(ActionId::EEditProfile);
                add.menuBar(ActionId::ESaveProfile, Shortcuts::sSaveProfile);
                add.menuBar(ActionId::ECancelEdit);
                add.menuBar(ActionId::EImportProfile);
            }
            add.layout(Context::EContactsEditActions);
            add.menuBar(ActionId::EAddContact);
            break;
        case MenuId::EGroups: add.group(ActionGroupId::EGroups); break;
        case MenuId::EExecutiveAssistant:
            add.text(TextId::ECallAs);
            add.group(ActionGroupId::ECallAsExecutiveAssistant);
            break;
        case MenuId::EVoiceMail:
            add.menuBar(ActionId::EShowVoiceMails);
            add.separator();
            add.group(ActionGroupId::EVoiceMailCommsActions);
            break;
        case MenuId::ESharing:
            add.menuBar(ActionId::EStartShare);
            add.menuBar(ActionId::EPauseShare);
            add.menuBar(ActionId::EResumeShare);
            add.menuBar(ActionId::EStopShare);
            add.menuBar(ActionId::EStopParticipantShare);
            add.separator();
            add.menuBar(ActionId::EShowAppWhenSharing);
            add.menuBar(ActionId::EAllowParticipantShare);
            break;
        case MenuId::ETransferTo:
            add.menuBar(ActionId::ETransferToExecutive);
            add.separator();
            add.group(ActionGroupId::ETransferToExecutive);
            add.separator();
            add.group(ActionGroupId::ETransferToCommunications);
            add.separator();
            add.comms(CommsAction::ActionTransferCallNew);
            break;
        case MenuId::EConferenceWith:
            add.group(ActionGroupId::EConferenceWithCommunications);
            add.separator();
            add.comms(CommsAction::ActionAddParticipantsNew);
            break;
        case MenuId::EShowOrMarkCalls:
            add.menuBar(ActionId::EShowCalls, Shortcuts::sHistoryCalls);
            add.menuBar(ActionId::EMarkCallAsViewed);
            break;
        case MenuId::EShowOrMarkChats:
            add.menuBar(ActionId::EShowChats, Shortcuts::sHistoryChats);
            add.menuBar(ActionId::EMarkChatAsViewed);
            break;
        case MenuId::EShowOrMarkVoiceMails:
            add.menuBar(ActionId::EShowVoiceMails, Shortcuts::sHistoryVoicemails);
            add.menuBar(ActionId::EMarkVoiceMailAsViewed);
            break;
        case MenuId::EProfile:
            add.core(Action::ViewProfile, Shortcuts::sViewProfile);
            add.core(Action::EditProfile);
            contactEditEntries(add);
            add.separator();
            add.menuBar(ActionId::EAddContact);
            add.core(Action::DeleteContact, Shortcuts::sDeleteContact);
            if (context == Context::ESelectedContactsActions)
                add.menuBar(ActionId::EDeleteContacts, Shortcuts::sDeleteContact);
            break;
        case MenuId::ECallSecurity: add.group(ActionGroupId::ECallSecurityLevels); break;
        case MenuId::ECallRecording:
            add.comms(CommsAction::ActionCallRecordStart);
            add.comms(CommsAction::ActionCallRecordStop);
            break;
        case MenuId::EInviteToMyRoom:
            add.menuBar(ActionId::ECopyMyRoomInvitation);
            add.menuBar(ActionId::EEmailMyRoomInvitation);
            add.provider(Providers::MenuCopyGuestJoinLink);
            add.separator();
            add.provider(Providers::MenuResetGuestJoinLink);
            break;
        case MenuId::EProfilePhoto:
            add.menuBar(ActionId::EChangeProfilePhoto);
            add.menuBar(ActionId::EClearProfilePhoto);
            break;
        case MenuId::ECommsParticipant:
            add.menuBar(ActionId::EMuteParticipant);
            add.menuBar(ActionId::EUnmuteParticipant);
            add.menuBar(ActionId::EPrivateChat);
            add.menuBar(ActionId::EDismissParticipant);
            add.menuBar(ActionId::EPromoteToModerator);
            add.menuBar(ActionId::EDemoteFromModerator);
            add.separator();
            subMenu(MenuId::EProfile);
            break;
        default:
            // Filled when the menu is built, EInvalid, or no menu at all.
            OVRA_ASSERT_RETURN_VALUE(false, parent);
    }
    return parent;
}

QList<MenuBarLayout::Item> MenuBarLayout::getDynamicItems(bool keepEmptyMenus) const {
    return getDynamicItems(m_Items, keepEmptyMenus);
}

int MenuBarLayout::countItems(ItemType::Value type, int id) const {
    return countItems(m_Items, type, id);
}

QList<MenuBarLayout::Item> MenuBarLayout::getDynamicItems(const QList<Item>& items,
                                                          bool keepEmptyMenus) {
    QList<Item> result;
    for (const Item& item : items) {
        switch (item.getType()) {
        case ItemType::ECorlenAction:
        case ItemType::EProviderAction:
        case ItemType::EMenuBarAction:
        case ItemType::ECommsWindowAction:
            result << item;
            break;
        case ItemType::EMenu:
            if (!item.getSubItems().isEmpty() || !keepEmptyMenus)
                result << getDynamicItems(item.getSubItems(), keepEmptyMenus);
            else
                result << item;
            break;
        case ItemType::EText:
            if (!keepEmptyMenus) result << item;
            break;
        default:
            break;
        }
    }
    return result;
}

int MenuBarLayout::countItems(const QList<Item>& items, ItemType::Value type, int id) {
    int count = 0;
    for (const Item& item : items) {
        if (item.getType() == type && item.getId() == id)
            ++count;
        else if (item.getType() == ItemType::EMenu)
            count += countItems(item.getSubItems(), type, id);
    }
    return count;
}

}  // namespace Utils
