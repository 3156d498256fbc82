# The SIP event services: the lifecycle they share, and message waiting
# with its message-summary grammar, call information with its Call-Info
# reader, application-server feature events and the anonymous fetch.
# Included by the library's CMakeLists, so paths are relative to ovra/.
ovra_ragel(OVRA_MWI_PARSER sip/services/mwi/mwi_parser.rl FLAGS -T0)
target_sources(ovra PRIVATE
  sip/services/event_service_lifecycle.cpp
  sip/services/callinfo/call_info_reader.cpp
  sip/services/callinfo/callinfo.cpp
  sip/services/asfeatureevents/asfeatureevents.cpp
  sip/services/anonsubscribe/anonsubscribe.cpp
  sip/services/mwi/mwi.cpp
  "${OVRA_MWI_PARSER}"
)
