// The configuration an account's document gives: each attribute from the
// document or its default, features off without their service, and the
// configuration replaced whole.
#include <gtest/gtest.h>

#include <QMetaEnum>

#include <vector>

#include "platform/corlen/configuration/account_configuration.h"
#include "platform/corlen/dm_service/document_reader.h"

namespace {

using Corlen::Configuration::AccountConfiguration;
using Corlen::Configuration::Config;
using Corlen::DmService::AccountServices;
using Corlen::DmService::DocumentReader;

AccountServices accountOf(const QByteArray& document) {
    const auto reading = DocumentReader::read(document);
    EXPECT_TRUE(reading.account) << reading.error.toStdString();
    return reading.account.value_or(AccountServices{});
}

QVariant valueOf(const AccountConfiguration::Outcome& outcome, Config::Attribute attribute) {
    return outcome.values.value(attribute);
}

TEST(AccountConfiguration, AnAccountWithoutServicesHasEveryServiceFeatureOff) {
    const AccountConfiguration::Outcome outcome = AccountConfiguration::build(accountOf(R"({"version": 1})"));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    const QMetaEnum attributes = QMetaEnum::fromType<Config::Attribute>();
    for (int i = 0; i < attributes.keyCount(); ++i) {
        const QByteArray name = attributes.key(i);
        const QVariant value = outcome.values.value(attributes.value(i));
        SCOPED_TRACE(name.toStdString());
        // Only the contact card's fields are on without any service.
        const bool cardField = name.startsWith("ContactCard") && name != "ContactCardCollabRoomShown";
        if (value.type() == QVariant::Bool) EXPECT_EQ(value.toBool(), cardField);
        else EXPECT_FALSE(value.isValid()) << value.toString().toStdString();
    }
}

struct ServiceCase {
    const char* services;
    std::vector<std::pair<Config::Attribute, QVariant>> expected;
};

TEST(AccountConfiguration, EachServiceTurnsOnWhatItServes) {
    const std::vector<ServiceCase> cases{
        {R"("sip": {"registrar": "127.0.0.1:5070", "domain": "example.test"})",
         {{Config::AudioEnabled, true}, {Config::VoipCallingEnabled, true}, {Config::AudioCallWindowEnabled, true},
          {Config::OutgoingCallWindowEnabled, true}, {Config::CallTransferEnabled, true},
          {Config::PresenceEnabled, true}, {Config::SipDomain, QStringLiteral("example.test")},
          {Config::ChatEnabled, false}, {Config::VideoEnabled, true}, {Config::VideoCallsEnabled, true},
          {Config::VoicemailEnabled, false},
          {Config::ChatProtocols, QVariant()}}},
        {R"("sip": {"registrar": "127.0.0.1"})", {{Config::SipDomain, QStringLiteral("127.0.0.1")}}},
        {R"("xmpp": {"server": "127.0.0.1"})",
         {{Config::ChatEnabled, true}, {Config::ImEnabled, true}, {Config::XmppPresenceEnabled, true},
          {Config::PresenceEnabled, true}, {Config::ChatProtocols, QStringLiteral("xmpp")},
          {Config::RoomsEnabled, false}, {Config::AudioEnabled, false},
          // An outgoing chat's window comes forward; there are no calls.
          {Config::OutgoingCallWindowEnabled, true}, {Config::AudioCallWindowEnabled, false}}},
        {R"("xmpp": {"server": "127.0.0.1", "conferenceDomain": "conference.example.test"})",
         {{Config::RoomsEnabled, true}, {Config::ProjectRoomsEnabled, true}, {Config::AddRoomEnabled, true}}},
        {R"("directory": {"uri": "ldap://127.0.0.1:3890/", "base": "dc=example,dc=test"})",
         {{Config::EnterpriseDirectoryEnabled, true}, {Config::LdapDirectoryUrl, QStringLiteral("ldap://127.0.0.1:3890/")},
          {Config::LdapDirectoryBaseDn, QStringLiteral("dc=example,dc=test")}}},
        {R"("conference": {"server": "http://127.0.0.1:8090/"})",
         {{Config::WebCollaborationEnabled, true}, {Config::DesktopSharingEnabled, true},
          {Config::ContactCardCollabRoomShown, true}, {Config::MyRoomEnabled, false}}},
        {R"("conference": {"server": "http://127.0.0.1:8090/", "myRoomSession": "room-1"})",
         {{Config::MyRoomEnabled, true}}},
        // Voice mail is reached by calling: without SIP there is none.
        {R"("voiceMail": {"accessNumber": "*86"})",
         {{Config::VoicemailEnabled, false}, {Config::VoiceMailNumber, QVariant()}}},
        {R"("sip": {"registrar": "127.0.0.1"}, "voiceMail": {"accessNumber": "*86"})",
         {{Config::VoicemailEnabled, true}, {Config::VoiceMailNumber, QStringLiteral("*86")}}},
        {R"("emergency": {"verificationUrl": "https://127.0.0.1/verify"})",
         {{Config::EmergencyVerificationEnabled, true}, {Config::EmergencyVerifyAtSignin, true},
          {Config::EmergencyVerificationUrl, QStringLiteral("https://127.0.0.1/verify")}}},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.services);
        const auto outcome = AccountConfiguration::build(
            accountOf(QByteArray(R"({"version": 1, "services": {)") + c.services + "}}"));
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        for (const auto& [attribute, expected] : c.expected)
            EXPECT_EQ(valueOf(outcome, attribute), expected) << QMetaEnum::fromType<Config::Attribute>().valueToKey(attribute);
    }
}

