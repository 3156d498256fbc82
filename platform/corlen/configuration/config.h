#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QObject>
#include <QVariant>

namespace Corlen {
namespace Configuration {

// The client's configuration: one value per attribute, read anew on each
// call. An attribute without a value reads as an invalid variant (false, 0,
// empty text).
class Config : public QObject {
    Q_OBJECT
public:
    // The test-call numbers' value: language code and number pairs.
    using TestCallNumberList = QList<QPair<QString, QString>>;
    // Every attribute the program reads, by role. New roles are appended.
    enum Attribute {
        AudioEnabled = 1,
        VideoEnabled,
        ChatEnabled,
        XmppPresenceEnabled,
        CallParkEnabled,
        CallFromPhoneEnabled,
        CallPullEnabled,
        TestCallEnabled,
        EmergencyAddressUpdateEnabled,
        // The emergency-calling disclosure: "disabled" offers only OK,
        // "exit" quits on decline.
        DisclosureMode,
        DisclosureDeclineUrl,
        TeqaProfilePath,
        EmergencyVerificationEnabled,
        EmergencyVerifyAtSignin,
        EmergencyVerificationOffered,
        EmergencyVerificationUrl,
        EmergencyVerificationNewUrlFormat,
        // Features of the account.
        PresenceEnabled,
        PresenceRulesEnabled,
        ImEnabled,
        VoipCallingEnabled,
        SecondCallingModeEnabled,
        VideoCallsEnabled,
        CallTransferEnabled,
        CallRecordingEnabled,
        CallSecurityEnabled,
        CallHandlingEnabled1,
        CallHandlingEnabled2,
        CallHandlingEnabled3,
        ChatActionsEnabled,
        ExecutiveFeaturesEnabled,
        EnterpriseDirectoryEnabled,
        DirectoryContactSyncMode,
        ProfileImportMode,
        VisualVoiceMailEnabled,
        VisualVoiceMailVideoEnabled,
        VoiceMailNumber,
        VoiceMailCallingFlag,
        WebLinksEnabled,
        WebButtonEnabled,
        // Rooms and conferences.
        MyRoomEnabled,
        ProjectRoomsEnabled,
        RoomsEnabled,
        AddRoomEnabled,
        RoomsOverVideoService,
        BridgeAutoDetection,
        ConferenceModeratorControls,
        MyRoomConferenceControl,
        SuppressConfigureMyRoom,
        SkipOtherCallTest,
        // Windows and buttons.
        AudioCallWindowEnabled,
        OutgoingCallWindowEnabled,
        TeamTelephonyWindowEnabled,
        StartMinimised,
        ShowTransferButton,
        ShowConferenceButton,
        ShowParkButton,
        BannerEnabled,
        BannerHeight,
        TestCallNumbers,
        LeftPaneDefaultButton,
        LeftPaneContactsPosition,
        LeftPaneRoomsPosition,
        LeftPaneHistoryPosition,
        LeftPaneDialPadPosition,
        LeftPaneDirectoryPosition,
        LeftPaneWebLinksPosition,
        LeftPaneSettingsPosition,
        TimelineCallsPosition,
        TimelineChatPosition,
        TimelineVoiceMailPosition,
        // Session start.
        StopAfterSignin,
        LyncIntegrationEnabled,
        RaiseHiddenCallWindows,
        // The web page where the user updates the emergency address.
        EmergencyAddressPageUrl,
        // Web collaboration, and whether contacts' collaboration rooms are
        // left unused.
        WebCollaborationEnabled,
        ContactCollaborationRoomsDisabled,
        // The contact card's fields: shown, and editable by the user (the
        // collaboration room and the account id are never editable).
        ContactCardDisplayNameShown,
        ContactCardDisplayNameEditable,
        ContactCardFirstNameShown,
        ContactCardFirstNameEditable,
        ContactCardLastNameShown,
        ContactCardLastNameEditable,
        ContactCardWorkPhoneShown,
        ContactCardWorkPhoneEditable,
        ContactCardExtensionShown,
        ContactCardExtensionEditable,
        ContactCardMobilePhoneShown,
        ContactCardMobilePhoneEditable,
        ContactCardPersonalPhoneShown,
        ContactCardPersonalPhoneEditable,
        ContactCardStreetShown,
        ContactCardStreetEditable,
        ContactCardCityShown,
        ContactCardCityEditable,
        ContactCardPostalCodeShown,
        ContactCardPostalCodeEditable,
        ContactCardCountryShown,
        ContactCardCountryEditable,
        ContactCardEmailShown,
        ContactCardEmailEditable,
        ContactCardJidShown,
        ContactCardJidEditable,
        ContactCardConferencePhoneShown,
        ContactCardConferencePhoneEditable,
        ContactCardConferenceIdShown,
        ContactCardConferenceIdEditable,
        ContactCardConferencePinShown,
        ContactCardConferencePinEditable,
        ContactCardWebUrlShown,
        ContactCardWebUrlEditable,
        ContactCardCollabRoomShown,
        ContactCardTitleShown,
        ContactCardTitleEditable,
        ContactCardDepartmentShown,
        ContactCardDepartmentEditable,
        ContactCardHiraganaFirstNameShown,
        ContactCardHiraganaFirstNameEditable,
        ContactCardHiraganaLastNameShown,
        ContactCardHiraganaLastNameEditable,
        ContactCardRegionShown,
        ContactCardRegionEditable,
        ContactCardLocationShown,
        ContactCardLocationEditable,
        ContactCardYahooIdShown,
        ContactCardYahooIdEditable,
        ContactCardPagerShown,
        ContactCardPagerEditable,
        ContactCardVtUserIdShown,
        ContactCardGroupIdShown,
        ContactCardGroupIdEditable,

