# SDP: the session description with its writer, its one-pass parser, the
# rtpmap, fmtp and crypto attribute values and the audio/video media view.
# Included by the library's CMakeLists, so paths are relative to ovra/.
target_sources(ovra PRIVATE
  sdp/sdp_types.cpp
  sdp/sdp_parser.cpp
  sdp/a_rtpmap.cpp
  sdp/a_crypto.cpp
  sdp/media_helper.cpp
)