TEST(AccountConfiguration, TeamTelephonyNeedsSipAndMonitoredUsers) {
    const QByteArray sip = R"("services": {"sip": {"registrar": "127.0.0.1"}})";
    const auto none = AccountConfiguration::build(accountOf("{\"version\": 1, " + sip + "}"));
    EXPECT_EQ(valueOf(none, Config::TeamTelephonyEnabled), QVariant(false));
    const auto watched = AccountConfiguration::build(
        accountOf("{\"version\": 1, \"monitoredUsers\": [\"sip:bob@example.test\"], " + sip + "}"));
    EXPECT_EQ(valueOf(watched, Config::TeamTelephonyEnabled), QVariant(true));
    const auto withoutSip = AccountConfiguration::build(
        accountOf(R"({"version": 1, "monitoredUsers": ["sip:bob@example.test"]})"));
    EXPECT_EQ(valueOf(withoutSip, Config::TeamTelephonyEnabled), QVariant(false));
}

TEST(AccountConfiguration, FeaturesSetTheirSettingsWhereTheServiceIsThere) {
    const auto outcome = AccountConfiguration::build(accountOf(R"({"version": 1,
        "services": {"sip": {"registrar": "127.0.0.1"}},
        "features": {"VideoCallsEnabled": true, "ChatEnabled": true, "AudioEnabled": false,
                     "BannerEnabled": true, "BannerHeight": 40, "BannerUrl": "https://b.test/",
                     "UnavailableCallerNames": ["Unavailable"], "TestCallNumbers": ["en:+15550100", "de:0800"],
                     "ContactCardEmailEditable": false, "Sparkles": true}})"));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(valueOf(outcome, Config::VideoCallsEnabled), QVariant(true));
    EXPECT_EQ(valueOf(outcome, Config::AudioEnabled), QVariant(false));
    EXPECT_EQ(valueOf(outcome, Config::ChatEnabled), QVariant(false));
    EXPECT_EQ(valueOf(outcome, Config::BannerEnabled), QVariant(true));
    EXPECT_EQ(valueOf(outcome, Config::BannerHeight).toInt(), 40);
    EXPECT_EQ(valueOf(outcome, Config::BannerUrl), QVariant(QStringLiteral("https://b.test/")));
    EXPECT_EQ(valueOf(outcome, Config::UnavailableCallerNames).toStringList(), QStringList{QStringLiteral("Unavailable")});
    const auto numbers = valueOf(outcome, Config::TestCallNumbers).value<Config::TestCallNumberList>();
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(numbers.at(0), qMakePair(QStringLiteral("en"), QStringLiteral("+15550100")));
    EXPECT_EQ(valueOf(outcome, Config::ContactCardEmailEditable), QVariant(false));
    EXPECT_EQ(valueOf(outcome, Config::ContactCardEmailShown), QVariant(true));
    QStringList notes = outcome.notes;
    notes.sort();
    EXPECT_EQ(notes, (QStringList{QStringLiteral("ChatEnabled: off, the account lacks its service"),
                                  QStringLiteral("Sparkles: not a setting of this client")}));
}

TEST(AccountConfiguration, AWrongFeatureValueGivesNoConfiguration) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"("VideoCallsEnabled": 1)", "features.VideoCallsEnabled: not true or false"},
        {R"("BannerHeight": 40.5)", "features.BannerHeight: not a whole number"},
        {R"("BannerHeight": "40")", "features.BannerHeight: not a whole number"},
        {R"("BannerUrl": true)", "features.BannerUrl: not a text"},
        {R"("PrivateCallerNames": "x")", "features.PrivateCallerNames: not a list of texts"},
        {R"("TestCallNumbers": ["+15550100"])", "features.TestCallNumbers: not a list of \"language:number\""},
        {R"("SipDomain": "other.test")", "features.SipDomain: given by the services section"},
    };
    for (const auto& [feature, error] : cases) {
        SCOPED_TRACE(feature);
        const auto outcome = AccountConfiguration::build(accountOf(
            QByteArray(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1"}}, "features": {)") + feature +
            "}}"));
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.startsWith(QString::fromUtf8(error))) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.values.isEmpty());
        Config config;
        config.setValue(Config::AudioEnabled, true);
        AccountConfiguration::apply(outcome, config);
        EXPECT_EQ(config.getValue(Config::AudioEnabled), QVariant(true)) << "a refused configuration is not applied";
    }
}

TEST(AccountConfiguration, ApplyingReplacesTheWholeConfigurationAndASnapshotPutsItBack) {
    Config config;
    config.setValue(Config::StopAfterSignin, true);
    config.setValue(Config::LdapDirectoryUrl, QStringLiteral("ldap://old.test/"));
    const QHash<int, QVariant> before = AccountConfiguration::snapshot(config);
    EXPECT_EQ(before.size(), 2);

    AccountConfiguration::apply(
        AccountConfiguration::build(accountOf(R"({"version": 1, "services": {"sip": {"registrar": "127.0.0.1"}}})")),
        config);
    EXPECT_EQ(config.getValue(Config::StopAfterSignin), QVariant(false));
    EXPECT_FALSE(config.getValue(Config::LdapDirectoryUrl).isValid());
    EXPECT_EQ(config.getValue(Config::AudioEnabled), QVariant(true));

    AccountConfiguration::restore(before, config);
    EXPECT_EQ(config.getValue(Config::StopAfterSignin), QVariant(true));
    EXPECT_EQ(config.getValue(Config::LdapDirectoryUrl), QVariant(QStringLiteral("ldap://old.test/")));
    EXPECT_FALSE(config.getValue(Config::AudioEnabled).isValid());
}

}  // namespace
