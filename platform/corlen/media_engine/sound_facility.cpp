/*
 * Plays sound files through QSoundEffect and keeps the pointer to the current media engine.
 * SoundFacility makes a Sound, whose constructor sets m_Effect only when output is both wanted and
 * present. Starting, stopping and asking for the state all test m_Effect, so a sound without
 * output stays silent.
 */
#include "platform/corlen/media_engine/sound_facility.h"

#include <QAudioDeviceInfo>
#include <QSoundEffect>
#include <QUrl>

namespace Corlen {
namespace MediaEngine {
namespace {

// Asked once per process, when the first sound is made.
bool hasAudioOutput() {
    static const bool present = !QAudioDeviceInfo::defaultOutputDevice().isNull();
    return present;
}

// A resource path gets the scheme that QUrl needs: ":/a.wav" becomes "qrc:/a.wav".
QUrl sourceOf(const QString& fileName) {
    if (fileName.startsWith(QLatin1String(":/"))) return QUrl(QStringLiteral("qrc") + fileName);
    return QUrl::fromLocalFile(fileName);
}

}  // namespace

Sound::Sound(const QString& fileName, QObject* parent) : Sound(fileName, true, parent) {}

Sound::Sound(const QString& fileName, bool withOutput, QObject* parent) : QObject(parent), m_FileName(fileName) {
    if (!withOutput || !hasAudioOutput()) return;
    m_Effect = new QSoundEffect(this);
    m_Effect->setSource(sourceOf(fileName));
}

Sound::~Sound() {
    if (m_Effect) m_Effect->stop();
}

bool Sound::start(bool loop) {
    if (!m_Effect) return false;
    m_Effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
    m_Effect->play();
    // True means that playback was requested, not that the file could be loaded.
    return true;
}

bool Sound::isPlaying() const { return m_Effect && m_Effect->isPlaying(); }

void Sound::stop() {
    if (m_Effect) m_Effect->stop();
}

Sound* SoundFacility::createSound(const QString& fileName) {
    if (fileName.isEmpty()) return nullptr;
    return new Sound(fileName);
}

MediaHandlerBase* MediaHandlerBase::m_This = nullptr;

MediaHandlerBase::MediaHandlerBase(QObject* parent)
    : QObject(parent), m_SoundFacility(new SoundFacility(this)) {
    m_This = this;
}

MediaHandlerBase::~MediaHandlerBase() {
    // A newer instance may have taken over m_This, and destroying the older one must not clear it.
    if (m_This == this) m_This = nullptr;
}

}  // namespace MediaEngine
}  // namespace Corlen
