#pragma once

#include <QString>

#include "platform/corlen/models/timeline.h"

namespace Corlen {
namespace Models {

// A voice mail of the communications history, with its recorded medium and
// where its playback stands.
class TimelineEntryVoiceMail : public TimelineEntry {
    Q_OBJECT
public:
    explicit TimelineEntryVoiceMail(QObject* parent = nullptr) : TimelineEntry(parent) {
        setType(VoiceMailEntry);
    }

    QString getMediaPath() const { return m_MediaPath; }
    // Milliseconds into the recording.
    qlonglong getMediaPosition() const { return m_Position; }
    void setMediaPosition(qlonglong position) {
        if (position == m_Position) return;
        m_Position = position;
        emit mediaPositionChanged(position);
    }

    // Control face.
    void setMediaPath(const QString& path) {
        m_MediaPath = path;
        emit mediaPathChanged();
    }

signals:
    void mediaPathChanged();
    void mediaPositionChanged(qlonglong position);

private:
    QString m_MediaPath;
    qlonglong m_Position = 0;
};

}  // namespace Models
}  // namespace Corlen
