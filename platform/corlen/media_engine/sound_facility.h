#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QSoundEffect;

namespace Corlen {
namespace MediaEngine {

// One sound of the media engine, decoded once and restarted on each start.
// It plays through the default audio output when the machine has one.
class Sound : public QObject {
    Q_OBJECT
public:
    Sound(const QString& fileName, bool realOutput, QObject* parent = nullptr);
    ~Sound() override;

    // False when the sound cannot play (no audio output, a start made to fail).
    bool start(bool loop);
    bool isPlaying() const;
    void stop();

    // Control face.
    QString fileName() const { return m_FileName; }
    // The loop flag of each start, in order.
    QList<bool> starts() const { return m_Starts; }
    int stops() const { return m_Stops; }
    // Whether a QSoundEffect backs the sound.
    bool hasEffect() const { return m_Effect != nullptr; }
    void failNextStart() { m_FailNext = true; }
    // Ends a recorded playing, as a sound that ran out.
    void finish() { m_Playing = false; }

private:
    QString m_FileName;
    QSoundEffect* m_Effect = nullptr;
    QList<bool> m_Starts;
    int m_Stops = 0;
    bool m_Playing = false;
    bool m_FailNext = false;
    bool m_RecordingOnly;
};

// The media engine's sound facility: makes sound objects for file names
// (resource paths beginning ":/" or local paths).
class SoundFacility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Null for a file name the engine refuses. The caller owns the sound.
    Sound* createSound(const QString& fileName);
    // Called after every start attempt.
    void afterStart() { ++m_AfterStarts; }

    // Control face.
    QList<Sound*> sounds() const;
    int afterStartCount() const { return m_AfterStarts; }
    void refuseFile(const QString& fileName) { m_Refused << fileName; }
    // Real output on (the default) or off for the process; recording goes on.
    static void setRealOutput(bool on);

private:
    QList<QPointer<Sound>> m_Sounds;
    QStringList m_Refused;
    int m_AfterStarts = 0;
};

// The media engine: the one instance is m_This, null until it exists.
class MediaHandlerBase : public QObject {
    Q_OBJECT
public:
    explicit MediaHandlerBase(QObject* parent = nullptr);
    ~MediaHandlerBase() override;

    SoundFacility* getSoundFacility() const { return m_SoundFacility; }
    // Control face: a null facility leaves the engine without sounds.
    void setSoundFacility(SoundFacility* facility) { m_SoundFacility = facility; }

    static MediaHandlerBase* m_This;

private:
    QPointer<SoundFacility> m_SoundFacility;
};

}  // namespace MediaEngine
}  // namespace Corlen
