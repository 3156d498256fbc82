# The media session, its part base, and the media session over INVITE
# sessions to and from a loopback peer of the test. Included by the tests'
# CMakeLists of ovra/.
pondrel_add_gtest(ovra_sip_media_tests SOURCES
  sip/sessions/extract_content_test.cpp
  sip/sessions/media_part_test.cpp
  sip/sessions/media_session_test.cpp
  sip/sessions/media_outgoing_test.cpp
  LIBS ovra_test_support peer_test_support Qt5::Network)

# The incoming side: INVITEs and re-INVITEs of a loopback caller, the
# parts' votes and the answers.
pondrel_add_gtest(ovra_sip_media_incoming_tests SOURCES
  sip/sessions/media_incoming_test.cpp
  LIBS ovra_test_support peer_test_support Qt5::Network)
