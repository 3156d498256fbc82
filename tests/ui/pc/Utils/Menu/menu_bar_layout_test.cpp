// The menu system's identifiers, its keyboard shortcuts and the menu-bar
// layouts, against hand-written golden files of every layout.
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMetaEnum>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/source.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/Utils/Menu/menu_enum_names.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"

namespace {

using Utils::KeyboardShortcuts;
using Utils::MenuBarLayout;
using namespace Utils::MenuBar;
using Item = MenuBarLayout::Item;

using PondrelTest::keyOf;

// The id by its kind's own names.
QString idName(const Item& item) {
    const int id = item.getId();
    switch (item.getType()) {
        case ItemType::ECorlenAction: return keyOf(static_cast<Corlen::Actions::Action::Id>(id));
        case ItemType::EProviderAction: return QStringLiteral("provider:%1").arg(id);
        case ItemType::EMenuBarAction: return keyOf(static_cast<ActionId::Value>(id));
        case ItemType::ECommsWindowAction:
            return keyOf(static_cast<Utils::Actions::CommunicationsWindowMenuActions::ActionType>(id));
        case ItemType::EActionGroup: return keyOf(static_cast<ActionGroupId::Value>(id));
        case ItemType::EMenu: return keyOf(static_cast<MenuId::Value>(id));
        case ItemType::ELayout: return keyOf(static_cast<Context::Value>(id));
        case ItemType::EText: return keyOf(static_cast<TextId::Value>(id));
        default: return id == Item::kNoId ? QStringLiteral("-") : QString::number(id);
    }
}

void dump(const QList<Item>& items, int depth, QStringList* lines) {
    for (const Item& item : items) {
        lines->append(QString(depth * 2, QLatin1Char(' ')) +
                      QStringList{keyOf(item.getType()), idName(item), keyOf(item.getShortcut()),
                                  keyOf(item.getWindowContext()), keyOf(item.getVisibilityContext()),
                                  keyOf(item.getContext())}
                          .join(QLatin1Char(' ')));
        dump(item.getSubItems(), depth + 1, lines);
    }
}

QStringList dump(const MenuBarLayout& layout) {
    QStringList lines;
    dump(layout.getSubItems(), 0, &lines);
    return lines;
}

QStringList golden(const char* name) {
    QFile file(QStringLiteral(PONDREL_MENU_TEST_DATA "/%1.txt").arg(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

const Item* findMenu(const QList<Item>& items, MenuId::Value id) {
    for (const Item& item : items) {
        if (item.getType() == ItemType::EMenu && item.getId() == id) return &item;
        if (const Item* inner = findMenu(item.getSubItems(), id)) return inner;
    }
    return nullptr;
}

QStringList entryNames(const Item& menu) {
    QStringList names;
    for (const Item& item : menu.getSubItems()) names << idName(item);
    return names;
}

// ---- Identifiers

TEST(MenuIdentifiers, TheSharedNumberingKeepsItsLandmarks) {
    const struct {
        ActionId::Value id;
        int value;
    } landmarks[] = {
        {ActionId::EQuit, 86},          {ActionId::ECut, 90},
        {ActionId::EDeleteContacts, 94}, {ActionId::EMinimize, 98},
        {ActionId::EShowMainWindow, 102}, {ActionId::EOpenMyRoom, 106},
        {ActionId::EShowDialpad, 110},  {ActionId::EShowCalls, 113},
        {ActionId::ENewContact, 119},   {ActionId::EShowInCallDialpad, 124},
        {ActionId::ELockAudioConference, 128}, {ActionId::EEditProfile, 133},
        {ActionId::EAddContact, 137},   {ActionId::EStartShare, 139},
        {ActionId::ETransferToExecutive, 146}, {ActionId::EPrivateChat, 149},
        {ActionId::EDemoteFromModerator, 152}, {ActionId::EInvalid, 153},
    };
    for (const auto& l : landmarks) EXPECT_EQ(static_cast<int>(l.id), l.value) << keyOf(l.id).toStdString();

    // Each enumeration runs without a gap and the next starts one past its
    // EInvalid: 34 to 171 in all.
    const struct {
        QMetaEnum values;
        int first;
        int invalid;
    } ranges[] = {
        {QMetaEnum::fromType<Context::Value>(), 34, 45},
        {QMetaEnum::fromType<ItemType::Value>(), 46, 55},
        {QMetaEnum::fromType<MenuId::Value>(), 56, 85},
        {QMetaEnum::fromType<ActionId::Value>(), 86, 153},
        {QMetaEnum::fromType<ActionGroupId::Value>(), 154, 166},
        {QMetaEnum::fromType<TextId::Value>(), 167, 171},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.values.scope());
        EXPECT_EQ(r.values.keyCount(), r.invalid - r.first + 1);
        for (int i = 0; i < r.values.keyCount(); ++i) EXPECT_EQ(r.values.value(i), r.first + i);
        EXPECT_STREQ(r.values.valueToKey(r.invalid), "EInvalid");
        EXPECT_STREQ(r.values.name(), "Value");
    }
    EXPECT_EQ(static_cast<int>(ActionGroupId::ETransferToExecutive), 162);
    EXPECT_EQ(static_cast<int>(TextId::EParticipants), 169);
    const QMetaEnum windows = QMetaEnum::fromType<WindowContext::Value>();
    const QList<int> bits = {0, 2, 4, 8, 16, -1};
    ASSERT_EQ(windows.keyCount(), bits.size());
    for (int i = 0; i < windows.keyCount(); ++i) EXPECT_EQ(windows.value(i), bits.at(i));
    for (const QMetaObject* meta : {&WindowContext::staticMetaObject, &Context::staticMetaObject,
                                     &ItemType::staticMetaObject, &MenuId::staticMetaObject,
                                     &ActionId::staticMetaObject, &ActionGroupId::staticMetaObject,
                                     &TextId::staticMetaObject})
        EXPECT_TRUE(QByteArray(meta->className()).startsWith("Utils::MenuBar::")) << meta->className();
}

TEST(MenuIdentifiers, NamesAndValidity) {
    EXPECT_EQ(ActionId::enumToString(ActionId::EQuit), QStringLiteral("Utils::MenuBar::ActionId::Value(EQuit)"));
    EXPECT_EQ(MenuId::enumToString(static_cast<MenuId::Value>(200)), QStringLiteral("Utils::MenuBar::MenuId::Value(200)"));
    EXPECT_EQ(MenuId::enumToString(static_cast<MenuId::Value>(-2)), QStringLiteral("Utils::MenuBar::MenuId::Value(-2)"));
    EXPECT_EQ(WindowContext::enumToString(WindowContext::EAllContexts),
              QStringLiteral("Utils::MenuBar::WindowContext::Value(EAllContexts)"));
    EXPECT_EQ(WindowContext::enumToString(static_cast<WindowContext::Value>(6)),
              QStringLiteral("Utils::MenuBar::WindowContext::Value(6)"));
    EXPECT_EQ(WindowContext::enumToString(static_cast<WindowContext::Value>(-2)),
              QStringLiteral("Utils::MenuBar::WindowContext::Value(4294967294)"));
    EXPECT_TRUE(Context::isValid(45));
    EXPECT_TRUE(ItemType::isValid(55));
    EXPECT_TRUE(MenuId::isValid(85));
    EXPECT_TRUE(ActionId::isValid(153));
    EXPECT_TRUE(ActionGroupId::isValid(166));
    EXPECT_TRUE(TextId::isValid(171));
    EXPECT_FALSE(Context::isValid(33));
    EXPECT_FALSE(Context::isValid(46));
    EXPECT_FALSE(TextId::isValid(172));
}

// ---- Shortcuts

TEST(KeyboardShortcutsTest, EveryIdentifierHasItsSequence) {
    TestSupport::EnsureGuiApplication();
    // The twelve standard keys follow the platform's table; every other row
    // is one key combination, in portable text.
    const struct {
        int value;
        const char* name;
        const char* text;  // null: the standard key below
        QKeySequence::StandardKey standard;
    } rows[] = {
        {0, "sNone", "", QKeySequence::UnknownKey},
        {1, "sUndo", nullptr, QKeySequence::Undo},
        {2, "sRedo", nullptr, QKeySequence::Redo},
        {3, "sCopy", nullptr, QKeySequence::Copy},
        {4, "sCut", nullptr, QKeySequence::Cut},
        {5, "sPaste", nullptr, QKeySequence::Paste},
        {6, "sSelectAll", nullptr, QKeySequence::SelectAll},
        {7, "sFind", nullptr, QKeySequence::Find},
        {8, "sFindAgain", nullptr, QKeySequence::FindNext},
        {9, "sMinimize", "Ctrl+M", {}},
        {10, "sCloseWindow", "Ctrl+W", {}},
        {11, "sNextWindow", "Ctrl+Alt+Right", {}},
        {12, "sPreviousWindow", "Ctrl+Alt+Left", {}},
        {13, "sZoomIn", "Ctrl++", {}},
        {14, "sZoomOut", "Ctrl+-", {}},
        {15, "sAlwaysOnTop", "Ctrl+T", {}},
        {16, "sSignOut", "Ctrl+O", {}},
        {17, "sPreferences", nullptr, QKeySequence::Preferences},
        {18, "sHelp", nullptr, QKeySequence::HelpContents},
        {19, "sQuit", nullptr, QKeySequence::Quit},
        {20, "sNewContact", "Ctrl+N", {}},
        {21, "sSetAsFavorite", "Ctrl+Shift+F", {}},
        {22, "sDeleteContact", "Ctrl+Backspace", {}},
        {23, "sNewGroup", "Ctrl+Shift+N", {}},
        {24, "sMoveFirst", "Ctrl+Shift+Up", {}},
        {25, "sMoveLast", "Ctrl+Shift+Down", {}},
        {26, "sPullCall", "Ctrl+P", {}},
        {27, "sParkCall", "Ctrl+Shift+P", {}},
        {28, "sRetrieveParkedCall", "Ctrl+Alt+Shift+P", {}},
        {29, "sSaveProfile", nullptr, QKeySequence::Save},
        {30, "sDoNotDisturb", "Ctrl+D", {}},
        {31, "sChat", "Ctrl+1", {}},
        {32, "sCall", "Ctrl+2", {}},
        {33, "sTeqaCall", "Ctrl+3", {}},
        {34, "sVideoCall", "Ctrl+4", {}},
        {35, "sJoinRoom", "Ctrl+5", {}},
        {36, "sEmail", "Ctrl+6", {}},
        {37, "sViewProfile", "Ctrl+I", {}},
        {38, "sCallVoiceMail", "Ctrl+Alt+2", {}},
        {39, "sTeqaCallVoiceMail", "Ctrl+Alt+3", {}},
        {40, "sVideoCallVoiceMail", "Ctrl+Alt+4", {}},
        {41, "sMute", "Meta+Space", {}},
        {42, "sVolumeUp", "Ctrl+Up", {}},
        {43, "sVolumeDown", "Ctrl+Down", {}},
        {44, "sHoldCall", "Ctrl+Shift+H", {}},
        {45, "sInCallDialpad", "Ctrl+Shift+I", {}},
        {46, "sTransferToExecutive", "Ctrl+Shift+T", {}},
        {47, "sOpenShareSelector", "Ctrl+U", {}},
        {48, "sStopShare", "Ctrl+Shift+U", {}},
        {49, "sSendFile", "Ctrl+Shift+S", {}},
        {50, "sPresenceAvailable", "Ctrl+Shift+A", {}},
        {51, "sPresenceAway", "Ctrl+Shift+Y", {}},
        {52, "sPresenceBusy", "Ctrl+Shift+B", {}},
        {53, "sPresenceOffline", "Ctrl+Shift+O", {}},
        {54, "sContacts", "Ctrl+Shift+C", {}},
        {55, "sDialpad", "Ctrl+Shift+D", {}},
        {56, "sEnterpriseDirectory", "Ctrl+Shift+E", {}},
        {57, "sMyRoom", "Ctrl+Shift+R", {}},
        {58, "sWebLinks", "Ctrl+Shift+W", {}},
        {59, "sHistoryChats", "Ctrl+Shift+F1", {}},
        {60, "sHistoryCalls", "Ctrl+Shift+F2", {}},
        {61, "sHistoryVoicemails", "Ctrl+Shift+F3", {}},
        {62, "sShowMainWindow", "Ctrl+Shift+M", {}},
        {63, "sShowSessionDebugWindow", "Ctrl+Alt+Shift+N", {}},
        {64, "sShowStyleView", nullptr, {}},  // key 150: checked below
        {65, "sStyleViewToggleFontSelector", "Ctrl+Alt+Shift+F", {}},
        {66, "sShowXmppDebugConsole", "Ctrl+Alt+Shift+X", {}},
        {67, "sShowCallDebugInfoWindow", "Ctrl+Alt+Shift+I", {}},
        {68, "sCallDebugRenderSwitch", "Ctrl+Alt+Shift+R", {}},
        {69, "sUploadLogs", "Ctrl+Alt+Shift+U", {}},
        {70, "sCrashClient", "Ctrl+Alt+Shift+L", {}},
    };
    const QMetaEnum shortcuts = QMetaEnum::fromType<KeyboardShortcuts::Shortcut>();
    ASSERT_EQ(shortcuts.keyCount(), 71);
    EXPECT_STREQ(shortcuts.scope(), "Utils::KeyboardShortcuts");
    EXPECT_STREQ(shortcuts.name(), "Shortcut");
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), 71u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto id = static_cast<KeyboardShortcuts::Shortcut>(row.value);
        EXPECT_STREQ(shortcuts.valueToKey(row.value), row.name);
        const QKeySequence sequence = KeyboardShortcuts::getShortcut(id);
        if (row.text) {
            EXPECT_EQ(sequence.toString(QKeySequence::PortableText), QString::fromLatin1(row.text));
        } else if (row.standard != QKeySequence::UnknownKey) {
            // Help and Quit keep their common keys where the platform has none.
            const QKeySequence platform(row.standard);
            const char* fallback = id == KeyboardShortcuts::sHelp ? "F1" : id == KeyboardShortcuts::sQuit ? "Ctrl+Q" : "";
            EXPECT_EQ(sequence, platform.isEmpty() ? QKeySequence::fromString(QString::fromLatin1(fallback),
                                                                               QKeySequence::PortableText)
                                                   : platform);
        }
        EXPECT_LE(sequence.count(), 1);
    }
    EXPECT_EQ(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sZoomIn),
              QKeySequence::fromString(QStringLiteral("Ctrl++"), QKeySequence::PortableText));
    EXPECT_EQ(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sShowStyleView),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | 150, 0, 0, 0));
    EXPECT_NE(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sShowStyleView),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Minus));
    EXPECT_EQ(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sSaveProfile).toString(QKeySequence::PortableText),
              QStringLiteral("Ctrl+S"));
    EXPECT_EQ(KeyboardShortcuts::sTeqaCall, 33);
    EXPECT_EQ(KeyboardShortcuts::sTeqaCallVoiceMail, 39);
}

