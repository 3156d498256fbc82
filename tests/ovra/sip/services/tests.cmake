# Included by tests/ovra/CMakeLists.txt; paths are relative to tests/ovra/.
# The SIP services' own logic without a network: the capability table, the
# message-summary grammar, the event services' lifecycle, Call-Info values.
pondrel_add_gtest(ovra_sip_services_tests SOURCES
  sip/services/options_tags_test.cpp
  sip/services/mwi_parser_test.cpp
  sip/services/lifecycle_test.cpp
  sip/services/call_info_reader_test.cpp
  LIBS ovra_test_support)
