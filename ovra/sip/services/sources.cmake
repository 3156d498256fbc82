# The SIP event services: the lifecycle they share, and message waiting
# with its message-summary grammar, the Call-Info reader of call information.
# Included by the library's CMakeLists, so paths are relative to ovra/.
ovra_ragel(OVRA_MWI_PARSER sip/services/mwi/mwi_parser.rl FLAGS -T0)
target_sources(ovra PRIVATE
  sip/services/event_service_lifecycle.cpp
  sip/services/callinfo/call_info_reader.cpp
  "${OVRA_MWI_PARSER}"
)
