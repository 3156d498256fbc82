# File transfer over MSRP: the RFC 5547 SDP attributes with the file-selector
# grammar. Included by the library's CMakeLists, so paths are relative to ovra/.
ovra_ragel(OVRA_FILE_SELECTOR_PARSER sip/ft_msrp/file_selector.rl FLAGS -T0)
target_sources(ovra PRIVATE
  sip/ft_msrp/ft_sdp_info.cpp
  "${OVRA_FILE_SELECTOR_PARSER}"
)
