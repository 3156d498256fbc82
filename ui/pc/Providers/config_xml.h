#pragma once

#include "platform/corlen/teqa/token_retriever.h"
#include "ui/pc/libqml/config_xml.h"

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Providers {

// The session's configuration as QML reads it, read once at construction.
// Neither a login token nor an address resolved with one is ever logged.
class ConfigXML : public QML::ConfigXML, public Corlen::Teqa::TokenObserver {
    Q_OBJECT
public:
    ConfigXML(Corlen::Sessions::SessionManagerBase* session, QObject* parent);

    // Asks the session's token retriever; without one nothing is asked.
    void fetchToken() override;
    bool getPlayingFileIntoCall() const override { return m_PlayingFileIntoCall; }
    bool getOfflineMsgIndicatorEnabled() const override { return m_OfflineMsgIndicator; }
    bool getConferenceBridgeAutoDetect() const override { return m_BridgeAutoDetect; }
    bool getRoomsUseYxel() const override { return m_RoomsUseYxel; }
    bool getConferenceModeratorControls() const override { return m_ModeratorControls; }
    int getCallTransferType() const override { return m_CallTransferType; }
    bool isPresenceEnabled() const override { return m_Presence; }
    bool isLocationEnabled() const override { return m_Location; }
    bool isProjectRoomsEnabled() const override { return m_ProjectRooms; }
    bool isVoiceMailEnabled() const override { return m_VoiceMail; }
    bool isVisualVoiceMailEnabled() const override { return m_VisualVoiceMail; }
    bool isBannerEnabled() const override { return m_BannerConfigured && m_BannerReady; }
    QString getBannerUrl() const override { return m_BannerUrl; }
    int getBannerHeight() const override { return m_BannerHeight; }
    bool isLoginTokenRequired() const override;
    bool getChatEnabled() const override { return m_Chat; }
    bool isTeqaOnly() const override { return m_TeqaOnly; }
    bool chatImSyncEnabled() const override { return m_ChatImSync; }

    void tokenReceived(const QString& token, bool error, int requestId) override;

protected:
    void resolveUrl(const QString& token);

private slots:
    void onOwnProfileChanged();

private:
    QString configuredText(int attribute) const;
    bool configuredFlag(int attribute) const;
    void prepareBanner();

    Corlen::Sessions::SessionManagerBase* m_Session;
    bool m_PlayingFileIntoCall = false;
    bool m_OfflineMsgIndicator = false;
    bool m_BridgeAutoDetect = false;
    bool m_RoomsUseYxel = false;
    bool m_ModeratorControls = false;
    int m_CallTransferType = NoCT;
    bool m_Presence = false;
    bool m_Location = false;
    bool m_ProjectRooms = false;
    bool m_VoiceMail = false;
    bool m_VisualVoiceMail = false;
    bool m_BannerConfigured = false;
    QString m_BannerUrl;
    int m_BannerHeight = 0;
    bool m_BannerReady = true;
    bool m_Chat = false;
    bool m_TeqaOnly = false;
    bool m_ChatImSync = false;
};

}  // namespace Providers
