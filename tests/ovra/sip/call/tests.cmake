# The SIP call object and the caller: display names, the call's states,
# its 491 retry, identities and transfers, driven through a call media part
# of the test's own. Included by the tests' CMakeLists of ovra/.
pondrel_add_gtest(ovra_sip_call_tests SOURCES
  call/call_sdp_test_util.cpp
  sip/call/caller_test.cpp
  sip/call/call_object_test.cpp
  sip/call/dtmf_relay_test.cpp
  LIBS ovra_test_support)
