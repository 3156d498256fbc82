# Included by tests/ovra/CMakeLists.txt; paths are relative to tests/ovra/.
pondrel_add_gtest(ovra_sdp_tests SOURCES
  sdp/sdp_writer_test.cpp
  sdp/sdp_parser_test.cpp
  sdp/sdp_roundtrip_test.cpp
  sdp/sdp_attributes_test.cpp
  sdp/sdp_media_helper_test.cpp
  LIBS ovra_test_support)
target_compile_definitions(ovra_sdp_tests PRIVATE
  OVRA_SDP_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/sdp/fixtures")
# The baresip offer is captured by the interop harness and checked in beside it.
target_compile_definitions(ovra_sdp_tests PRIVATE
  OVRA_SDP_BARESIP_OFFER="${PROJECT_SOURCE_DIR}/tests/interop/peers/baresip-1.0-offer.sdp")
