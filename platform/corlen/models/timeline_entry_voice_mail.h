#pragma once

#include <QString>

#include "platform/corlen/models/timeline.h"

namespace Corlen {
namespace Models {

// A voice mail of the communications history, with its recorded medium and
// where its playback stands.
class TimelineEntryVoiceMail : public TimelineEntry {
    Q_OBJECT
    Q_PROPERTY(MediaState mediaState READ getMediaState NOTIFY mediaStateChanged)
    Q_PROPERTY(qlonglong mediaPosition READ getMediaPosition NOTIFY mediaPositionChanged)
    Q_PROPERTY(qint64 mediaFileSize READ size CONSTANT)
public:
    explicit TimelineEntryVoiceMail(QObject* parent = nullptr) : TimelineEntry(parent) {
        setType(VoiceMailEntry);
    }

    // Where playback stands; in Unavailable playing is not offered.
    enum MediaState {
        Stopped = 0,
        Playing = 1,
        Paused = 2,
        Unavailable = 3,
        DownloadFailed = 4,
        PlaybackFailed = 5,
        PlayerMissing = 6,
        SaveFailed = 7,
    };
    Q_ENUM(MediaState)

    bool isFax() const { return getMedium() > 1; }
    MediaState getMediaState() const { return m_MediaState; }
    QString getMediaPath() const { return m_MediaPath; }
    // Milliseconds into the recording.
    qlonglong getMediaPosition() const { return m_Position; }
    void setMediaPosition(qlonglong position) {
        if (position == m_Position) return;
        m_Position = position;
        emit mediaPositionChanged(position);
    }

    // Where the recording is and where its playback stands, as a voice mail
    // service would report them; none stands behind the history yet, so
    // nothing but tests sets them.
    void setMediaPath(const QString& path) {
        m_MediaPath = path;
        emit mediaPathChanged();
    }
    void setMediaState(MediaState state) {
        if (state == m_MediaState) return;
        m_MediaState = state;
        emit mediaStateChanged();
    }

public slots:
    // The playback's requests, for a voice mail service to carry out; none
    // does yet.
    virtual void openFaxMessage() {}
    virtual void pauseMedia() {}
    virtual void playMedia() {}
    virtual void saveMedia() {}
    virtual void stopMedia() {}

signals:
    void mediaPathChanged();
    void mediaStateChanged();
    void mediaPositionChanged(qlonglong position);

private:
    QString m_MediaPath;
    qlonglong m_Position = 0;
    MediaState m_MediaState = Stopped;
};

}  // namespace Models
}  // namespace Corlen
