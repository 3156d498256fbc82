# SMS over IP: the relay and transfer frames of "application/vnd.3gpp.sms".
# Included by the library's CMakeLists, so paths are relative to ovra/.
target_sources(ovra PRIVATE
  sms/sms.cpp
  sms/held_parts.cpp
)
