#include "platform/corlen/configuration/account_configuration.h"

#include <QMetaEnum>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace Corlen {
namespace Configuration {

namespace {

using DmService::AccountServices;

// What an attribute needs of the account: every service of its mask.
enum Need : unsigned {
    None = 0,
    Sip = 1u << 0,
    Xmpp = 1u << 1,
    Rooms = 1u << 2,  // XMPP with a multi-user chat service
    Presence = 1u << 3,  // SIP or XMPP
    Directory = 1u << 4,
    Conference = 1u << 5,
    MyRoom = 1u << 6,  // a conference server and a room of the user's on it
    VoiceMail = 1u << 7,  // SIP and a voice-mail service
    Emergency = 1u << 8,
    Monitored = 1u << 9,  // SIP and users whose lines are watched
};

enum class Kind { Flag, Number, Text, Texts, TestCalls, FromServices };

struct Rule {
    Config::Attribute attribute;
    Kind kind;
    unsigned needs;
    QVariant fallback;  // when the document says nothing; invalid: unset
};

const QVariant On(true);

// Every attribute that is not a flag, that needs a service, or whose
// default is not "off". Any other attribute is a flag, off unless the
// document turns it on.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> table{
        // What the services section gives.
        {Config::SipDomain, Kind::FromServices, Sip, {}},
        {Config::ChatProtocols, Kind::FromServices, Xmpp, {}},
        {Config::LdapDirectoryUrl, Kind::FromServices, Directory, {}},
        {Config::LdapDirectoryBaseDn, Kind::FromServices, Directory, {}},
        {Config::VoiceMailNumber, Kind::FromServices, VoiceMail, {}},
        {Config::EmergencyVerificationUrl, Kind::FromServices, Emergency, {}},
        // Calls.
        {Config::AudioEnabled, Kind::Flag, Sip, On},
        {Config::VoipCallingEnabled, Kind::Flag, Sip, On},
        {Config::AudioCallWindowEnabled, Kind::Flag, Sip, On},
        // Outgoing chats come forward too, with or without calls.
        {Config::OutgoingCallWindowEnabled, Kind::Flag, Presence, On},
        {Config::CallTransferEnabled, Kind::Flag, Sip, On},
        {Config::ShowTransferButton, Kind::Flag, Sip, On},
        {Config::CallHistoryEnabled, Kind::Flag, Sip, On},
        {Config::VideoEnabled, Kind::Flag, Sip, On},
        {Config::VideoCallsEnabled, Kind::Flag, Sip, On},
        {Config::CallParkEnabled, Kind::Flag, Sip, {}},
        {Config::CallFromPhoneEnabled, Kind::Flag, Sip, {}},
        {Config::CallPullEnabled, Kind::Flag, Sip, {}},
        {Config::TestCallEnabled, Kind::Flag, Sip, {}},
        {Config::SecondCallingModeEnabled, Kind::Flag, Sip, {}},
        {Config::CallRecordingEnabled, Kind::Flag, Sip, {}},
        {Config::CallSecurityEnabled, Kind::Flag, Sip, {}},
        {Config::CallHandlingEnabled1, Kind::Flag, Sip, {}},
        {Config::CallHandlingEnabled2, Kind::Flag, Sip, {}},
        {Config::CallHandlingEnabled3, Kind::Flag, Sip, {}},
        {Config::ShowConferenceButton, Kind::Flag, Sip, {}},
        {Config::ShowParkButton, Kind::Flag, Sip, {}},
        // A call dropped on another hands its party to the other's.
        {Config::DropTransferEnabled, Kind::Flag, Sip, On},
        {Config::PlayFileIntoCallEnabled, Kind::Flag, Sip, {}},
        {Config::EmergencyCallingEnabled, Kind::Flag, Sip, {}},
        {Config::EmergencyCallNoticeEnabled, Kind::Flag, Sip, {}},
        {Config::ExecutiveFeaturesEnabled, Kind::Flag, Sip, {}},
        {Config::QueuesEnabled, Kind::Flag, Sip, {}},
        {Config::PresenceRulesEnabled, Kind::Flag, Sip, {}},
        {Config::TestCallNumbers, Kind::TestCalls, Sip, {}},
        // The transfer list hands the call on at once; attended transfers
        // go by dropping one call on the other.
        {Config::CallTransferMode, Kind::Text, Sip, QStringLiteral("blind")},
        // Call settings: offered where the document turns them on.
        {Config::CallSettingsEnabled, Kind::Flag, Sip, {}},
        {Config::CallSettingsMenuEnabled, Kind::Flag, Sip, {}},
        {Config::CallSettingsIncomingOutgoingEnabled, Kind::Flag, Sip, {}},
        {Config::CallSettingsMenuPageEntriesEnabled, Kind::Flag, Sip, {}},
        {Config::TeqaCallSettingsEnabled, Kind::Flag, Sip, {}},
        {Config::DoNotDisturbServiceEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingAlwaysServiceEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingBusyServiceEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingNoAnswerServiceEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingNotReachableServiceEnabled, Kind::Flag, Sip, {}},
        {Config::SimultaneousRingServiceEnabled, Kind::Flag, Sip, {}},
        {Config::SimultaneousRingAnswerConfirmationEnabled, Kind::Flag, Sip, {}},
        {Config::RemoteOfficeServiceEnabled, Kind::Flag, Sip, {}},
        {Config::AnywhereServiceEnabled, Kind::Flag, Sip, {}},
        {Config::HideNumberServiceEnabled, Kind::Flag, Sip, {}},
        {Config::DoNotDisturbMenuEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingMenuEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingAlwaysMenuEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingBusyMenuEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingNoAnswerMenuEnabled, Kind::Flag, Sip, {}},
        {Config::CallForwardingNotReachableMenuEnabled, Kind::Flag, Sip, {}},
        {Config::RemoteOfficeMenuEnabled, Kind::Flag, Sip, {}},
        {Config::VantrelAnywhereMenuEnabled, Kind::Flag, Sip, {}},
        {Config::SimultaneousRingMenuEnabled, Kind::Flag, Sip, {}},
        {Config::HideNumberMenuEnabled, Kind::Flag, Sip, {}},
        // Presence and chat.
        {Config::PresenceEnabled, Kind::Flag, Presence, On},
        {Config::LocationEnabled, Kind::Flag, Presence, {}},
        {Config::ChatEnabled, Kind::Flag, Xmpp, On},
        {Config::ImEnabled, Kind::Flag, Xmpp, On},
        {Config::XmppPresenceEnabled, Kind::Flag, Xmpp, On},
        {Config::ChatActionsEnabled, Kind::Flag, Xmpp, On},
        {Config::OfflineMessageIndicatorEnabled, Kind::Flag, Xmpp, On},
        {Config::FileTransferEnabled, Kind::Flag, Xmpp, {}},
        {Config::ChatHistorySyncEnabled, Kind::Flag, Xmpp, {}},
        {Config::XmppDebugConsoleEnabled, Kind::Flag, Xmpp, {}},
        {Config::FileTransferMaxSendSize, Kind::Number, Xmpp, {}},
        {Config::FileTransferMaxReceiveSize, Kind::Number, Xmpp, {}},
        {Config::ProhibitedFileExtensions, Kind::Texts, Xmpp, {}},
        {Config::RoomsEnabled, Kind::Flag, Rooms, On},
        {Config::ProjectRoomsEnabled, Kind::Flag, Rooms, On},
        {Config::AddRoomEnabled, Kind::Flag, Rooms, On},
        {Config::ChatRoomHistorySize, Kind::Number, Rooms, {}},
        // The directory.
        {Config::EnterpriseDirectoryEnabled, Kind::Flag, Directory, On},
        {Config::DirectorySearchMinimumLength, Kind::Number, Directory, {}},
        {Config::EnterpriseDirectoryLimit, Kind::Number, Directory, {}},
        {Config::DirectoryContactSyncMode, Kind::Text, Directory, {}},
        {Config::ProfileImportMode, Kind::Text, Directory, {}},
        // Web collaboration and the own room.
        {Config::WebCollaborationEnabled, Kind::Flag, Conference, On},
        {Config::DesktopSharingEnabled, Kind::Flag, Conference, On},
        {Config::RoomCollaborationEnabled, Kind::Flag, Conference, On},
        {Config::ParticipantSharingEnabled, Kind::Flag, Conference, On},
        {Config::MultipleSharesEnabled, Kind::Flag, Conference, {}},
        {Config::PyraSharingEnabled, Kind::Flag, Conference, {}},
        {Config::BridgeAutoDetection, Kind::Flag, Conference, {}},
        {Config::ConferenceModeratorControls, Kind::Flag, Conference, {}},
        {Config::RoomsOverVideoService, Kind::Flag, Conference, {}},
        {Config::ContactCardCollabRoomShown, Kind::Flag, Conference, On},
        {Config::MyRoomEnabled, Kind::Flag, MyRoom, On},
        {Config::MyRoomConferenceControl, Kind::Flag, MyRoom, {}},
        // Voice mail.
        {Config::VoicemailEnabled, Kind::Flag, VoiceMail, On},
        {Config::VoiceMailCallingFlag, Kind::Flag, VoiceMail, {}},
        {Config::VisualVoiceMailEnabled, Kind::Flag, VoiceMail, {}},
        {Config::VisualVoiceMailVideoEnabled, Kind::Flag, VoiceMail, {}},
        // Emergency address verification.
        {Config::EmergencyVerificationEnabled, Kind::Flag, Emergency, On},
        {Config::EmergencyVerifyAtSignin, Kind::Flag, Emergency, On},
        {Config::EmergencyVerificationOffered, Kind::Flag, Emergency, On},
        {Config::EmergencyVerificationNewUrlFormat, Kind::Flag, Emergency, {}},
        // Team telephony.
        {Config::TeamTelephonyEnabled, Kind::Flag, Monitored, On},
        {Config::TeamTelephonyWindowEnabled, Kind::Flag, Monitored, On},
        {Config::BlfPickupAllowed, Kind::Flag, Monitored, {}},
        {Config::BlfRemoteCallerShown, Kind::Flag, Monitored, {}},
        // Texts and numbers of the windows, needing no service.
        {Config::DisclosureMode, Kind::Text, None, {}},
        {Config::DisclosureDeclineUrl, Kind::Text, None, {}},
        {Config::TeqaProfilePath, Kind::Text, None, {}},
        {Config::EmergencyAddressPageUrl, Kind::Text, None, {}},
        {Config::LeftPaneDefaultButton, Kind::Text, None, {}},
        {Config::BannerUrl, Kind::Text, None, {}},
        {Config::TokenRequestText, Kind::Text, None, {}},
        {Config::ParticipantSortingField, Kind::Text, None, {}},
        {Config::ApiProviderAllowConnectors, Kind::Text, None, {}},
        {Config::BannerHeight, Kind::Number, None, {}},
        {Config::PasswordExpiryNotificationDays, Kind::Number, None, {}},
        {Config::LeftPaneContactsPosition, Kind::Number, None, {}},
        {Config::LeftPaneRoomsPosition, Kind::Number, None, {}},
        {Config::LeftPaneHistoryPosition, Kind::Number, None, {}},
        {Config::LeftPaneDialPadPosition, Kind::Number, None, {}},
        {Config::LeftPaneDirectoryPosition, Kind::Number, None, {}},
        {Config::LeftPaneWebLinksPosition, Kind::Number, None, {}},
        {Config::LeftPaneSettingsPosition, Kind::Number, None, {}},
        {Config::TimelineCallsPosition, Kind::Number, None, {}},
        {Config::TimelineChatPosition, Kind::Number, None, {}},
        {Config::TimelineVoiceMailPosition, Kind::Number, None, {}},
        {Config::UnavailableCallerNames, Kind::Texts, None, {}},
        {Config::PrivateCallerNames, Kind::Texts, None, {}},
    };
    return table;
}

