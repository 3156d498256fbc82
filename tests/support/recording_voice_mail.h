#pragma once

#include <QStringList>

#include "platform/corlen/models/timeline_entry_voice_mail.h"

namespace TestSupport {

// A voice mail of the history, writing down what its playback was asked,
// in order: "open", "pause", "play", "save", "stop".
class RecordingVoiceMail : public Corlen::Models::TimelineEntryVoiceMail {
public:
    using TimelineEntryVoiceMail::TimelineEntryVoiceMail;

    void openFaxMessage() override { m_Requests << QStringLiteral("open"); }
    void pauseMedia() override { m_Requests << QStringLiteral("pause"); }
    void playMedia() override { m_Requests << QStringLiteral("play"); }
    void saveMedia() override { m_Requests << QStringLiteral("save"); }
    void stopMedia() override { m_Requests << QStringLiteral("stop"); }

    QStringList requests() const { return m_Requests; }

private:
    QStringList m_Requests;
};

}  // namespace TestSupport
