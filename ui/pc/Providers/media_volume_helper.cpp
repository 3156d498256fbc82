#include "ui/pc/Providers/media_volume_helper.h"

#include "platform/corlen/settings.h"

namespace Providers {
namespace {
constexpr char kVolumeLevelKey[] = "mediaVolume/volumelevel";
}

MediaVolumeHelper::MediaVolumeHelper(Corlen::MediaEngine::IMediaHandlerAudio* audio,
                                     QObject* parent)
    : QObject(parent), m_Audio(audio) {
    const int level = Corlen::Settings(Corlen::Settings::Application)
                          .value(QLatin1String(kVolumeLevelKey), getSystemVolume())
                          .toInt();
    if (m_Audio) {
        m_Audio->setOutputVolume(level);
        connect(m_Audio, SIGNAL(outputMuteChanged()), this, SLOT(outputMuteChanged()));
        connect(m_Audio, SIGNAL(outputVolumeChanged()), this, SLOT(outputVolumeChanged()));
    }
}

MediaVolumeHelper::~MediaVolumeHelper() { storeSystemVolume(); }

int MediaVolumeHelper::getSystemVolume() const { return m_Audio ? m_Audio->getOutputVolume() : 0; }

bool MediaVolumeHelper::getSystemMute() const { return m_Audio && m_Audio->getOutputMute(); }

void MediaVolumeHelper::storeSystemVolume() {
    if (!m_Audio) return;
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QLatin1String(kVolumeLevelKey), m_Audio->getOutputVolume());
}

void MediaVolumeHelper::setSystemVolume(int volume) {
    if (m_Audio) m_Audio->setOutputVolume(volume);
}

void MediaVolumeHelper::setSystemMute(bool mute) {
    if (m_Audio) m_Audio->setOutputMute(mute);
}

void MediaVolumeHelper::outputVolumeChanged() { emit systemVolumeChanged(getSystemVolume()); }

void MediaVolumeHelper::outputMuteChanged() { emit systemMuteChanged(getSystemMute()); }

}  // namespace Providers