TEST(KeyboardShortcutsTest, EachLookupSaysWhatItGaveAndUnknownIdentifiersGiveNothing) {
    TestSupport::EnsureGuiApplication();
    Ovra::Test::LogCapture log;
    EXPECT_TRUE(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sNone).isEmpty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().level, Ovra::Test::LogCapture::debug());
    const std::string none = log.lines().front().message;
    EXPECT_NE(none.find("Shortcut for Utils::KeyboardShortcuts::Shortcut(sNone) is "), std::string::npos);
    EXPECT_EQ(none.substr(none.size() - 4), " is ");

    for (int bad : {71, -1}) {
        SCOPED_TRACE(bad);
        log.clear();
        EXPECT_TRUE(KeyboardShortcuts::getShortcut(static_cast<KeyboardShortcuts::Shortcut>(bad)).isEmpty());
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].level, Ovra::Test::LogCapture::error());
        EXPECT_NE(lines[0].message.find("Trying to get shortcut for nonexistent key (" + std::to_string(bad) +
                                        "), giving empty"),
                  std::string::npos);
        EXPECT_NE(lines[1].message.find("Shortcut for Utils::KeyboardShortcuts::Shortcut(" +
                                        std::to_string(bad) + ") is "),
                  std::string::npos);
    }
    log.clear();
    KeyboardShortcuts::getShortcut(KeyboardShortcuts::sCopy);
    EXPECT_TRUE(log.contains("Shortcut for Utils::KeyboardShortcuts::Shortcut(sCopy) is "));
    EXPECT_EQ(log.count("nonexistent"), 0u);
}

