#pragma once

#include <QList>
#include <QPointer>

#include <memory>

#include "platform/corlen/media_engine/call_base.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {
class ConferenceMix;
}
}  // namespace MediaEngine
namespace Sessions {
namespace Sip {

class SipCall;

// A conference the user hosts: calls of the user's (the legs) joined into
// one, which the window drives as one call. The user's media engine mixes
// them: every party hears the others, never itself; each leg keeps its
// own codec, keys and tones. Holding holds every leg, muting mutes the
// user only, ending ends every leg. A leg that hangs up leaves the others
// talking; with one leg left the conference is over (dissolved()) and that
// call goes on by itself.
class SipConference : public MediaEngine::CallBasePtr {
    Q_OBJECT
public:
    // The user and five others.
    static constexpr int kMaxParties = 6;

    explicit SipConference(QObject* parent = nullptr);
    ~SipConference() override;

    // Takes a call in: a running one joins at once, one still being set
    // up once it is answered. False when the conference is full or the
    // call ended.
    bool add(SipCall* call);
    // The joined legs, oldest first.
    QList<SipCall*> legs() const;
    // Joined or waiting to join.
    bool contains(const SipCall* call) const;
    // Whether no more parties fit.
    bool isFull() const;

    using CallBasePtr::close;
    void close(int reason) override;
    void toggleHold() override;
    void sendDTMF(int tone) override;
    void accept() override {}
    void acceptAudioOnly() override {}
    void decline() override {}
    void transfer(const QString& target) override;
    void pushToExecutive() override {}
    void confirmCall() override {}

signals:
    // A call joined, or one waiting to join failed (busy, declined, not
    // answered): the conference went on as it was.
    void legJoined(Corlen::Sessions::Sip::SipCall* call);
    void legFailed(Corlen::Sessions::Sip::SipCall* call);
    // A joined leg left.
    void legLeft(Corlen::Sessions::Sip::SipCall* call);
    // One call (or none) is left: it goes on as a call of its own.
    void dissolved(Corlen::Sessions::Sip::SipCall* remaining);

private:
    void follow(SipCall* call);
    void join(SipCall* call);
    void leave(SipCall* call);
    void resumeLegs();
    // Holds or resumes the leg as the conference is.
    void converge(SipCall* leg);
    void dissolve();
    void mixLeg(SipCall* call);
    void showLegs();
    // Each leg's far end learns who else is in.
    void tellLegs();
    int parties() const;

    std::shared_ptr<MediaEngine::Audio::ConferenceMix> m_Mix;
    QList<QPointer<SipCall>> m_Legs;
    QList<QPointer<SipCall>> m_Waiting;
    bool m_Held = false;
    bool m_Dissolved = false;
    bool m_Closing = false;
};

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