// The contact card's fields are shown and editable unless the document
// says otherwise.
bool isContactCardField(const QByteArray& name) {
    return name.startsWith("ContactCard") && (name.endsWith("Shown") || name.endsWith("Editable"));
}

unsigned servicesOf(const AccountServices& account) {
    unsigned have = None;
    if (account.sip) have |= Sip;
    if (account.xmpp) have |= Xmpp;
    if (account.xmpp && !account.xmpp->conferenceDomain.isEmpty()) have |= Rooms;
    if (account.sip || account.xmpp) have |= Presence;
    if (account.directory) have |= Directory;
    if (account.conference) have |= Conference;
    if (account.conference && !account.conference->myRoomSession.isEmpty()) have |= MyRoom;
    if (account.sip && account.voiceMail) have |= VoiceMail;
    if (account.emergency) have |= Emergency;
    if (account.sip && !account.monitoredUsers.isEmpty()) have |= Monitored;
    return have;
}

QVariant fromServices(Config::Attribute attribute, const AccountServices& account) {
    switch (attribute) {
        case Config::SipDomain:
            return account.sip->domain.isEmpty() ? account.sip->registrar : account.sip->domain;
        case Config::ChatProtocols: return QStringLiteral("xmpp");
        case Config::LdapDirectoryUrl: return account.directory->uri;
        case Config::LdapDirectoryBaseDn: return account.directory->base;
        case Config::VoiceMailNumber:
            return account.voiceMail->accessNumber.isEmpty() ? QVariant() : account.voiceMail->accessNumber;
        case Config::EmergencyVerificationUrl: return account.emergency->verificationUrl;
        default: return {};
    }
}

