#include "platform/corlen/media_engine/sound_facility.h"

#include <QAudioDeviceInfo>
#include <QSoundEffect>
#include <QUrl>

namespace Corlen {
namespace MediaEngine {
namespace {

bool gRealOutput = true;

// Asked once per process, when the first sound is made.
bool hasAudioOutput() {
    static const bool present = !QAudioDeviceInfo::defaultOutputDevice().isNull();
    return present;
}

QUrl sourceOf(const QString& fileName) {
    if (fileName.startsWith(QLatin1String(":/"))) return QUrl(QStringLiteral("qrc") + fileName);
    return QUrl::fromLocalFile(fileName);
}

}  // namespace

Sound::Sound(const QString& fileName, bool realOutput, QObject* parent)
    : QObject(parent), m_FileName(fileName), m_RecordingOnly(!realOutput) {
    if (m_RecordingOnly || !hasAudioOutput()) return;
    m_Effect = new QSoundEffect(this);
    m_Effect->setSource(sourceOf(fileName));
}

Sound::~Sound() {
    if (m_Effect) m_Effect->stop();
}

bool Sound::start(bool loop) {
    m_Starts << loop;
    if (m_FailNext) {
        m_FailNext = false;
        return false;
    }
    if (m_Effect) {
        m_Effect->setLoopCount(loop ? QSoundEffect::Infinite : 1);
        m_Effect->play();
        return true;
    }
    // Without real output a start succeeds only as a record.
    m_Playing = m_RecordingOnly;
    return m_RecordingOnly;
}

bool Sound::isPlaying() const { return m_Effect ? m_Effect->isPlaying() : m_Playing; }

void Sound::stop() {
    ++m_Stops;
    m_Playing = false;
    if (m_Effect) m_Effect->stop();
}

Sound* SoundFacility::createSound(const QString& fileName) {
    if (fileName.isEmpty() || m_Refused.contains(fileName)) return nullptr;
    auto* sound = new Sound(fileName, gRealOutput);
    m_Sounds << sound;
    return sound;
}

QList<Sound*> SoundFacility::sounds() const {
    QList<Sound*> live;
    for (const QPointer<Sound>& sound : m_Sounds)
        if (sound) live << sound;
    return live;
}

void SoundFacility::setRealOutput(bool on) { gRealOutput = on; }

MediaHandlerBase* MediaHandlerBase::m_This = nullptr;

MediaHandlerBase::MediaHandlerBase(QObject* parent)
    : QObject(parent), m_SoundFacility(new SoundFacility(this)) {
    m_This = this;
}

MediaHandlerBase::~MediaHandlerBase() {
    if (m_This == this) m_This = nullptr;
}

}  // namespace MediaEngine
}  // namespace Corlen
