#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/teqa/token_retriever.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Providers/config_xml.h"

namespace {

using Config = Corlen::Configuration::Config;
using Providers::ConfigXML;

class ConfigXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.path());
        Corlen::Settings(Corlen::Settings::Application).setValue("settings/language/active", "de");
    }
    std::unique_ptr<ConfigXML> make() { return std::make_unique<ConfigXML>(&m_Session, nullptr); }
    void banner(const QString& address) {
        m_Config.setValue(Config::BannerEnabled, true);
        m_Config.setValue(Config::BannerUrl, address);
        m_Config.setValue(Config::BannerHeight, "48");
    }

    TestSupport::CoreApplication m_App;
    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
    Config m_Config;
    Corlen::Sessions::SessionManagerBase m_Session{"alice", &m_Config};
};

TEST_F(ConfigXmlTest, TransferTextsAndVoiceMail) {
    const std::pair<const char*, int> cases[] = {{"talk-first", ConfigXML::TalkFirstCT},
                                                 {"blind", ConfigXML::BlindCT},
                                                 {"full", ConfigXML::FullCT},
                                                 {"Blind", ConfigXML::NoCT},
                                                 {"", ConfigXML::NoCT}};
    for (const auto& [text, expected] : cases) {
        m_Config.setValue(Config::CallTransferMode, text);
        EXPECT_EQ(make()->getCallTransferType(), expected) << text;
    }
    m_Config.setValue(Config::VoiceMailNumber, "");
    EXPECT_FALSE(make()->isVoiceMailEnabled());
    m_Config.setValue(Config::VoiceMailNumber, "*86");
    EXPECT_TRUE(make()->isVoiceMailEnabled());
    EXPECT_EQ(make()->property("callTransferType").toInt(), ConfigXML::NoCT);
}

TEST_F(ConfigXmlTest, ASessionWithoutConfigurationHasEveryFlagOff) {
    Corlen::Sessions::SessionManagerBase bare("bob", nullptr);
    ConfigXML config(&bare, nullptr);
    for (const char* flag :
         {"playingFileIntoCall", "offlineMsgIndicatorEnabled", "conferenceBridgeAutoDetect",
          "roomsUseYxel", "conferenceModeratorControls", "presenceEnabled", "locationEnabled",
          "projectRoomsEnabled", "voiceMailEnabled", "visualVoiceMailEnabled", "bannerEnabled",
          "loginTokenRequired", "chatEnabled", "isTeqaOnly", "chatImSyncEnabled"})
        EXPECT_FALSE(config.property(flag).toBool()) << flag;
    EXPECT_EQ(config.getCallTransferType(), ConfigXML::NoCT);
    EXPECT_TRUE(config.getBannerUrl().isEmpty());
    EXPECT_EQ(config.getBannerHeight(), 0);
}

TEST_F(ConfigXmlTest, TeqaOnlyWhenChatAudioPresenceAndSharingAreOff) {
    EXPECT_TRUE(make()->isTeqaOnly());
    for (Config::Attribute attribute : {Config::ChatEnabled, Config::AudioEnabled,
                                        Config::PresenceEnabled, Config::WebCollaborationEnabled}) {
        m_Config.setValue(attribute, true);
        EXPECT_FALSE(make()->isTeqaOnly()) << attribute;
        m_Config.setValue(attribute, false);
    }
}

TEST_F(ConfigXmlTest, FlagsFollowTheirAttributes) {
    const std::pair<Config::Attribute, const char*> cases[] = {
        {Config::PlayFileIntoCallEnabled, "playingFileIntoCall"},
        {Config::OfflineMessageIndicatorEnabled, "offlineMsgIndicatorEnabled"},
        {Config::BridgeAutoDetection, "conferenceBridgeAutoDetect"},
        {Config::RoomsOverVideoService, "roomsUseYxel"},
        {Config::ConferenceModeratorControls, "conferenceModeratorControls"},
        {Config::PresenceEnabled, "presenceEnabled"},
        {Config::LocationEnabled, "locationEnabled"},
        {Config::ProjectRoomsEnabled, "projectRoomsEnabled"},
        {Config::VisualVoiceMailEnabled, "visualVoiceMailEnabled"},
        {Config::ChatEnabled, "chatEnabled"},
        {Config::ChatHistorySyncEnabled, "chatImSyncEnabled"},
    };
    for (const auto& [attribute, property] : cases) {
        m_Config.clear();
        m_Config.setValue(attribute, true);
        EXPECT_TRUE(make()->property(property).toBool()) << property;
    }
}

