#include "ui/pc/Providers/config_xml.h"

#include "ovra/core/log.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/web_button_helper.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/Providers/config_xml")

namespace Providers {
namespace {

using Config = Corlen::Configuration::Config;
using Corlen::Utils::WebButtonHelper;

int transferTypeOf(const QString& text) {
    if (text == QLatin1String("talk-first")) return QML::ConfigXML::TalkFirstCT;
    if (text == QLatin1String("blind")) return QML::ConfigXML::BlindCT;
    if (text == QLatin1String("full")) return QML::ConfigXML::FullCT;
    return QML::ConfigXML::NoCT;
}

}  // namespace

ConfigXML::ConfigXML(Corlen::Sessions::SessionManagerBase* session, QObject* parent)
    : QML::ConfigXML(parent), m_Session(session) {
    if (!m_Session || !m_Session->getConfig()) return;
    m_Chat = configuredFlag(Config::ChatEnabled);
    m_ChatImSync = configuredFlag(Config::ChatHistorySyncEnabled);
    m_TeqaOnly = !m_Chat && !configuredFlag(Config::AudioEnabled) &&
                 !configuredFlag(Config::PresenceEnabled) &&
                 !configuredFlag(Config::WebCollaborationEnabled);
    m_PlayingFileIntoCall = configuredFlag(Config::PlayFileIntoCallEnabled);
    m_OfflineMsgIndicator = configuredFlag(Config::OfflineMessageIndicatorEnabled);
    m_BridgeAutoDetect = configuredFlag(Config::BridgeAutoDetection);
    m_RoomsUseYxel = configuredFlag(Config::RoomsOverVideoService);
    m_ModeratorControls = configuredFlag(Config::ConferenceModeratorControls);
    m_CallTransferType = transferTypeOf(configuredText(Config::CallTransferMode));
    m_Presence = configuredFlag(Config::PresenceEnabled);
    m_Location = configuredFlag(Config::LocationEnabled);
    m_ProjectRooms = configuredFlag(Config::ProjectRoomsEnabled);
    m_VisualVoiceMail = configuredFlag(Config::VisualVoiceMailEnabled);
    m_VoiceMail = !configuredText(Config::VoiceMailNumber).isEmpty();
    m_BannerConfigured = configuredFlag(Config::BannerEnabled);
    m_BannerUrl = configuredText(Config::BannerUrl);
    m_BannerHeight = m_Session->getConfig()->getValue(Config::BannerHeight).toInt();
    if (m_BannerConfigured) prepareBanner();
}

QString ConfigXML::configuredText(int attribute) const {
    const Config* config = m_Session ? m_Session->getConfig() : nullptr;
    return config ? config->getValue(Config::Attribute(attribute)).toString() : QString();
}

bool ConfigXML::configuredFlag(int attribute) const {
    const Config* config = m_Session ? m_Session->getConfig() : nullptr;
    return config && config->getValue(Config::Attribute(attribute)).toBool();
}

void ConfigXML::prepareBanner() {
    if (!WebButtonHelper::isUrlResolutionRequired(m_BannerUrl)) return;
    const bool contact = WebButtonHelper::containsContactToken(m_BannerUrl);
    if (!contact && !WebButtonHelper::containsVtToken(m_BannerUrl)) {
        resolveUrl(QString());
        return;
    }
    m_BannerReady = false;
    if (contact) {
        if (auto contacts = m_Session->contactsManager())
            PONDREL_UNIQUE_CONNECT_CHECK(
                5, connect(contacts.data(), &Corlen::Contacts::Contacts::ownProfileChanged, this,
                           &ConfigXML::onOwnProfileChanged, Qt::UniqueConnection));
    } else {
        fetchToken();
    }
}

bool ConfigXML::isLoginTokenRequired() const {
    const Corlen::Teqa::TokenRetriever* retriever =
        m_Session ? m_Session->getTokenRetriever() : nullptr;
    return WebButtonHelper::containsVtToken(configuredText(Config::BannerUrl)) && retriever &&
           retriever->isAvailable();
}

void ConfigXML::fetchToken() {
    Corlen::Teqa::TokenRetriever* retriever = m_Session ? m_Session->getTokenRetriever() : nullptr;
    if (!retriever) return;
    retriever->requestLoginToken(this, configuredText(Config::TokenRequestText));
}

void ConfigXML::tokenReceived(const QString& token, bool error, int) {
    OVRA_INFO << "Token received, error=" << error;
    resolveUrl(token);
}

void ConfigXML::resolveUrl(const QString& token) {
    const QString address = configuredText(Config::BannerUrl);
    const QString language = Corlen::Settings(Corlen::Settings::Application)
                                 .value(QStringLiteral("settings/language/active"))
                                 .toString();
    const auto contacts = m_Session ? m_Session->contactsManager()
                                    : Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>();
    const Corlen::Contacts::ContactPtr own =
        contacts ? contacts->getOwnContact() : Corlen::Contacts::ContactPtr();
    m_BannerUrl = WebButtonHelper::resolveUrl(address, own ? own->getJid() : QString(),
                                              own ? own->getDisplayName() : QString(), language, token);
    m_BannerReady = true;
    emit bannerUrlChanged();
    emit bannerEnabledChanged();
}

void ConfigXML::onOwnProfileChanged() {
    if (m_BannerConfigured && isLoginTokenRequired())
        fetchToken();
    else
        resolveUrl(QString());
}

}  // namespace Providers
