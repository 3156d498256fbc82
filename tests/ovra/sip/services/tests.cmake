# Included by tests/ovra/CMakeLists.txt; paths are relative to tests/ovra/.
# The SIP event services without a network: the message-summary grammar,
# call information, the capability table.
pondrel_add_gtest(ovra_sip_services_tests SOURCES
  sip/services/options_tags_test.cpp
  sip/services/mwi_parser_test.cpp
  sip/services/lifecycle_test.cpp
  sip/services/call_info_reader_test.cpp
  LIBS ovra_test_support)
