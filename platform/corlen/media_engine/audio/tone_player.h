#pragma once

#include <memory>

#include "platform/corlen/media_engine/audio/tone_sequence.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {

class Endpoints;
struct PipelineGraph;

// The peer's tones played to the user, whichever way they came (RFC 4733
// events or SIP INFO): a small pipeline of its own, a tone generator into
// a speaker of the stream's endpoints beside the voice's, made at the first
// tone. A speaker that takes no second stream costs the tones, never the
// call. On the media thread.
class TonePlayer {
public:
    // The owner's thread is the one its timers run on.
    explicit TonePlayer(QObject* owner);
    ~TonePlayer();

    // Tones as ToneSequence numbers them. The peer decides how many come:
    // past kMaxWaiting waiting, a tone is dropped.
    void play(int tone, const std::shared_ptr<Endpoints>& endpoints);
    static constexpr int kMaxWaiting = 16;
    // Ends the pipeline; the next tone makes it again (on new endpoints).
    void stop();

private:
    bool build(const std::shared_ptr<Endpoints>& endpoints);

    std::unique_ptr<PipelineGraph> m_Graph;
    std::shared_ptr<Endpoints> m_Endpoints;
    ToneSequence m_Tones;
    // Dropping since the last tone taken: logged once.
    bool m_Dropping = false;
};

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
