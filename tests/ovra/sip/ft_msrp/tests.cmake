# File transfer over MSRP: the interfaces, the controller and both
# transfers driven by hand. Included by the tests' CMakeLists of ovra/.
pondrel_add_gtest(ovra_ft_transfer_tests SOURCES
  sip/ft_msrp/ft_transfer_test.cpp
  sip/ft_msrp/ft_outgoing_test.cpp
  sip/ft_msrp/file_ranges_test.cpp
  LIBS ovra_test_support)
