#pragma once

#include <QObject>

#include "ovra/core/refcount.h"
#include "ovra/sip/uriheader.h"

namespace Corlen {
namespace MediaEngine {

// One call as the communication windows drive it: its states, its
// microphone and hold, its end.
class CallBasePtr : public QObject {
    Q_OBJECT
public:
    // The call's state; applied to video it is the video's state.
    enum CallState {
        NotInCall = 0,
        Calling = 1,
        Incoming = 2,
        Active = 3,
        HeldLocal = 4,
        HeldRemote = 5,
        UpdatingVideo = 6,
        Established = 7,
        Ended = 8,
    };
    Q_ENUM(CallState)
    enum CallType {
        AudioCall = 0,
        VideoCall = 1,
        AudioConference = 2,
        VideoConference = 3,
        // Desk-phone calls controlled through the service platform.
        TeqaCall = 4,
        TeqaConference = 5,
    };
    Q_ENUM(CallType)
    enum RecordingState { NotRecording = 0, Recording = 1, RecordingPaused = 2 };
    Q_ENUM(RecordingState)

    explicit CallBasePtr(QObject* parent = nullptr) : QObject(parent) {}

    CallState getCallState() const { return m_State; }
    CallState getVideoState() const { return m_VideoState; }
    RecordingState getCallRecordingState() const { return m_Recording; }
    CallType getType() const { return m_Type; }
    bool isVideo() const { return m_Type == VideoCall || m_Type == VideoConference; }
    bool isMicrophoneMuted() const { return m_Muted; }
    bool isSessionLost() const { return m_SessionLost; }
    // Whether this call keeps another call's window from starting a new
    // conference.
    bool isExclusive() const { return m_Exclusive; }
    // A call the user handles on behalf of an executive, and that
    // executive's address.
    bool isExecutiveCall() const { return m_ExecutiveCall; }
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> getExecutiveUri() const {
        return m_Executive;
    }

    // Control face.
    void setCallState(CallState state) { m_State = state; }
    void setVideoState(CallState state) { m_VideoState = state; }
    void setCallRecordingState(RecordingState state) { m_Recording = state; }
    void setType(CallType type) { m_Type = type; }
    void setSessionLost(bool lost);
    void setExclusive(bool exclusive) { m_Exclusive = exclusive; }
    void setExecutive(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& executive) {
        m_ExecutiveCall = true;
        m_Executive = executive;
    }
    int pushesToExecutive() const { return m_Pushes; }
    int holdToggles() const { return m_HoldToggles; }
    // The arguments close() was called with, in order.
    QList<int> closes() const { return m_Closes; }

public slots:
    void muteMicrophone() { setMuted(true); }
    void unmuteMicrophone() { setMuted(false); }
    void toggleHold() { ++m_HoldToggles; }
    void close(int reason) { m_Closes.append(reason); }
    // Hands the call back to the executive it was taken for.
    void pushToExecutive() { ++m_Pushes; }

signals:
    void microphoneMutedChanged();
    void sessionLostChanged();

private:
    void setMuted(bool muted);

    CallState m_State = NotInCall;
    CallState m_VideoState = NotInCall;
    RecordingState m_Recording = NotRecording;
    CallType m_Type = AudioCall;
    bool m_Muted = false;
    bool m_SessionLost = false;
    bool m_Exclusive = false;
    bool m_ExecutiveCall = false;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> m_Executive;
    int m_Pushes = 0;
    int m_HoldToggles = 0;
    QList<int> m_Closes;
};

inline void CallBasePtr::setSessionLost(bool lost) {
    if (lost == m_SessionLost) return;
    m_SessionLost = lost;
    emit sessionLostChanged();
}

inline void CallBasePtr::setMuted(bool muted) {
    if (muted == m_Muted) return;
    m_Muted = muted;
    emit microphoneMutedChanged();
}

}  // namespace MediaEngine
}  // namespace Corlen
