#pragma once

#include <QObject>
#include <QPointer>

#include "platform/corlen/media_engine/media_handlers.h"

namespace Providers {

// The media engine's output volume (percent) and mute state for QML's volume
// slider. Applies the level kept in "mediaVolume/volumelevel" when the
// session starts and keeps the level in force when it ends.
class MediaVolumeHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(int systemVolume READ getSystemVolume NOTIFY systemVolumeChanged)
    Q_PROPERTY(bool systemMute READ getSystemMute NOTIFY systemMuteChanged)
public:
    MediaVolumeHelper(Corlen::MediaEngine::IMediaHandlerAudio* audio, QObject* parent = nullptr);
    ~MediaVolumeHelper() override;

    // 0 and false once the handler is gone.
    int getSystemVolume() const;
    bool getSystemMute() const;
    // Nothing is stored without a handler: a stored 0 would silence the next
    // session.
    void storeSystemVolume();

public slots:
    void setSystemVolume(int volume);
    void setSystemMute(bool mute);
    void outputVolumeChanged();
    void outputMuteChanged();

signals:
    void systemVolumeChanged(int volume);
    void systemMuteChanged(bool mute);

private:
    QPointer<Corlen::MediaEngine::IMediaHandlerAudio> m_Audio;
};

}  // namespace Providers
