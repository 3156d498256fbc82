#include "ui/pc/libqml/qml_registration.h"

#include <QAbstractItemModel>
#include <QMenu>
#include <QQmlEngine>
#include <QXmppLogger.h>

#include "platform/corlen/actions/action.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/api_provider/connector_data.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/data/message.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/groups.h"
#include "platform/corlen/models/chat_rooms_model.h"
#include "platform/corlen/models/list_models.h"
#include "platform/corlen/models/timeline.h"
#include "platform/corlen/models/timeline_entry_voice_mail.h"
#include "platform/corlen/models/timeline_filter.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/account_settings/presence_rules_handler.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/pyraclient/scraping_object_manager.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Models/field_data.h"
#include "ui/pc/Models/left_pane_buttons_model.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"
#include "ui/pc/libqml/components/ConferenceRoom/logs_uploader_dialog.h"
#include "ui/pc/Utils/conference_room_size_helper.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/config_xml.h"
#include "ui/pc/libqml/items/declarative_base_positioner.h"
#include "ui/pc/libqml/items/declarative_drag_area.h"
#include "ui/pc/libqml/items/file_dialog.h"
#include "ui/pc/libqml/items/full_screen_video.h"
#include "ui/pc/libqml/items/future_image.h"
#include "ui/pc/libqml/items/qml_clipboard_adapter.h"
#include "ui/pc/libqml/items/qml_logger.h"
#include "ui/pc/libqml/items/qml_tool_tip.h"
#include "ui/pc/libqml/items/text_selection_focus_item.h"
#include "ui/pc/libqml/items/video_item.h"
#include "ui/pc/libqml/items/view_share.h"
#include "ui/pc/libqml/items/view_share_pyra.h"
#include "ui/pc/libqml/qml_helper.h"

