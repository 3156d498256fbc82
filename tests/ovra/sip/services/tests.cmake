# Included by tests/ovra/CMakeLists.txt; paths are relative to tests/ovra/.
# The SIP event services: the message-summary grammar.
pondrel_add_gtest(ovra_sip_services_tests SOURCES
  sip/services/mwi_parser_test.cpp
  sip/services/lifecycle_test.cpp
  sip/services/call_info_reader_test.cpp
  LIBS ovra_test_support)
