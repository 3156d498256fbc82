#include "ui/pc/media_engine_configurator.h"

#include <QStandardPaths>

#include "ovra/core/log.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/preferences_watcher.h"

OVRA_LOG_SOURCE("ui/pc/media_engine_configurator")

namespace {

const QString kSaveDirectory = QStringLiteral("settings/audio/saveDirectory");
const QString kCaptureResolution = QStringLiteral("settings/video/captureresolution");
const QString kCaptureDevice = QStringLiteral("settings/video/capturedevice");
const QString kAgcMode = QStringLiteral("audioprocessing/agc_mode");

QByteArray storedDevice() {
    return Corlen::Settings(Corlen::Settings::User).value(kCaptureDevice).toByteArray();
}

}  // namespace

MediaEngineConfigurator::MediaEngineConfigurator(Preferences::Watcher& watcher,
                                                 Corlen::MediaEngine::IMediaHandlerAudio& audio,
                                                 Corlen::MediaEngine::IMediaHandlerVideo& video,
                                                 QObject* parent)
    : QObject(parent), m_Watcher(watcher), m_Audio(audio), m_Video(video) {
    PONDREL_CONNECT_CHECK(3, connect(&m_Watcher, SIGNAL(preferencesChanged()), this,
                                     SLOT(configChanged())));
    PONDREL_CONNECT_CHECK(4, connect(&m_Watcher, SIGNAL(preferencesChanged()), &m_Video,
                                     SIGNAL(preferencesChanged())));
    PONDREL_CONNECT_CHECK(
        3, connect(&m_Video, SIGNAL(cameraAdded(Corlen::MediaEngine::IMediaHandlerVideo::Camera)),
                   this, SLOT(cameraAdded(Corlen::MediaEngine::IMediaHandlerVideo::Camera))));
    PONDREL_CONNECT_CHECK(
        4,
        connect(&m_Video, SIGNAL(cameraRemoved(Corlen::MediaEngine::IMediaHandlerVideo::Camera)),
                this, SLOT(cameraRemoved(Corlen::MediaEngine::IMediaHandlerVideo::Camera))));
    configChanged();
}

void MediaEngineConfigurator::configChanged() {
    Corlen::Settings user(Corlen::Settings::User);
    QString recordingFolder = user.value(kSaveDirectory).toString();
    if (recordingFolder.isEmpty()) {
        recordingFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                          QLatin1Char('/') + tr("My Recording Files");
        // Stored once: the write is itself a preferences change, and a store
        // that cannot keep it would bring this here again without end.
        if (!m_DefaultFolderStored) {
            m_DefaultFolderStored = true;
            user.setValue(kSaveDirectory, recordingFolder);
        }
    }

    const int defaultLevel = m_Video.defaultProfileLevel();
    int resolution = user.value(kCaptureResolution, defaultLevel).toInt();
    if (resolution == 0) resolution = defaultLevel;

    const QByteArray device = user.value(kCaptureDevice).toByteArray();
    OVRA_INFO << "device: " << device;

    bool selected = false;
    if (!device.isEmpty()) {
        for (Corlen::MediaEngine::IMediaHandlerVideo::Camera camera : m_Video.cameraList()) {
            if (!camera.exists()) continue;
            OVRA_INFO << "Comparing: " << device << ", " << camera.name();
            if (camera.name() != device) continue;
            const int own = camera.selectedProfileLevel();
            camera.setSelectedProfileLevel(own == -1 ? resolution : own);
            selected = m_Video.selectCamera(camera);
            break;
        }
    }
    if (!selected) {
        Corlen::MediaEngine::IMediaHandlerVideo::Camera current = m_Video.currentCamera();
        if (!current.isNull()) current.setSelectedProfileLevel(resolution);
    }

    m_Audio.reloadAudioDevices();
    m_Audio.setAutomaticGainControl(
        Corlen::Settings(Corlen::Settings::Application).value(kAgcMode, true).toBool());
    m_Audio.setRecordingFolder(recordingFolder);
}

void MediaEngineConfigurator::cameraAdded(Corlen::MediaEngine::IMediaHandlerVideo::Camera camera) {
    OVRA_INFO << camera.dispname();
    if (camera.name() != storedDevice()) return;
    OVRA_INFO << "Setting plugged in capture device as default";
    m_Video.selectCamera(camera);
}

void MediaEngineConfigurator::cameraRemoved(
    Corlen::MediaEngine::IMediaHandlerVideo::Camera camera) {
    OVRA_INFO << camera.dispname();
}
