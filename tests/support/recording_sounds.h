#pragma once

#include <QList>
#include <QPointer>

#include <memory>

#include "platform/corlen/media_engine/sound_facility.h"

namespace TestSupport {

// A sound that records its starts and stops. Silent, it plays until stopped
// or finished; through the output it also plays as the engine's own does.
class RecordingSound : public Corlen::MediaEngine::Sound {
public:
    RecordingSound(const QString& fileName, bool throughOutput)
        : Sound(fileName, throughOutput, nullptr), m_ThroughOutput(throughOutput) {}

    bool start(bool loop) override {
        m_Starts << loop;
        if (m_FailNext) {
            m_FailNext = false;
            return false;
        }
        if (m_ThroughOutput) return Sound::start(loop);
        m_Playing = true;
        return true;
    }
    bool isPlaying() const override { return m_ThroughOutput ? Sound::isPlaying() : m_Playing; }
    void stop() override {
        ++m_Stops;
        m_Playing = false;
        Sound::stop();
    }

    // The loop flag of each start, in order.
    QList<bool> starts() const { return m_Starts; }
    int stops() const { return m_Stops; }
    void failNextStart() { m_FailNext = true; }
    // Ends a silent playing, as a sound that ran out.
    void finish() { m_Playing = false; }

private:
    const bool m_ThroughOutput;
    QList<bool> m_Starts;
    int m_Stops = 0;
    bool m_Playing = false;
    bool m_FailNext = false;
};

// A sound facility that makes recording sounds and keeps an eye on the ones
// still alive. Install it with MediaHandlerBase::setSoundFacility.
class RecordingSoundFacility : public Corlen::MediaEngine::SoundFacility {
public:
    explicit RecordingSoundFacility(bool throughOutput = false) : m_ThroughOutput(throughOutput) {}

    Corlen::MediaEngine::Sound* createSound(const QString& fileName) override {
        if (fileName.isEmpty()) return nullptr;
        auto* sound = new RecordingSound(fileName, m_ThroughOutput);
        m_Sounds << sound;
        return sound;
    }

    // The sounds made and not yet destroyed, in order.
    QList<RecordingSound*> sounds() const {
        QList<RecordingSound*> live;
        for (const QPointer<RecordingSound>& sound : m_Sounds)
            if (sound) live << sound.data();
        return live;
    }

private:
    const bool m_ThroughOutput;
    QList<QPointer<RecordingSound>> m_Sounds;
};

// A media engine whose sounds come from the facility from its start, for
// fixtures whose members make their sounds as they are built.
inline std::unique_ptr<Corlen::MediaEngine::MediaHandlerBase> engineSoundingThrough(
    Corlen::MediaEngine::SoundFacility& sounds) {
    auto engine = std::make_unique<Corlen::MediaEngine::MediaHandlerBase>();
    engine->setSoundFacility(&sounds);
    return engine;
}

}  // namespace TestSupport
