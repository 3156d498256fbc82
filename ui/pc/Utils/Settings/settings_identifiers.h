#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>

// The names of the preferences' levels: pages, sections, item kinds and the
// identities of items and of their error texts. QML and the application's
// dynamic properties use the keys as written.

namespace Utils {
namespace Settings {

// "<scope>::Value(<key>)", with the number in place of a key it lacks; for
// log lines.
QString enumValueToString(const QMetaEnum& enumeration, int value);

// Whether the number is one of the enumeration's values.
template <typename Enum>
bool isEnumKey(int value) {
    return QMetaEnum::fromType<Enum>().valueToKey(value) != nullptr;
}

class SettingsPageType : public QObject {
    Q_OBJECT
public:
    enum Value {
        Invalid = -1,
        General = 0,
        Media = 1,
        IncomingCalls = 2,
        OutgoingCalls = 3,
        Voicemail = 4,
        Services = 5,
        Extensions = 6,
        Advanced = 7,
    };
    Q_ENUM(Value)

    static QString enumToString(Value value);
};

class SettingsSectionType : public QObject {
    Q_OBJECT
public:
    enum Value {
        Invalid = -1,
        Language = 0,
        Login = 1,
        Notifications = 2,
        DeviceID = 3,
        Audio = 4,
        Video = 5,
        TestCall = 6,
        IncomingCalls = 7,
        OutgoingCalls = 8,
        Voicemail = 9,
        TeamTelephony = 10,
        PresenceRules = 11,
        Queues = 12,
        ContactsAndCalendars = 13,
        ExtensionSettings = 14,
        ManageExtensions = 15,
        Troubleshoot = 16,
        Proxy = 17,
        Credentials = 18,
        Cookies = 19,
    };
    Q_ENUM(Value)

    static QString enumToString(Value value);
};

class SettingsItemType : public QObject {
    Q_OBJECT
public:
    enum Value {
        Switch = 0,
        Checkbox = 1,
        RadioButtonGroup = 2,
        RadioButton = 3,
        DropDown = 4,
        Button = 5,
        Label = 6,
        Link = 7,
        InputField = 8,
        PasswordInputField = 9,
        ShortcutInputField = 10,
        LevelIndicator = 11,
        SideBySideItems = 12,
        Column = 13,
        SwitchWithColumn = 14,
        RadioButtonWithEdit = 15,
        RadioButtonWithCheckBox = 16,
        RadioButtonWithEditOnSeparateLine = 17,
        VantrelAnywhereLocation = 18,
        Credentials = 19,
        ButtonSecondary = 20,
        CallForwarding = 21,
        ProxySelection = 22,
        SimultaneousRingDetail = 23,
        NumberOfRingsDropDown = 24,
        SelectableLabel = 25,
    };
    Q_ENUM(Value)

