# Included by tests/ovra/CMakeLists.txt; paths are relative to tests/ovra/.
pondrel_add_gtest(ovra_sms_tests SOURCES
  sms/sms_codec_test.cpp
  sms/sms_gammu_test.cpp
  sms/held_parts_test.cpp
  LIBS ovra_test_support Qt5::Core)
# libgammu through Debian's python3-gammu reads our SMS-SUBMITs back.
target_compile_definitions(ovra_sms_tests PRIVATE
  OVRA_SMS_GAMMU_DECODER="${CMAKE_CURRENT_SOURCE_DIR}/sms/gammu_decode.py")
