// The menu-bar layout filter over the stand-in's configuration: what each
// service keeps, the main window with every service off, bad input.
#include <QMetaEnum>
#include <gtest/gtest.h>

#include <functional>

#include "platform/corlen/configuration/config.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/Utils/Menu/menu_enum_names.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Menu/menu_bar_layout_filter.h"

namespace {

using Corlen::Configuration::Config;
using Utils::MenuBarLayout;
using Utils::MenuBarLayoutFilter;
using namespace Utils::MenuBar;
using Item = MenuBarLayout::Item;

using PondrelTest::keyOf;

// The names of the menus and menu-bar actions of a tree, depth first.
void names(const QList<Item>& items, QStringList* out) {
    for (const Item& item : items) {
        if (item.getType() == ItemType::EMenu) out->append(keyOf(static_cast<MenuId::Value>(item.getId())));
        if (item.getType() == ItemType::EMenuBarAction) out->append(keyOf(static_cast<ActionId::Value>(item.getId())));
        if (item.getType() == ItemType::EActionGroup) out->append(keyOf(static_cast<ActionGroupId::Value>(item.getId())));
        if (item.getType() == ItemType::EProviderAction) out->append(QStringLiteral("provider:%1").arg(item.getId()));
        names(item.getSubItems(), out);
    }
}

QStringList namesOf(const MenuBarLayout& layout) {
    QStringList out;
    names(layout.getSubItems(), &out);
    return out;
}

class MenuBarLayoutFilterTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureGuiApplication(); }
    Item action(ActionId::Value id) const { return Item(WindowContext::EMainWindow, ItemType::EMenuBarAction, id); }
    Item menu(MenuId::Value id) const { return Item(WindowContext::EMainWindow, ItemType::EMenu, id); }
    Config m_Config;
};

TEST_F(MenuBarLayoutFilterTest, EveryServiceOffLeavesTheMainWindowItsFixedMenus) {
    MenuBarLayout layout(WindowContext::EMainWindow, Context::EInvalid);
    const QStringList before = namesOf(layout);
    MenuBarLayoutFilter::filter(&m_Config, layout);
    QStringList top;
    for (const Item& item : layout.getSubItems()) top << keyOf(static_cast<MenuId::Value>(item.getId()));
    EXPECT_EQ(top, (QStringList{"EFileOrAppName", "EEdit", "EContacts", "EWindow", "EHelp"}));
    QStringList removed;
    const QStringList after = namesOf(layout);
    for (const QString& name : before)
        if (!after.contains(name) && !removed.contains(name)) removed << name;
    // Calls and Conversations with their whole trees, and in the kept menus
    // the entries whose service is off; the rest stays.
    const QStringList expected = QStringLiteral(
        "ECalls EMuteMicrophone EVolumeUp EVolumeDown ECallSettings provider:3 provider:4 EDefaultCallType "
        "ERetrieveParkedCall ECallPullAndPark EExecutiveAssistant ECallAsExecutiveAssistant EVoiceMail "
        "EShowVoiceMails EVoiceMailCommsActions provider:22 EConversations EOpenMyRoom EInviteToMyRoom "
        "ECopyMyRoomInvitation EEmailMyRoomInvitation provider:20 provider:21 ECurrentCommunications "
        "EShowHidePresence EAvailability EProfilePhoto EChangeProfilePhoto EClearProfilePhoto "
        "EOpenEnterpriseDirectory EShowOrMarkCalls EShowCalls EMarkCallAsViewed EShowOrMarkChats EShowChats "
        "EMarkChatAsViewed EShowOrMarkVoiceMails EMarkVoiceMailAsViewed EMarkAllMessagesAsViewed EShowDialpad "
        "EShowWebLinks ETeamTelephony").split(QLatin1Char(' '));
    EXPECT_EQ(removed, expected) << removed.join(QLatin1Char(' ')).toStdString();
    for (const char* kept : {"EQuit", "EMinimize", "EShowMainWindow", "ENewContact", "ENewGroup"})
        EXPECT_TRUE(after.contains(QLatin1String(kept))) << kept;
}

