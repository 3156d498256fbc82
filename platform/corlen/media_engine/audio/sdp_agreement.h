#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "ovra/sdp/media_helper.h"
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

// Whether the engine can do an encoding, by its rtpmap name and clock rate.
using UsableFormat = std::function<bool(const QByteArray& name, int clockRate)>;
// The same agreement for the first line of kind, with the formats the
// engine can do; telephone events only for audio.
std::optional<StreamDescription> agreedMedia(const Ovra::Sdp::MessageSmartPtr& ours,
                                             const Ovra::Sdp::MessageSmartPtr& theirs, Ovra::Sdp::Types::AV kind,
                                             const UsableFormat& usable, QString* error);

}  // namespace Audio
}  // namespace MediaEngine
}  // namespace Corlen
