# The SIP event services: the lifecycle they share, and message waiting
# with its message-summary grammar.
# Included by the library's CMakeLists, so paths are relative to ovra/.
ovra_ragel(OVRA_MWI_PARSER sip/services/mwi/mwi_parser.rl FLAGS -T0)
target_sources(ovra PRIVATE
  sip/services/event_service_lifecycle.cpp
  "${OVRA_MWI_PARSER}"
)