    static QString enumToString(Value value);
};

// What an item is (1 to 134, by page: General, Media, Incoming Calls,
// Outgoing Calls, Voicemail, Services, Extensions, Advanced), None for
// containers, and the error texts from NoError on.
class SettingsItemTextId : public QObject {
    Q_OBJECT
public:
    enum Value {
        Invalid = -1,
        None = 0,
        Languages = 1,
        SignInAutomatically = 2,
        UpdatePassword = 3,
        CurrentPassword = 4,
        NewPassword = 5,
        ForgotPassword = 6,
        VerifyNewPassword = 7,
        RememberPassword = 8,
        AskBeforeDeletingContact = 9,
        AskBeforeDeletingHistoryInformation = 10,
        AskBeforePublishingLocation = 11,
        AskBeforeEndingCommunication = 12,
        AskBeforeHoldingCall = 13,
        DeviceId = 14,
        OutputDevices = 15,
        InputDevices = 16,
        InputLevelIndicator = 17,
        RingingDevices = 18,
        RingSignalLabel = 19,
        RingSignals = 20,
        RingSignalsPlayButton = 21,
        PlayIncomingMessageTone = 22,
        VideoCaptureDevices = 23,
        VideoSizes = 24,
        TestCall = 25,
        DoNotDisturb = 26,
        AnonymousCallRejection = 27,
        CallForwarding = 28,
        CallForwardingAlways = 29,
        CallForwardingWhenBusy = 30,
        CallForwardingWhenUnaswered = 31,
        CallForwardingWhenUnreachable = 32,
        SimultaneousRing = 33,
        SimultaneousRingHelpText = 34,
        SimultaneousRingDontRingWhenOnACall = 35,
        SimultaneousRingDetail = 36,
        RemoteOffice = 37,
        RemoteOfficeHelpText = 38,
        RemoteOfficeNumber = 39,
        CallWaiting = 40,
        VantrelAnywhere = 41,
        VantrelAnywhereHelpText = 42,
        VantrelAnywhereAlertAllLocationsClickToDial = 43,
        VantrelAnywhereLocation = 44,
        AutomaticCallback = 45,
        HighlightCall = 46,
        HighlightCallHelpText = 47,
        HighlightCallKeySequence = 48,
        HighlightCallServicesLinkText = 49,
        HideNumber = 50,
        VoicemailService = 51,
        SendAllCallsToVoicemail = 52,
        SendBusyCallsToVoicemail = 53,
        SendUnansweredCallsToVoicemail = 54,
        WhenAMessageArrives = 55,
        UseUnifiedMessaging = 56,
        UsePhoneMessageWaitingIndicator = 57,
        ForwardItToThisEmailAddress = 58,
        ForwardItToThisEmailAddressInput = 59,
        NotifyOfAnyNewMessages = 60,
        NotifyOfAnyNewMessagesEmailAddress = 61,
        EmailACarbonCopyOfMessageTo = 62,
        EmailACarbonCopyOfMessageToEmailAddress = 63,
        PressZeroToTransferTo = 64,
        PressZeroToTransferToNumber = 65,
        NumberOfRingsBeforeGreeting = 66,
        DoNotAllowCallerToLeaveMessage = 67,
        DisconnectCallAfterGreeting = 68,
        ForwardCallAfterGreetingTo = 69,
        ForwardCallAfterGreetingToNumber = 70,
        ShowTeamTelephonyWindow = 71,
        AlwaysOnTop = 72,
        OpenWhenTeamMemberRings = 73,
        BringToFrontWhenLineRings = 74,
        AlwaysAskBeforeClosingWindow = 75,
        ChooseSoundLabel = 76,
        ChooseSound = 77,
        ChooseSoundPlayButton = 78,
        PresenceRulesHelpText = 79,
        PresenceRuleAvailable = 80,
        PresenceRuleAvailableNoRules = 81,
        PresenceRuleAvailableForwardTo = 82,
        PresenceRuleAvailableForwardToSetNumber = 83,
        PresenceRuleAvailableSilentAlertMode = 84,
        PresenceRuleAway = 85,
        PresenceRuleAwayNoRules = 86,
        PresenceRuleAwayForwardTo = 87,
        PresenceRuleAwayForwardToSetNumber = 88,
        PresenceRuleAwaySilentAlertMode = 89,
        PresenceRuleBusy = 90,
        PresenceRuleBusyNoRules = 91,
        PresenceRuleBusyForwardTo = 92,
        PresenceRuleBusyForwardToSetNumber = 93,
        PresenceRuleBusySilentAlertMode = 94,
        PresenceRuleOffline = 95,
        PresenceRuleOfflineNoRules = 96,
        PresenceRuleOfflineForwardTo = 97,
        PresenceRuleOfflineForwardToSetNumber = 98,
        PresenceRuleOfflineSilentAlertMode = 99,
        ShowQueuesWindow = 100,
        NoQueuesAssigned = 101,
        QueuesStates = 102,
        QueuesStatusText = 103,
        QueuesLineName = 104,
        QueuesLineAvailability = 105,
        EnableOutlookContactSearch = 106,
        EnableOutlookCalendar = 107,
        Allow3rdPartyExtensions = 108,
        AutoAnswerExtensionRequests = 109,
        AlwaysAcceptExtensions = 110,
        AlwaysDeclineExtensions = 111,
        ManageExtensionsHelpText = 112,
        ConnectorName = 113,
        ConnectorConnected = 114,
        ConnectorVendor = 115,
        ConnectorDescription = 116,
        ConnectorVersion = 117,
        EnableBasicLogging = 118,
        EnableAdvancedLogging = 119,
        ClearAllLogs = 120,
        OpenFolder = 121,
        ProxyRestartText = 122,
        DMUrl = 123,
        SIPCredentials = 124,
        XMPPCredentials = 125,
        TEQACredentials = 126,
        MeshtideCredentials = 127,
        LDAPCredentials = 128,
        CallBridge = 129,
        MyRoomDialInNumber = 130,
        MyRoomHostPin = 131,
        MyRoomPin1 = 132,
        MyRoomPin2 = 133,
        ClearAllCookies = 134,
        NoError = 135,
        CurrentPasswordWrong = 136,
        NewPasswordEmpty = 137,
        VerifyPasswordDifferentFromNewPassword = 138,
        PasswordUpdateFailed = 139,
        DoNotDisturbError = 140,
        AnonymousCallRejectionError = 141,
        CallForwardingAlwaysError = 142,
        CallForwardingWhenBusyError = 143,
        CallForwardingWhenUnasweredError = 144,
        CallForwardingWhenUnreachableError = 145,
        SimultaneousRingError = 146,
        RemoteOfficeError = 147,
        CallWaitingError = 148,
        VantrelAnywhereError = 149,
        AutomaticCallbackError = 150,
        ErrorSettingKeySequence = 151,
        HideNumberError = 152,
        VoicemailServiceError = 153,
        QueuesPublishFailed = 154,
    };
    Q_ENUM(Value)

    static QString enumToString(Value value);
};

}  // namespace Settings
}  // namespace Utils
