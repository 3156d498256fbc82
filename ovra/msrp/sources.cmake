# MSRP: URIs and identifiers, the byte-range tracker, messages and the
# processor that writes them, the frame parser, sessions, connections and
# the stack, and the chat messages over MSRP. Included by the
# library's CMakeLists, so paths are relative to ovra/.
ovra_ragel(OVRA_MSRP_URI_PARSER msrp/msrp_uri_parser.rl FLAGS -T0)
add_custom_command(OUTPUT "${OVRA_MSRP_URI_PARSER}" APPEND
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/msrp/msrp_uri_grammar.rl")
target_sources(ovra PRIVATE
  msrp/msrp_uri.cpp
  msrp/msrp_uri_fields.cpp
  "${OVRA_MSRP_URI_PARSER}"
  msrp/identifiers.cpp
  msrp/tracker/tracker.cpp
  msrp/tracker/tracker_node.cpp
  msrp/msrp_timing.cpp
  msrp/msrp_message.cpp
  msrp/msrp_out.cpp
  msrp/msrp_in.cpp
  msrp/received_content.cpp
  msrp/msrp_processor.cpp
  msrp/msrp_session.cpp
  msrp/msrp_connection.cpp
  msrp/msrp_stack.cpp
  msrp/frame_syntax.cpp
  msrp/msrp_parser.cpp
  sip/im_msrp/msrp_outgoing_message.cpp
  sip/im_msrp/msrp_incoming_message.cpp
  sip/im_msrp/msrp_incoming_cpim_message.cpp
  sip/im_msrp/msrp_chat.cpp
  sip/im_msrp/msrp_messenger.cpp
)