// The document's value of a feature, or why it cannot be one.
QVariant featureValue(Kind kind, const QVariant& given, QString& error) {
    switch (kind) {
        case Kind::Flag:
            if (given.type() == QVariant::Bool) return given;
            error = QStringLiteral("not true or false");
            return {};
        case Kind::Number: {
            const double number = given.toDouble();
            const bool numeric = given.type() == QVariant::Double || given.type() == QVariant::LongLong ||
                                 given.type() == QVariant::Int;
            if (numeric && std::floor(number) == number &&
                std::fabs(number) < 9.0e15)
                return qlonglong(number);
            error = QStringLiteral("not a whole number");
            return {};
        }
        case Kind::Text:
            if (given.type() == QVariant::String) return given;
            error = QStringLiteral("not a text");
            return {};
        case Kind::Texts:
            if (given.type() == QVariant::StringList) return given;
            error = QStringLiteral("not a list of texts");
            return {};
        case Kind::TestCalls: {
            // "LANGUAGE:NUMBER" each, as "en:+15550100".
            static const QRegularExpression entry(QStringLiteral("^([A-Za-z_-]{2,10}):([0-9*#+]+)\\z"));
            Config::TestCallNumberList numbers;
            for (const QString& text : given.toStringList()) {
                const QRegularExpressionMatch match = entry.match(text);
                if (given.type() != QVariant::StringList || !match.hasMatch()) {
                    error = QStringLiteral("not a list of \"language:number\" texts");
                    return {};
                }
                numbers << qMakePair(match.captured(1), match.captured(2));
            }
            return QVariant::fromValue(numbers);
        }
        case Kind::FromServices: error = QStringLiteral("given by the services section"); return {};
    }
    return {};
}

