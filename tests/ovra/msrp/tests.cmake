# MSRP: URIs, identifiers, settings, the byte-range tracker. Included by the
# tests' CMakeLists of ovra/.
pondrel_add_gtest(ovra_msrp_values_tests SOURCES
  msrp/msrp_uri_test.cpp
  msrp/identifiers_test.cpp
  msrp/connection_settings_test.cpp
  msrp/tracker_test.cpp
  LIBS ovra_test_support)

pondrel_add_gtest(ovra_im_interfaces_tests SOURCES
  im/im_interfaces_test.cpp
  LIBS ovra_test_support)

pondrel_add_gtest(ovra_msrp_messages_tests SOURCES
  msrp/msrp_test_support.cpp
  msrp/msrp_processor_test.cpp
  msrp/msrp_outgoing_test.cpp
  msrp/msrp_incoming_test.cpp
  LIBS ovra_test_support)

pondrel_add_gtest(ovra_msrp_parser_tests SOURCES
  msrp/msrp_test_support.cpp
  msrp/msrp_parser_harness.cpp
  msrp/msrp_parser_test.cpp
  LIBS ovra_test_support)

pondrel_add_gtest(ovra_msrp_connection_tests SOURCES
  msrp/msrp_test_support.cpp
  msrp/msrp_connection_test.cpp
  msrp/msrp_stack_test.cpp
  LIBS ovra_test_support)

pondrel_add_gtest(ovra_im_msrp_tests SOURCES
  sip/im_msrp/msrp_chat_message_test.cpp
  LIBS ovra_test_support)

# The messenger and the chat life cycle on a SIP stack with a UDP peer as
# its server.
pondrel_add_gtest(ovra_im_msrp_chat_tests SOURCES
  sip/im_msrp/msrp_chat_test.cpp
  LIBS ovra_test_support peer_test_support Qt5::Network)

# The file-transfer SDP attributes and the file-selector grammar.
pondrel_add_gtest(ovra_ft_msrp_tests SOURCES
  msrp/msrp_test_support.cpp
  sip/ft_msrp/ft_sdp_info_test.cpp
  LIBS ovra_test_support)

# The MSRP media of INVITE sessions: the delayed connector.
pondrel_add_gtest(ovra_msrp_media_tests SOURCES
  sip/sessions/delayed_connect_test.cpp
  LIBS ovra_test_support Qt5::Network)
target_sources(ovra_msrp_media_tests PRIVATE
  sip/sessions/msrp_part_fixture.cpp
  sip/sessions/chat_part_test.cpp
  sip/sessions/ft_part_test.cpp)
