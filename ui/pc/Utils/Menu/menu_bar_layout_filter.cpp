#include "ui/pc/Utils/Menu/menu_bar_layout_filter.h"

#include "ovra/core/assert.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/configuration/config.h"
#include "ui/pc/Providers/menu_action_provider.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Menu/menu_bar_layout_filter")

namespace Utils {

using Corlen::Configuration::Config;
using MenuBar::ActionId;
using MenuBar::MenuId;
using Item = MenuBarLayout::Item;

namespace {

// At least two of three, every value read.
bool twoOf(bool a, bool b, bool c) { return int(a) + int(b) + int(c) >= 2; }

}  // namespace

MenuBarLayoutFilter::MenuBarLayoutFilter(const Config* config) : config(config) { OVRA_CHECK(config); }

void MenuBarLayoutFilter::filter(const Config* config, MenuBarLayout& layout) {
    MenuBarLayoutFilter(config).filter(layout);
}

void MenuBarLayoutFilter::filter(MenuBarLayout& layout) const { filter(layout.getSubItems()); }

void MenuBarLayoutFilter::filter(QList<Item>& items) const {
    for (auto it = items.begin(); it != items.end();) {
        if (!isEnabled(*it)) {
            it = items.erase(it);
            continue;
        }
        if (it->getType() == MenuBar::ItemType::EMenu) filter(it->getSubItems());
        ++it;
    }
}

// Without a configuration every value is absent.
bool MenuBarLayoutFilter::flag(int attribute) const {
    return config && config->getValue(static_cast<Config::Attribute>(attribute)).toBool();
}

QString MenuBarLayoutFilter::text(int attribute) const {
    return config ? config->getValue(static_cast<Config::Attribute>(attribute)).toString() : QString();
}

bool MenuBarLayoutFilter::isEnabled(const Item& item) const {
    switch (item.getType()) {
        case MenuBar::ItemType::ECorlenAction:
        case MenuBar::ItemType::ECommsWindowAction:
        case MenuBar::ItemType::ELayout:
        case MenuBar::ItemType::EText:
        case MenuBar::ItemType::ESeparator:
            return true;
        case MenuBar::ItemType::EProviderAction:
            if (item.getId() == Providers::MenuIncomingCalls || item.getId() == Providers::MenuOutgoingCalls)
                return flag(Config::TeqaInterfaceEnabled) && !flag(Config::CallSettingsIncomingOutgoingEnabled);
            return true;
        case MenuBar::ItemType::EMenuBarAction:
            return isMenuBarActionEnabled(item.getId());
        case MenuBar::ItemType::EActionGroup:
            if (item.getId() == MenuBar::ActionGroupId::ETransferToExecutive)
                return flag(Config::ExecutiveFeaturesEnabled);
            if (item.getId() == MenuBar::ActionGroupId::ECallSettings) return flag(Config::CallSettingsEnabled);
            return true;
        case MenuBar::ItemType::EMenu:
            return isMenuBarMenuEnabled(item.getId());
        default:
            OVRA_ERROR << "invalid type: " << MenuBar::ItemType::enumToString(item.getType());
            OVRA_CHECK(false);
            return true;
    }
}

bool MenuBarLayoutFilter::isMenuBarActionEnabled(int id) const {
    switch (id) {
        case ActionId::EMuteMicrophone:
        case ActionId::EVolumeUp:
        case ActionId::EVolumeDown:
            return flag(Config::VoipCallingEnabled);
        case ActionId::EShowHidePresence:
        case ActionId::EChangeProfilePhoto:
        case ActionId::EClearProfilePhoto:
            return flag(Config::PresenceEnabled);
        case ActionId::EOpenMyRoom:
        case ActionId::ECopyMyRoomInvitation:
        case ActionId::EEmailMyRoomInvitation:
            return flag(Config::MyRoomEnabled);
        case ActionId::EOpenEnterpriseDirectory:
            return flag(Config::EnterpriseDirectoryEnabled);
        case ActionId::EMarkAllMessagesAsViewed:
            return twoOf(flag(Config::VisualVoiceMailEnabled), flag(Config::ChatEnabled),
                         flag(Config::VoipCallingEnabled));
        case ActionId::EShowDialpad:
        case ActionId::EShowInCallDialpad:
            return flag(Config::VoipCallingEnabled) || flag(Config::CallFromPhoneEnabled);
        case ActionId::EShowWebLinks:
            return flag(Config::WebLinksEnabled);
        case ActionId::ETeamTelephony:
            return flag(Config::TeamTelephonyEnabled);
        case ActionId::EShowVoiceMails:
            return flag(Config::VisualVoiceMailEnabled);
        case ActionId::EShowCommsWindow:
        case ActionId::EHideCommsWindow:
            return flag(Config::ChatEnabled) || flag(Config::VoipCallingEnabled) ||
                   flag(Config::CallFromPhoneEnabled);
        case ActionId::EShowAllChatHistory:
        case ActionId::EPrivateChat:
        case ActionId::EPromoteToModerator:
        case ActionId::EDemoteFromModerator:
            return flag(Config::ChatEnabled);
        case ActionId::ELockAudioConference:
        case ActionId::EUnlockAudioConference:
        case ActionId::EMuteAllParticipants:
        case ActionId::EUnmuteAllParticipants:
        case ActionId::EMuteParticipant:
        case ActionId::EUnmuteParticipant:
            return flag(Config::ConferenceModeratorControls);
        case ActionId::EDismissAllParticipants:
            return flag(Config::ChatEnabled) ||
                   (flag(Config::CallFromPhoneEnabled) && flag(Config::ConferenceModeratorControls));
        // A conference the user's own core mixes needs no conference
        // service: its host dismisses a party from it.
        case ActionId::EDismissParticipant:
            return flag(Config::ChatEnabled) || flag(Config::VoipCallingEnabled) ||
                   (flag(Config::CallFromPhoneEnabled) && flag(Config::ConferenceModeratorControls));
        case ActionId::EImportProfile: {
            const QString mode = text(Config::ProfileImportMode);
            return mode.compare(QLatin1String("automatic"), Qt::CaseInsensitive) != 0 &&
                   mode.compare(QLatin1String("automatic-ldap"), Qt::CaseInsensitive) != 0;
        }
        case ActionId::ESendFile:
            return flag(Config::FileTransferEnabled);
        case ActionId::EStartShare:
        case ActionId::EPauseShare:
        case ActionId::EResumeShare:
        case ActionId::EStopShare:
            return flag(Config::DesktopSharingEnabled);
        case ActionId::EStopParticipantShare:
        case ActionId::EAllowParticipantShare:
            return flag(Config::RoomCollaborationEnabled) && flag(Config::ParticipantSharingEnabled);
        case ActionId::EShowAppWhenSharing:
            return false;
        case ActionId::ETransferToExecutive:
            return flag(Config::ExecutiveFeaturesEnabled);
        default:
            return true;
    }
}

bool MenuBarLayoutFilter::isMenuBarMenuEnabled(int id) const {
    switch (id) {
        case MenuId::ECalls:
            return flag(Config::VoipCallingEnabled) || flag(Config::CallFromPhoneEnabled) ||
                   flag(Config::TeqaInterfaceEnabled);
        case MenuId::EConversations:
            return flag(Config::ChatEnabled) || flag(Config::VoipCallingEnabled) ||
                   flag(Config::CallFromPhoneEnabled);
        case MenuId::EExecutiveAssistant:
            return flag(Config::ExecutiveFeaturesEnabled);
        case MenuId::EVoiceMail:
            return !text(Config::VoiceMailNumber).isEmpty() || flag(Config::VisualVoiceMailEnabled);
        case MenuId::ESharing:
            return flag(Config::DesktopSharingEnabled);
        case MenuId::ETransferTo:
            return flag(Config::CallTransferEnabled);
        case MenuId::EConferenceWith: {
            const Corlen::Actions::Helper helper(config);
            return helper.isEnabledForGroup(Corlen::Actions::Action::Call, true, false) ||
                   helper.isEnabledForGroup(Corlen::Actions::Action::CallFromPhone, true, false);
        }
        case MenuId::EShowOrMarkCalls:
            return flag(Config::CallHistoryEnabled);
        case MenuId::EShowOrMarkChats:
            return flag(Config::ChatEnabled);
        case MenuId::EShowOrMarkVoiceMails:
            return flag(Config::VisualVoiceMailEnabled);
        case MenuId::ECallSecurity:
            return flag(Config::CallSecurityEnabled);
        case MenuId::ECallRecording:
            return flag(Config::CallRecordingEnabled);
        case MenuId::EInviteToMyRoom:
            return flag(Config::MyRoomEnabled);
        case MenuId::EProfilePhoto:
        case MenuId::EAvailability:
            return flag(Config::PresenceEnabled);
        case MenuId::EDefaultCallType:
            return twoOf(flag(Config::VoipCallingEnabled), flag(Config::VideoCallsEnabled),
                         flag(Config::CallFromPhoneEnabled));
        default:
            return true;
    }
}

}  // namespace Utils