TEST_F(ConfigXmlTest, PlainBannerIsReadyAtOnce) {
    banner("https://127.0.0.1/banner");
    auto config = make();
    EXPECT_TRUE(config->isBannerEnabled());
    EXPECT_EQ(config->getBannerUrl(), "https://127.0.0.1/banner");
    EXPECT_EQ(config->getBannerHeight(), 48);
    m_Config.setValue(Config::BannerEnabled, false);
    EXPECT_FALSE(make()->isBannerEnabled());

    banner("https://127.0.0.1/banner?lang={language}");
    EXPECT_EQ(make()->getBannerUrl(), "https://127.0.0.1/banner?lang=de");
}

TEST_F(ConfigXmlTest, ContactPlaceholderWaitsForTheOwnProfile) {
    banner("https://127.0.0.1/b?u={contact:jid}&l={language}");
    auto contacts = m_Session.contactsManager();
    auto* own = new Corlen::Contacts::IContact(contacts.data());
    own->setJid("alice@127.0.0.1");
    contacts->setOwnContact(own);
    auto config = make();
    EXPECT_FALSE(config->isBannerEnabled());
    QStringList order;
    QObject::connect(config.get(), &QML::ConfigXML::bannerUrlChanged, [&] { order << "url"; });
    QObject::connect(config.get(), &QML::ConfigXML::bannerEnabledChanged,
                     [&] { order << "enabled"; });

    emit contacts->ownProfileChanged();
    EXPECT_EQ(order, (QStringList{"url", "enabled"}));
    EXPECT_TRUE(config->isBannerEnabled());
    EXPECT_EQ(config->getBannerUrl(), "https://127.0.0.1/b?u=alice%40127.0.0.1&l=de");
    EXPECT_FALSE(m_Log.contains("___uniq_conn"));
}

TEST_F(ConfigXmlTest, TokenPlaceholderAsksTheRetrieverAndNeverLogsTheToken) {
    Corlen::Teqa::TokenRetriever retriever;
    m_Session.setTokenRetriever(&retriever);
    m_Config.setValue(Config::TokenRequestText, "banner");
    banner("https://127.0.0.1/b?t={loginToken}");
    auto config = make();
    EXPECT_TRUE(config->isLoginTokenRequired());
    EXPECT_FALSE(config->isBannerEnabled());
    ASSERT_EQ(retriever.requests().size(), 1);
    EXPECT_EQ(retriever.requests().first().text, "banner");
    config->fetchToken();
    ASSERT_EQ(retriever.requests().size(), 2);

    retriever.answer("s3cr3t-T0ken", true);
    EXPECT_TRUE(config->isBannerEnabled());
    EXPECT_EQ(config->getBannerUrl(), "https://127.0.0.1/b?t=s3cr3t-T0ken");
    EXPECT_TRUE(m_Log.contains("Token received, error=1") ||
                m_Log.contains("Token received, error=true"));
    EXPECT_FALSE(m_Log.contains("s3cr3t-T0ken"));

    retriever.setAvailable(false);
    EXPECT_FALSE(config->isLoginTokenRequired());
}

TEST_F(ConfigXmlTest, WithoutARetrieverFetchingAsksNothing) {
    banner("https://127.0.0.1/b?t={loginToken}");
    auto config = make();
    EXPECT_FALSE(config->isLoginTokenRequired());
    config->fetchToken();
    EXPECT_FALSE(config->isBannerEnabled());
}

}  // namespace