TEST_F(MenuBarLayoutFilterTest, ConditionsOfSingleEntries) {
    MenuBarLayoutFilter filter(&m_Config);
    const struct {
        const char* what;
        std::function<void(Config&)> set;
        std::function<bool()> stays;
        bool expected;
    } cases[] = {
        {"import automatic", [](Config& c) { c.setValue(Config::ProfileImportMode, "automatic"); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EImportProfile); }, false},
        {"import AUTOMATIC-LDAP", [](Config& c) { c.setValue(Config::ProfileImportMode, "AUTOMATIC-LDAP"); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EImportProfile); }, false},
        {"import manual", [](Config& c) { c.setValue(Config::ProfileImportMode, "manual"); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EImportProfile); }, true},
        {"import empty", [](Config&) {}, [&] { return filter.isMenuBarActionEnabled(ActionId::EImportProfile); }, true},
        {"mark all: chat and calls",
         [](Config& c) { c.setValue(Config::ChatEnabled, true); c.setValue(Config::VoipCallingEnabled, true); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EMarkAllMessagesAsViewed); }, true},
        {"mark all: chat only", [](Config& c) { c.setValue(Config::ChatEnabled, true); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EMarkAllMessagesAsViewed); }, false},
        {"mark all: voice mail only", [](Config& c) { c.setValue(Config::VisualVoiceMailEnabled, true); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EMarkAllMessagesAsViewed); }, false},
        {"incoming calls: teqa", [](Config& c) { c.setValue(Config::TeqaInterfaceEnabled, true); },
         [&] { return filter.isEnabled(Item(WindowContext::EMainWindow, ItemType::EProviderAction, Providers::MenuIncomingCalls)); }, true},
        {"incoming calls: teqa off", [](Config&) {},
         [&] { return filter.isEnabled(Item(WindowContext::EMainWindow, ItemType::EProviderAction, Providers::MenuIncomingCalls)); }, false},
        {"outgoing calls: in call settings",
         [](Config& c) { c.setValue(Config::TeqaInterfaceEnabled, true); c.setValue(Config::CallSettingsIncomingOutgoingEnabled, true); },
         [&] { return filter.isEnabled(Item(WindowContext::EMainWindow, ItemType::EProviderAction, Providers::MenuOutgoingCalls)); }, false},
        {"voice mail menu: number", [](Config& c) { c.setValue(Config::VoiceMailNumber, "5000"); },
         [&] { return filter.isMenuBarMenuEnabled(MenuId::EVoiceMail); }, true},
        {"voice mail menu: nothing", [](Config&) {}, [&] { return filter.isMenuBarMenuEnabled(MenuId::EVoiceMail); }, false},
        {"conference with: call", [](Config& c) { c.setValue(Config::AudioEnabled, true); },
         [&] { return filter.isMenuBarMenuEnabled(MenuId::EConferenceWith); }, true},
        {"conference with: call from phone", [](Config& c) { c.setValue(Config::CallFromPhoneEnabled, true); },
         [&] { return filter.isMenuBarMenuEnabled(MenuId::EConferenceWith); }, true},
        {"conference with: neither", [](Config&) {}, [&] { return filter.isMenuBarMenuEnabled(MenuId::EConferenceWith); }, false},
        {"dismiss participant: own calls", [](Config& c) { c.setValue(Config::VoipCallingEnabled, true); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EDismissParticipant); }, true},
        {"dismiss all: own calls", [](Config& c) { c.setValue(Config::VoipCallingEnabled, true); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EDismissAllParticipants); }, false},
        {"dismiss participant: nothing", [](Config&) {},
         [&] { return filter.isMenuBarActionEnabled(ActionId::EDismissParticipant); }, false},
        {"executive group", [](Config& c) { c.setValue(Config::ExecutiveFeaturesEnabled, true); },
         [&] { return filter.isEnabled(Item(WindowContext::EMainWindow, ItemType::EActionGroup, ActionGroupId::ETransferToExecutive)); }, true},
        {"executive group off", [](Config&) {},
         [&] { return filter.isEnabled(Item(WindowContext::EMainWindow, ItemType::EActionGroup, ActionGroupId::ETransferToExecutive)); }, false},
        {"call settings group", [](Config& c) { c.setValue(Config::CallSettingsEnabled, true); },
         [&] { return filter.isEnabled(Item(WindowContext::EMainWindow, ItemType::EActionGroup, ActionGroupId::ECallSettings)); }, true},
        {"call settings group off", [](Config&) {},
         [&] { return filter.isEnabled(Item(WindowContext::EMainWindow, ItemType::EActionGroup, ActionGroupId::ECallSettings)); }, false},
        {"default call type: two of three",
         [](Config& c) { c.setValue(Config::VideoCallsEnabled, true); c.setValue(Config::CallFromPhoneEnabled, true); },
         [&] { return filter.isMenuBarMenuEnabled(MenuId::EDefaultCallType); }, true},
        {"show app when sharing: everything on",
         [](Config& c) { for (int a = Config::AudioEnabled; a <= Config::CallSettingsIncomingOutgoingEnabled; ++a) c.setValue(Config::Attribute(a), true); },
         [&] { return filter.isMenuBarActionEnabled(ActionId::EShowAppWhenSharing); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Config.clear();
        c.set(m_Config);
        EXPECT_EQ(c.stays(), c.expected);
    }
}