namespace QML {
namespace {

constexpr const char* kUri = "Kelvane";
bool gRegistered = false;
int gCalls = 0;

template <class T>
void creatable(const char* name) {
    qmlRegisterType<T>(kUri, 2, 0, name);
}

QString refusal(const char* name) { return QString::fromLatin1(name) + QStringLiteral(" cannot be created from QML"); }

// Objects the program hands to QML: QML may name the type, read its
// enumerations and check what it is given, never make one.
template <class T>
void uncreatable(const char* name, const QString& reason = QString()) {
    qmlRegisterUncreatableType<T>(kUri, 2, 0, name, reason.isEmpty() ? refusal(name) : reason);
}

// Holders of enumerations that are no objects.
void enumerations(const QMetaObject& meta, const char* name, const QString& reason = QString()) {
    qmlRegisterUncreatableMetaObject(meta, kUri, 2, 0, name, reason.isEmpty() ? refusal(name) : reason);
}

}  // namespace

void Registration::registerQmlTypes() {
    ++gCalls;
    if (gRegistered) return;
    gRegistered = true;

    creatable<QmlToolTip>("ToolTip");
    creatable<Logger>("Logger");
    creatable<DeclarativeDragArea>("DragArea");
    creatable<CenteredFlow>("CenteredFlow");
    creatable<QmlClipboardAdapter>("QmlClipboardAdapter");
    creatable<VideoItem>("Video");
    creatable<ViewShare>("ViewShare");
    creatable<ViewSharePyra>("ViewSharePyra");
    creatable<Corlen::Controllers::TamsuLocation>("Location");
    creatable<FullScreenVideo>("FullScreenVideo");
    creatable<FutureImage>("FutureImage");
    creatable<TextSelectionFocusItem>("TextSelectionFocusItem");
    creatable<QML::FileDialog>("FileDialog");

    uncreatable<QXmppLogger>("QXmppLogger");
    uncreatable<CommunicationsWindow>("CommunicationsWindow");
    uncreatable<CommunicationNotification>("CommsNotification",
                                           QStringLiteral("CommunicationNotification cannot be created from QML"));
    uncreatable<Utils::Actions::CommunicationsWindowMenuActions>("CommunicationsWindowMenuActions");
    uncreatable<ContactCard>("ContactCard");
    uncreatable<ConferenceRoomAppWindow>("ConferenceRoomAppWindow");
    uncreatable<LogsUploaderDialog>("LogsUploaderDialog");
    uncreatable<Utils::ConferenceRoomSizeHelper>("SizeHelper");
    uncreatable<Corlen::MediaEngine::CallBasePtr>("Call");
    uncreatable<Corlen::Models::ChatModel>("ChatModel");
    uncreatable<ConfigXML>("ConfigXML");
    uncreatable<QAbstractItemModel>("QAbstractItemModel");
    uncreatable<QMenu>("QMenu");
    uncreatable<Corlen::Data::FTAdapter>("FileTransfer");
    uncreatable<Corlen::Data::Message::Interface>("Message");
    uncreatable<QmlHelper>("QmlHelper");
    uncreatable<Corlen::Actions::Action>("Action");
    uncreatable<Corlen::Presence::PresenceData>("Presence");
    uncreatable<Corlen::Models::Groups>("GroupsModel");
    uncreatable<Corlen::Meshtide::MeshtideBase>("MeshtideBase");
    uncreatable<Corlen::Controllers::SecurityClassificationController>("SecurityClassificationController");
    uncreatable<Corlen::Controllers::CommunicationSession>("CommunicationSession");
    uncreatable<LoginWindow>("LoginWindow");
    uncreatable<Corlen::Models::ChatRoomsModel>("ChatRoomsModel");
    uncreatable<Corlen::Data::CommsSessionParticipant>("CommsSessionParticipant");
    uncreatable<Models::Chat::MessageModel>("MessageModel");
    uncreatable<Models::LeftPaneButtonsModel>("LeftPaneButtonsModel");
    uncreatable<Corlen::Models::TimelineEntry>("TimelineEntry");
    uncreatable<Corlen::Models::TimelineEntryVoiceMail>("TimelineEntryVoiceMail");
    uncreatable<Corlen::Models::TimelineFilter>("TimelineFilter");
    enumerations(Models::FieldData::staticMetaObject, "FieldData");
    uncreatable<Corlen::ApiProvider::ConnectorData>("ConnectorData");
    uncreatable<Corlen::Contacts::IContact>("Contact");
    uncreatable<Corlen::Sessions::SubSession>("SubSession");
    uncreatable<Corlen::Models::WebButtonGroups>("WebGroupsModel");
    uncreatable<Corlen::Services::PresenceRulesHandler>("PresenceRulesHandler");
    uncreatable<PyraClient::ScrapingObject>("ScrapingObject");
    uncreatable<PyraClient::WindowInformationObject>("windowInformation",
                                                     QStringLiteral("WindowInformationObject cannot be created from QML"));
    uncreatable<Utils::MenuBarHandler>("MenuBarHandler", QStringLiteral("MenuBarHandler object cannot be created from QML"));
    uncreatable<Utils::MenuBar::WindowContext>("WindowContext");
    uncreatable<Utils::MenuBar::ActionId>("MenuBarActionId", QStringLiteral("ActionId helper object cannot be created from QML"));
    uncreatable<Utils::MenuBar::TextId>("MenuBarTextId", QStringLiteral("TextId helper object cannot be created from QML"));
    uncreatable<Utils::Menu::MenuItem>("MenuItem");
    uncreatable<Utils::Menu::MenuModel>("MenuModel");
    uncreatable<Utils::Menu::ItemType>("ItemType");
    enumerations(Utils::Settings::SettingsPageType::staticMetaObject, "SettingsPageType");
    enumerations(Utils::Settings::SettingsSectionType::staticMetaObject, "SettingsSectionType");
    enumerations(Utils::Settings::SettingsItemType::staticMetaObject, "SettingsItemType");
    enumerations(Utils::Settings::SettingsItemTextId::staticMetaObject, "SettingsItemTextId");
    uncreatable<Utils::Settings::SettingsItem>("SettingsItem");
    uncreatable<Utils::Settings::SettingsSection>("SettingsSection");
}

int Registration::registrationCount() { return gCalls; }

}  // namespace QML
