#pragma once

#include <QObject>

#include "platform/corlen/media_engine/media_handlers.h"

namespace Preferences {
class Watcher;
}

// Applies the user's media preferences (recording folder, capture camera and
// its resolution, automatic gain control) to the core's media handlers, at
// creation, at every preferences change and when the preferred camera is
// plugged in.
class MediaEngineConfigurator : public QObject {
    Q_OBJECT
public:
    MediaEngineConfigurator(Preferences::Watcher& watcher,
                            Corlen::MediaEngine::IMediaHandlerAudio& audio,
                            Corlen::MediaEngine::IMediaHandlerVideo& video, QObject* parent);

public slots:
    void configChanged();
    void cameraAdded(Corlen::MediaEngine::IMediaHandlerVideo::Camera camera);
    void cameraRemoved(Corlen::MediaEngine::IMediaHandlerVideo::Camera camera);

private:
    Preferences::Watcher& m_Watcher;
    Corlen::MediaEngine::IMediaHandlerAudio& m_Audio;
    Corlen::MediaEngine::IMediaHandlerVideo& m_Video;
    bool m_DefaultFolderStored = false;
};