// ---- Layouts

TEST(MenuBarLayoutTest, EveryLayoutMatchesItsTable) {
    const struct {
        WindowContext::Value window;
        Context::Value context;
        const char* file;
    } cases[] = {
        {WindowContext::EMainWindow, Context::EInvalid, "main_window"},
        {WindowContext::EMainWindow, Context::EMainWindow, "main_window"},
        {WindowContext::ECommsWindow, Context::EInvalid, "comms_window"},
        {WindowContext::EContactCard, Context::EContactCard, "contact_card"},
        {WindowContext::EContactCard, Context::EContactCardAdd, "contact_card_add"},
        {WindowContext::ELoginWindow, Context::EInvalid, "login_window"},
        {WindowContext::ELoginWindow, Context::EMainWindow, "login_window_as_main"},
        {WindowContext::ECommsWindow, Context::EMainWindow, "comms_window_as_main"},
        {WindowContext::EMainWindow, Context::ESelectedContactsActions, "selected_contacts_actions"},
        {WindowContext::EContactCard, Context::EContactsCommsActions, "contacts_comms_actions"},
        {WindowContext::EContactCard, Context::EContactsEditActions, "contacts_edit_actions"},
        {WindowContext::ECommsWindow, Context::ECommsActions, "comms_actions"},
        {WindowContext::EMainWindow, Context::EVoiceMailCommsActions, "voice_mail_comms_actions"},
        {WindowContext::ECommsWindow, Context::ECommsContactActions, "comms_contact_actions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(dump(MenuBarLayout(c.window, c.context)), golden(c.file));
    }
    EXPECT_EQ(dump(MenuBarLayout(WindowContext::ECommsWindow, MenuId::ECommsParticipant, Context::EInvalid)),
              golden("comms_participant"));
}

TEST(MenuBarLayoutTest, MenusHoldTheirEntries) {
    const MenuBarLayout main(WindowContext::EMainWindow, Context::EInvalid);
    ASSERT_EQ(main.getSubItems().size(), 7);
    const Item* file = findMenu(main.getSubItems(), MenuId::EFileOrAppName);
    ASSERT_TRUE(file);
    EXPECT_EQ(entryNames(*file), (QStringList{"provider:0", "-", "provider:18", "ESignOut", "provider:1", "-", "EQuit"}));
    const Item* window = findMenu(main.getSubItems(), MenuId::EWindow);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getSubItems().size(), 24);

    const MenuBarLayout login(WindowContext::ELoginWindow, Context::EInvalid);
    EXPECT_EQ(login.getSubItems().size(), 4);
    EXPECT_EQ(entryNames(*findMenu(login.getSubItems(), MenuId::EFileOrAppName)),
              (QStringList{"provider:0", "-", "ESignIn", "ECancelSignIn", "provider:1", "-", "EQuit"}));
    EXPECT_EQ(entryNames(*findMenu(login.getSubItems(), MenuId::EWindow)), (QStringList{"EMinimize", "-", "-"}));

    const MenuBarLayout comms(WindowContext::ECommsWindow, Context::ECommsWindow);
    ASSERT_EQ(comms.getSubItems().size(), 1);
    EXPECT_EQ(comms.getSubItems().first().getId(), MenuId::ECommunication);

    const MenuBarLayout card(WindowContext::EContactCard, Context::EContactCard);
    EXPECT_EQ(entryNames(*findMenu(card.getSubItems(), MenuId::EWindow)),
              (QStringList{"EMinimize", "EZoom", "EClose", "-", "EShowMainWindow", "-"}));

    const MenuBarLayout participant(WindowContext::ECommsWindow, MenuId::ECommsParticipant, Context::EInvalid);
    ASSERT_EQ(participant.getSubItems().size(), 1);
    EXPECT_EQ(entryNames(participant.getSubItems().first()),
              (QStringList{"EMuteParticipant", "EUnmuteParticipant", "EPrivateChat", "EDismissParticipant",
                           "EPromoteToModerator", "EDemoteFromModerator", "-", "EProfile"}));
    EXPECT_EQ(participant.countItems(ItemType::EMenuBarAction, ActionId::EDeleteContacts), 0);

    // Voice mails: in Calls without a shortcut, in Window with one.
    const Item* voiceMail = findMenu(main.getSubItems(), MenuId::EVoiceMail);
    ASSERT_TRUE(voiceMail);
    EXPECT_EQ(voiceMail->getSubItems().first().getId(), ActionId::EShowVoiceMails);
    EXPECT_EQ(voiceMail->getSubItems().first().getShortcut(), KeyboardShortcuts::sNone);
    const Item* marks = findMenu(main.getSubItems(), MenuId::EShowOrMarkVoiceMails);
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks->getSubItems().first().getShortcut(), KeyboardShortcuts::sHistoryVoicemails);
}

