#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSoundEffect;

namespace Corlen {
namespace MediaEngine {

// One sound of the media engine, decoded once and restarted on each start.
// It plays through the default audio output when the machine has one.
class Sound : public QObject {
    Q_OBJECT
public:
    explicit Sound(const QString& fileName, QObject* parent = nullptr);
    ~Sound() override;

    // False when the sound cannot play (no audio output).
    virtual bool start(bool loop);
    virtual bool isPlaying() const;
    virtual void stop();

    QString fileName() const { return m_FileName; }

protected:
    // Without output the sound never plays; a subclass plays it otherwise.
    Sound(const QString& fileName, bool withOutput, QObject* parent);

private:
    QString m_FileName;
    QSoundEffect* m_Effect = nullptr;
};

// The media engine's sound facility: makes sound objects for file names
// (resource paths beginning ":/" or local paths).
class SoundFacility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Null for a file name the engine refuses (an empty one). The caller
    // owns the sound.
    virtual Sound* createSound(const QString& fileName);
};

// The media engine: the one instance is m_This, null until it exists.
class MediaHandlerBase : public QObject {
    Q_OBJECT
public:
    explicit MediaHandlerBase(QObject* parent = nullptr);
    ~MediaHandlerBase() override;

    SoundFacility* getSoundFacility() const { return m_SoundFacility; }
    // The facility sounds come from (the engine's own unless replaced); a
    // null one leaves the engine without sounds.
    void setSoundFacility(SoundFacility* facility) { m_SoundFacility = facility; }

    static MediaHandlerBase* m_This;

private:
    QPointer<SoundFacility> m_SoundFacility;
};

}  // namespace MediaEngine
}  // namespace Corlen
