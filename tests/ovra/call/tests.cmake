# Calls: the call interfaces and the property-provider double. Included by
# the tests' CMakeLists of ovra/.
pondrel_add_gtest(ovra_call_interfaces_tests SOURCES
  call/call_interfaces_test.cpp
  call/property_provider_double_test.cpp
  LIBS ovra_test_support)

# The call media part's SDP side: offers, answers and re-offer edits.
pondrel_add_gtest(ovra_call_sdp_tests SOURCES
  call/call_sdp_test_util.cpp
  call/call_sdp_offer_test.cpp
  call/call_sdp_answer_test.cpp
  call/call_sdp_edit_test.cpp
  call/call_part_sdp_test.cpp
  call/call_part_control_test.cpp
  LIBS ovra_test_support)