// Every id of the four item kinds but EInvalid occurs in some layout.
TEST(MenuBarLayoutTest, EveryIdentifierIsPlacedSomewhere) {
    std::set<std::pair<int, int>> placed;
    std::function<void(const QList<Item>&)> collect = [&](const QList<Item>& items) {
        for (const Item& item : items) {
            placed.insert({item.getType(), item.getId()});
            collect(item.getSubItems());
        }
    };
    const std::pair<WindowContext::Value, Context::Value> layouts[] = {
        {WindowContext::EMainWindow, Context::EInvalid},
        {WindowContext::ECommsWindow, Context::EInvalid},
        {WindowContext::EContactCard, Context::EContactCard},
        {WindowContext::ELoginWindow, Context::EInvalid},
        {WindowContext::EMainWindow, Context::ESelectedContactsActions},
        {WindowContext::ECommsWindow, Context::ECommsContactActions},
    };
    for (const auto& l : layouts) collect(MenuBarLayout(l.first, l.second).getSubItems());
    collect(MenuBarLayout(WindowContext::ECommsWindow, MenuId::ECommsParticipant, Context::EInvalid).getSubItems());
    const struct {
        ItemType::Value type;
        QMetaEnum values;
    } kinds[] = {
        {ItemType::EMenuBarAction, QMetaEnum::fromType<ActionId::Value>()},
        {ItemType::EMenu, QMetaEnum::fromType<MenuId::Value>()},
        {ItemType::EActionGroup, QMetaEnum::fromType<ActionGroupId::Value>()},
        {ItemType::EText, QMetaEnum::fromType<TextId::Value>()},
    };
    for (const auto& kind : kinds)
        for (int i = 0; i < kind.values.keyCount() - 1; ++i)
            EXPECT_TRUE(placed.count({kind.type, kind.values.value(i)})) << kind.values.key(i);
}