TEST_F(MenuBarLayoutFilterTest, AKeptMenuThatLosesAllStaysEmpty) {
    MenuBarLayout layout(WindowContext::EMainWindow, Context::EInvalid);
    layout.getSubItems().clear();
    Item help = menu(MenuId::EHelp);
    help.addSubItem(action(ActionId::EShowWebLinks));
    help.addSubItem(action(ActionId::EShowAppWhenSharing));
    Item calls = menu(MenuId::ECalls);
    calls.addSubItem(action(ActionId::EQuit));
    layout.addSubItem(calls);
    layout.addSubItem(help);
    MenuBarLayoutFilter(&m_Config).filter(layout);
    ASSERT_EQ(layout.getSubItems().size(), 1);
    EXPECT_EQ(layout.getSubItems().at(0).getId(), int(MenuId::EHelp));
    EXPECT_TRUE(layout.getSubItems().at(0).getSubItems().isEmpty());
}

TEST_F(MenuBarLayoutFilterTest, BadInputIsLoggedAndKept) {
    {
        Ovra::Test::LogCapture log;
        MenuBarLayoutFilter filter(nullptr);
        EXPECT_TRUE(log.contains("config failed"));
        EXPECT_FALSE(filter.isMenuBarActionEnabled(ActionId::EOpenMyRoom));
        EXPECT_TRUE(filter.isMenuBarActionEnabled(ActionId::EImportProfile));
        EXPECT_FALSE(filter.isMenuBarMenuEnabled(MenuId::EConferenceWith));
        EXPECT_FALSE(filter.isMenuBarMenuEnabled(MenuId::EVoiceMail));
    }
    MenuBarLayoutFilter filter(&m_Config);
    for (int type : {55, 200}) {
        Ovra::Test::LogCapture log;
        QList<Item> items{Item(WindowContext::EMainWindow, static_cast<ItemType::Value>(type))};
        filter.filter(items);
        EXPECT_EQ(items.size(), 1);
        EXPECT_TRUE(log.contains("invalid type: Utils::MenuBar::ItemType::Value(" +
                                 (type == 55 ? std::string("EInvalid") : std::string("200")) + ")"));
        EXPECT_TRUE(log.contains("false failed"));
    }
}

}  // namespace
