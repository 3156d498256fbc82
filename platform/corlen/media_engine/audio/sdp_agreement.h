#pragma once

#include <QString>

#include <optional>

#include "ovra/sdp/sdp_types.h"
#include "platform/corlen/media_engine/audio/stream_description.h"

namespace Corlen {
namespace MediaEngine {
namespace Audio {

// The audio stream that our description and the peer's agree on: the
// first format of theirs that ours also lists and the engine can do,
// telephone events when both list them, the peer's address, ptime and
// directions, and the SDES keys paired by tag. None, with the reason in
// error, when there is no usable audio line (a port of 0, no common
// format, one side encrypted and the other not, a key the engine cannot
// use).
std::optional<StreamDescription> agreedAudio(const Ovra::Sdp::MessageSmartPtr& ours,
                                             const Ovra::Sdp::MessageSmartPtr& theirs, QString* error);

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