TEST(MenuBarLayoutTest, QueriesFlattenAndCountWithoutSplicing) {
    const MenuBarLayout main(WindowContext::EMainWindow, Context::EInvalid);
    const QList<Item> kept = main.getDynamicItems(true);
    const QList<Item> plain = main.getDynamicItems(false);
    EXPECT_EQ(kept.size(), 49);
    EXPECT_EQ(plain.size(), 48);
    auto has = [](const QList<Item>& items, ItemType::Value type, int id) {
        return std::count_if(items.begin(), items.end(),
                             [&](const Item& item) { return item.getType() == type && item.getId() == id; });
    };
    for (MenuId::Value empty : {MenuId::EDefaultCallType, MenuId::ERetrieveParkedCall, MenuId::EAvailability}) {
        EXPECT_EQ(has(kept, ItemType::EMenu, empty), 1) << empty;
        EXPECT_EQ(has(plain, ItemType::EMenu, empty), 0) << empty;
    }
    for (TextId::Value text : {TextId::ECallAs, TextId::EActiveCommunications}) {
        EXPECT_EQ(has(kept, ItemType::EText, text), 0);
        EXPECT_EQ(has(plain, ItemType::EText, text), 1);
    }
    EXPECT_EQ(has(kept, ItemType::EMenuBarAction, ActionId::EShowVoiceMails), 2);
    EXPECT_EQ(has(plain, ItemType::EMenuBarAction, ActionId::EShowVoiceMails), 2);

    const MenuBarLayout selected(WindowContext::EMainWindow, Context::ESelectedContactsActions);
    EXPECT_EQ(selected.countItems(ItemType::EMenu, MenuId::EProfile), 1);
    EXPECT_EQ(selected.countItems(ItemType::EText, TextId::ESelectedContactName), 1);
    EXPECT_EQ(main.countItems(ItemType::ELayout, Context::ESelectedContactsActions), 1);
    EXPECT_EQ(main.countItems(ItemType::EMenuBarAction, ActionId::EShowCalls), 1);
    EXPECT_EQ(main.countItems(ItemType::EMenu, MenuId::EProfile), 0);
}