        // Caller names (string lists) that stand for an unavailable or a
        // private caller.
        UnavailableCallerNames,
        PrivateCallerNames,

        // Call settings through the Teqa interface.
        TeqaCallSettingsEnabled,
        // The notice that emergency calls are not supported, and emergency
        // calling itself.
        EmergencyCallNoticeEnabled,
        EmergencyCallingEnabled,
        // The desktop-share credentials are not offered in the preferences.
        MeshtideCredentialsHidden,
        // From how many days before expiry the password reminder shows.
        PasswordExpiryNotificationDays,
        // The largest file sent and received in a chat, in bytes; 0 for no limit.
        FileTransferMaxSendSize,
        FileTransferMaxReceiveSize,
        // Chat history synchronisation, playing a sound file into a call,
        // the offline-message warning, the call transfer the transfer widget
        // offers ("talk-first", "blind" or "full") and location publishing.
        ChatHistorySyncEnabled,
        PlayFileIntoCallEnabled,
        OfflineMessageIndicatorEnabled,
        CallTransferMode,
        LocationEnabled,
        // The main window's banner address and the text a login-token
        // request for it carries.
        BannerUrl,
        TokenRequestText,
        // The Teqa interface, and the two conditions under which the call
        // settings are offered through it.
        TeqaInterfaceEnabled,
        CallSettingsEnabled,
        CallSettingsMenuEnabled,
        // The call-settings services of the account, one flag each.
        DoNotDisturbServiceEnabled,
        CallForwardingAlwaysServiceEnabled,
        CallForwardingBusyServiceEnabled,
        CallForwardingNoAnswerServiceEnabled,
        CallForwardingNotReachableServiceEnabled,
        SimultaneousRingServiceEnabled,
        RemoteOfficeServiceEnabled,
        AnywhereServiceEnabled,
        HideNumberServiceEnabled,
        // Several desktop shares at once, in different communications.
        MultipleSharesEnabled,
        // The Outlook contact search and calendar integration.
        OutlookContactSearchEnabled,
        OutlookCalendarEnabled,
        // Whether the support chord may open the XMPP debug console.
        XmppDebugConsoleEnabled,
        // The voicemail settings, the team telephony service and the call
        // centre's queues of the account, as the preferences offer them.
        VoicemailEnabled,
        TeamTelephonyEnabled,
        QueuesEnabled,
        // Services whose menu entries the menu-bar filter keeps: file
        // transfer, call history, desktop sharing, room collaboration,
        // sharing by participants, and the incoming and outgoing calls
        // offered in the call settings.
        FileTransferEnabled,
        CallHistoryEnabled,
        DesktopSharingEnabled,
        RoomCollaborationEnabled,
        ParticipantSharingEnabled,
        CallSettingsIncomingOutgoingEnabled,
        // The user may change the account password from the preferences.
        PasswordChangeEnabled,
        // The directory searches: the shortest text searched, and the size
        // of an enterprise directory above which its contacts get no presence
        // (0: no limit of the account's own).
        DirectorySearchMinimumLength,
        EnterpriseDirectoryLimit,
        // The corporate LDAP directory the core searches: its URL
        // ("ldap://127.0.0.1:389/", "ldaps://...") and the base DN of the search.
        LdapDirectoryUrl,
        LdapDirectoryBaseDn,
        // Whether each simultaneous-ring number offers the
        // answer-confirmation-required setting.
        SimultaneousRingAnswerConfirmationEnabled,
        // Participants sorted by a configured field, and that field.
        ParticipantSortingEnabled,
        ParticipantSortingField,
        // Whether moderating a participant needs no chat presence of theirs.
        ParticipantStateWaived,
        // The file extensions never sent (".exe", ".bat"), a string list.
        ProhibitedFileExtensions,
        // Sharing goes through the screen-scraping library, which signs in
        // on its own.
        PyraSharingEnabled,
        // The chat protocols the service offers ("im", "xmpp" ...), a text.
        ChatProtocols,
        // The domain of the SIP addresses made from bare numbers.
        SipDomain,
        // Extensions may connect to the client at all, and which of them:
        // "all" or "first-party" (a text).
        ApiProviderEnabled,
        ApiProviderAllowConnectors,
        // Links in chat text left as text, and the number of past messages
        // a room with history shows to those who join.
        ChatLinkHandlingDisabled,
        ChatRoomHistorySize,
        // The entries of the call-settings menu, one flag each, and whether
        // it ends with entries that open the call preferences.
        CallSettingsMenuPageEntriesEnabled,
        DoNotDisturbMenuEnabled,
        CallForwardingMenuEnabled,
        CallForwardingAlwaysMenuEnabled,
        CallForwardingBusyMenuEnabled,
        CallForwardingNoAnswerMenuEnabled,
        CallForwardingNotReachableMenuEnabled,
        RemoteOfficeMenuEnabled,
        VantrelAnywhereMenuEnabled,
        SimultaneousRingMenuEnabled,
        HideNumberMenuEnabled,
        // Whether a call dropped on another communication may be transferred.
        DropTransferEnabled,
        // Whether a ringing monitored line may be picked up.
        BlfPickupAllowed,
        // Whether the caller of a monitored line may be shown.
        BlfRemoteCallerShown,
    };
    Q_ENUM(Attribute)

    explicit Config(QObject* parent = nullptr);
    ~Config() override;

    virtual QVariant getValue(Attribute attribute) const;

    // What the configuration says, as the account's configuration is read.
    void setValue(Attribute attribute, const QVariant& value);
    void clear();

private:
    QHash<int, QVariant> m_Values;
};

}  // namespace Configuration
}  // namespace Corlen
