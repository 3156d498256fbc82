# SDP: the session description with its writer, and its one-pass parser.
# Included by the library's CMakeLists, so paths are relative to ovra/.
target_sources(ovra PRIVATE
  sdp/sdp_types.cpp
  sdp/sdp_parser.cpp
)