TEST(MenuBarLayoutTest, BadInputLeavesItEmptyAndSaysSo) {
    Ovra::Test::LogCapture log;
    const MenuBarLayout card(WindowContext::EContactCard, Context::EInvalid);
    EXPECT_TRUE(card.getSubItems().isEmpty());
    EXPECT_TRUE(log.contains("invalid context: Utils::MenuBar::WindowContext::Value(EContactCard)"));
    EXPECT_TRUE(log.contains("false failed. Returning from failed assertion"));

    log.clear();
    const MenuBarLayout odd(WindowContext::EMainWindow, static_cast<Context::Value>(46));
    EXPECT_TRUE(odd.getSubItems().isEmpty());
    EXPECT_EQ(log.count("false failed. Returning from failed assertion"), 1u);

    // Filling what is not a menu, or a menu filled only when it is built.
    log.clear();
    const MenuBarLayout notAMenu(WindowContext::EMainWindow, static_cast<MenuId::Value>(200), Context::EInvalid);
    ASSERT_EQ(notAMenu.getSubItems().size(), 1);
    EXPECT_TRUE(notAMenu.getSubItems().first().getSubItems().isEmpty());
    EXPECT_TRUE(log.contains("false failed. Returning from failed assertion with return value"));
    log.clear();
    const MenuBarLayout runTime(WindowContext::EMainWindow, MenuId::EAddToGroup, Context::EInvalid);
    EXPECT_TRUE(runTime.getSubItems().first().getSubItems().isEmpty());
    EXPECT_TRUE(log.contains("false failed. Returning from failed assertion with return value"));
}

TEST(MenuBarLayoutTest, CopiesShareUntilOneChanges) {
    const MenuBarLayout main(WindowContext::EMainWindow, Context::EInvalid);
    const Item original = main.getSubItems().first();
    Item copy = original;
    copy.getSubItems().removeFirst();
    copy.getSubItems().first().getSubItems().append(Item(WindowContext::EMainWindow, ItemType::ESeparator));
    EXPECT_EQ(original.getSubItems().size(), 7);
    EXPECT_EQ(copy.getSubItems().size(), 6);
    EXPECT_TRUE(original.getSubItems().at(1).getSubItems().isEmpty());
    EXPECT_EQ(dump(main), golden("main_window"));
}

}  // namespace