void replaceAll(const QHash<int, QVariant>& values, Config& config) {
    config.clear();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.value().isValid()) config.setValue(static_cast<Config::Attribute>(it.key()), it.value());
}

}  // namespace

AccountConfiguration::Outcome AccountConfiguration::build(const AccountServices& account) {
    Outcome outcome;
    const QMetaEnum attributes = QMetaEnum::fromType<Config::Attribute>();
    QHash<int, const Rule*> ruleOf;
    for (const Rule& rule : rules()) ruleOf.insert(rule.attribute, &rule);
    const unsigned have = servicesOf(account);

    for (auto it = account.features.begin(); it != account.features.end(); ++it) {
        bool known = false;
        attributes.keyToValue(it.key().toLatin1().constData(), &known);
        if (!known) outcome.notes << it.key() + QStringLiteral(": not a setting of this client");
    }
    for (int i = 0; i < attributes.keyCount(); ++i) {
        const auto attribute = static_cast<Config::Attribute>(attributes.value(i));
        const QByteArray name = attributes.key(i);
        const Rule* found = ruleOf.value(attribute);
        const Rule rule = found ? *found
                                : Rule{attribute, Kind::Flag, None, isContactCardField(name) ? On : QVariant()};
        const bool served = (rule.needs & have) == rule.needs;
        const QString key = QString::fromLatin1(name);
        QVariant value = rule.fallback;
        if (account.features.contains(key)) {
            QString error;
            value = featureValue(rule.kind, account.features.value(key), error);
            if (!error.isEmpty()) {
                outcome.error = QStringLiteral("features.%1: %2").arg(key, error);
                outcome.values.clear();
                return outcome;
            }
            if (!served && (rule.kind != Kind::Flag || value.toBool()))
                outcome.notes << key + QStringLiteral(": off, the account lacks its service");
        }
        if (rule.kind == Kind::FromServices) value = served ? fromServices(attribute, account) : QVariant();
        else if (!served) value = rule.kind == Kind::Flag ? QVariant(false) : QVariant();
        if (rule.kind == Kind::Flag && !value.isValid()) value = false;
        outcome.values.insert(attribute, value);
    }
    outcome.ok = true;
    return outcome;
}

void AccountConfiguration::apply(const Outcome& outcome, Config& config) {
    if (outcome.ok) replaceAll(outcome.values, config);
}

QHash<int, QVariant> AccountConfiguration::snapshot(const Config& config) {
    QHash<int, QVariant> values;
    const QMetaEnum attributes = QMetaEnum::fromType<Config::Attribute>();
    for (int i = 0; i < attributes.keyCount(); ++i) {
        const QVariant value = config.getValue(static_cast<Config::Attribute>(attributes.value(i)));
        if (value.isValid()) values.insert(attributes.value(i), value);
    }
    return values;
}

void AccountConfiguration::restore(const QHash<int, QVariant>& values, Config& config) {
    replaceAll(values, config);
}

}  // namespace Configuration
}  // namespace Corlen
