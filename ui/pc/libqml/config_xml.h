#pragma once

#include <QObject>
#include <QString>

namespace QML {

// What QML windows read of the session's configuration: fixed feature flags
// and the main window's banner, whose address may wait for the user's
// contact data or a login token.
class ConfigXML : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool playingFileIntoCall READ getPlayingFileIntoCall CONSTANT)
    Q_PROPERTY(int callTransferType READ getCallTransferType CONSTANT)
    Q_PROPERTY(bool offlineMsgIndicatorEnabled READ getOfflineMsgIndicatorEnabled CONSTANT)
    Q_PROPERTY(bool conferenceBridgeAutoDetect READ getConferenceBridgeAutoDetect CONSTANT)
    Q_PROPERTY(bool roomsUseYxel READ getRoomsUseYxel CONSTANT)
    Q_PROPERTY(bool conferenceModeratorControls READ getConferenceModeratorControls CONSTANT)
    Q_PROPERTY(bool presenceEnabled READ isPresenceEnabled CONSTANT)
    Q_PROPERTY(bool locationEnabled READ isLocationEnabled CONSTANT)
    Q_PROPERTY(bool projectRoomsEnabled READ isProjectRoomsEnabled CONSTANT)
    Q_PROPERTY(bool voiceMailEnabled READ isVoiceMailEnabled CONSTANT)
    Q_PROPERTY(bool visualVoiceMailEnabled READ isVisualVoiceMailEnabled CONSTANT)
    Q_PROPERTY(bool bannerEnabled READ isBannerEnabled NOTIFY bannerEnabledChanged)
    Q_PROPERTY(QString bannerUrl READ getBannerUrl NOTIFY bannerUrlChanged)
    Q_PROPERTY(int bannerHeight READ getBannerHeight CONSTANT)
    Q_PROPERTY(bool loginTokenRequired READ isLoginTokenRequired CONSTANT)
    Q_PROPERTY(bool chatEnabled READ getChatEnabled CONSTANT)
    Q_PROPERTY(bool isTeqaOnly READ isTeqaOnly CONSTANT)
    Q_PROPERTY(bool chatImSyncEnabled READ chatImSyncEnabled CONSTANT)
public:
    enum CallTransferType { NoCT = 0, TalkFirstCT = 1, BlindCT = 2, FullCT = 3 };
    Q_ENUM(CallTransferType)

    using QObject::QObject;

    Q_INVOKABLE virtual void fetchToken() = 0;
    virtual bool getPlayingFileIntoCall() const = 0;
    virtual bool getOfflineMsgIndicatorEnabled() const = 0;
    virtual bool getConferenceBridgeAutoDetect() const = 0;
    virtual bool getRoomsUseYxel() const = 0;
    virtual bool getConferenceModeratorControls() const = 0;
    virtual int getCallTransferType() const = 0;
    virtual bool isPresenceEnabled() const = 0;
    virtual bool isLocationEnabled() const = 0;
    virtual bool isProjectRoomsEnabled() const = 0;
    virtual bool isVoiceMailEnabled() const = 0;
    virtual bool isVisualVoiceMailEnabled() const = 0;
    virtual bool isBannerEnabled() const = 0;
    virtual QString getBannerUrl() const = 0;
    virtual int getBannerHeight() const = 0;
    virtual bool isLoginTokenRequired() const = 0;
    virtual bool getChatEnabled() const = 0;
    virtual bool isTeqaOnly() const = 0;
    virtual bool chatImSyncEnabled() const = 0;

signals:
    void bannerEnabledChanged();
    void bannerUrlChanged();
};

}  // namespace QML
