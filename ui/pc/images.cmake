# Every image the windows and their helpers name, each from a drawing of
# resources/icons/ (its black painted in the colour given): pondrel_image()
# of CMakeLists.txt.

# The preferences pages: on the dark bar, and as the active and the other
# rows of the page list.
foreach(page general media incomingcalls outgoingcalls voicemail services extensions advanced)
  pondrel_image(windows/MainWindow/settings_${page}_normal.png settings/${page}.svg 20 "#FFFFFF")
  pondrel_image(windows/MainWindow/settings_${page}_list_active.png settings/${page}.svg 20 "#D9A640")
  pondrel_image(windows/MainWindow/settings_${page}_list_normal.png settings/${page}.svg 20 "#454545")
endforeach()

# The left pane's view buttons: plain, pointed at and chosen (the style's
# medium text, dark text and active indicator).
foreach(entry "contacts:main/contacts.svg" "ownroom:main/ownroom.svg" "history:main/history.svg"
    "dialpad:main/dialpad.svg" "directory:main/directory.svg" "extapp:main/extapp.svg"
    "callsettings:settings/general.svg")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 _button)
  list(GET entry 1 _drawing)
  pondrel_image(windows/MainWindow/lp_${_button}_normal.png ${_drawing} 20 "#868686")
  pondrel_image(windows/MainWindow/lp_${_button}_hover.png ${_drawing} 20 "#454545")
  pondrel_image(windows/MainWindow/lp_${_button}_active.png ${_drawing} 20 "#D9A640")
endforeach()

# History rows: a call's direction, a voice mail's medium and its options.
pondrel_image(windows/MainWindow/History/history_outgoing_normal.png history/outgoing.svg 14 "#868686")
pondrel_image(windows/MainWindow/History/history_incoming_normal.png history/incoming.svg 14 "#868686")
pondrel_image(windows/MainWindow/History/history_missed_normal.png history/missed.svg 14 "#C62828")
pondrel_image(windows/options_dotted_normal.png history/options.svg 14 "#868686")
foreach(medium vm_audio vm_video vm_fax)
  pondrel_image(windows/MainWindow/History/${medium}.png history/${medium}.svg 16 "#454545")
endforeach()

# Presence: a contact's small mark and the user's own larger one, in the
# colour of the state (available green, away amber, busy red, offline grey)
# with a mark of where the person is.
set(_available "#3FA34D")
set(_away "#E6A117")
set(_busy "#D8453B")
set(_offline "#9AA0A6")
# pondrel_presence_images(<prefix> <size> "<name>:<drawing>:<colour>"...)
function(pondrel_presence_images prefix size)
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 _name)
    list(GET entry 1 _drawing)
    list(GET entry 2 _colour)
    pondrel_image(presence/${prefix}_${_name}.png presence/${_drawing}.svg ${size} "${_colour}")
  endforeach()
  set(_image_entries "${_image_entries}" PARENT_SCOPE)
endfunction()
pondrel_presence_images(presence 12
  "pending:pending:${_offline}" "inactive:ring:${_offline}" "away:disc:${_away}"
  "awayonmobile:mobile:${_away}" "offlineincall:call:${_offline}"
  "present:disc:${_available}" "ondesk:desk:${_available}"
  "onmobile:mobile:${_available}" "busy:disc:${_busy}" "inmeeting:meeting:${_busy}"
  "incall:call:${_busy}" "dnd:dnd:${_busy}")
pondrel_presence_images(ownpresence 16
  "offline:ring:${_offline}" "away:disc:${_away}" "awayonmobile:mobile:${_away}"
  "offlineincall:call:${_offline}" "online:disc:${_available}"
  "onlineondesk:desk:${_available}" "onlineonmobile:mobile:${_available}"
  "busy:disc:${_busy}" "busyinmeeting:meeting:${_busy}" "busyincall:call:${_busy}")

# Pictures of rooms and groups, in the drawn avatars' grey.
pondrel_image(presence/avatar_publicroom.png presence/avatar_publicroom.svg 24 "#000000")
pondrel_image(presence/avatar_group_small.png presence/avatar_group.svg 24 "#000000")
pondrel_image(presence/avatar_myroom_small.png presence/avatar_room.svg 24 "#000000")

# The call buttons of an active communication's row in the main window.
foreach(entry "answer:main/handset.svg:#3FA34D" "decline:call/end.svg:#D8453B" "hangup:call/end.svg:#D8453B"
    "mute:call/microphone.svg:#454545" "hold:call/hold.svg:#454545" "transfer:call/transfer.svg:#454545"
    "conference:call/add_participant.svg:#454545" "park:call/park.svg:#454545" "more:call/more.svg:#454545")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 _name)
  list(GET entry 1 _drawing)
  list(GET entry 2 _colour)
  pondrel_image(windows/MainWindow/ActiveCommunications/activecommunication_${_name}_normal.png ${_drawing} 16
                "${_colour}")
endforeach()

# The rooms view's mark on the rooms the user is in: plain and on the chosen
# row.
pondrel_image(windows/MainWindow/room_joined_normal.png main/ownroom.svg 14 "#D9A640")
pondrel_image(windows/MainWindow/room_joined_active.png main/ownroom.svg 14 "#FFFFFF")

# Team telephony: a monitored line's state.
foreach(entry "offline:${_offline}" "available:${_available}" "ringing:${_away}" "incall:${_busy}")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 _name)
  list(GET entry 1 _colour)
  pondrel_image(windows/TeamTelephony/blf_${_name}.png presence/call.svg 16 "${_colour}")
endforeach()

# The communication buttons of the main window and the contact card, by
# the core action they trigger: plain and pointed at.
foreach(entry "chat:comm/chat.svg" "call:main/handset.svg" "callfromphone:comm/callfromphone.svg"
    "videocall:comm/videocall.svg" "share:comm/share.svg" "joinroom:main/ownroom.svg"
    "email:comm/email.svg" "profile:main/contacts.svg" "editprofile:comm/editprofile.svg"
    "addcontact:comm/addcontact.svg")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 _name)
  list(GET entry 1 _drawing)
  pondrel_image(windows/Communication/comm_${_name}_normal.png ${_drawing} 20 "#454545")
  pondrel_image(windows/Communication/comm_${_name}_hover.png ${_drawing} 20 "#D9A640")
endforeach()

# The chat's smileys, numbered in the order of their table, which goes into
# the resources beside them.
set(_smiley_table "${CMAKE_CURRENT_SOURCE_DIR}/resources/smileys/smileys.xml")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_smiley_table}")
file(STRINGS "${_smiley_table}" _smileys REGEX "drawing=\"[a-z_]+\"")
set(_smiley_number 0)
# A ";" in a smiley's text splits its line: only the pieces naming a
# drawing count, so each entry names its drawing first.
foreach(_smiley IN LISTS _smileys)
  if(NOT _smiley MATCHES "^ *<smiley drawing=")
    continue()
  endif()
  string(REGEX REPLACE ".*drawing=\"([a-z_]+)\".*" "\\1" _drawing "${_smiley}")
  pondrel_image(smileys/${_smiley_number}.png smileys/${_drawing}.svg 16 "#000000")
  math(EXPR _smiley_number "${_smiley_number} + 1")
endforeach()
string(APPEND _image_entries "    <file alias=\"smileys/smileys.xml\">${_smiley_table}</file>\n")

# The history tabs: plain, pointed at, and chosen (white on the active tab).
foreach(entry "call:main/handset.svg" "chat:comm/chat.svg" "vm:history/vm_audio.svg")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 _tab)
  list(GET entry 1 _drawing)
  pondrel_image(windows/MainWindow/History/timeline_${_tab}_tab_normal.png ${_drawing} 16 "#868686")
  pondrel_image(windows/MainWindow/History/timeline_${_tab}_tab_hover.png ${_drawing} 16 "#454545")
  pondrel_image(windows/MainWindow/History/timeline_${_tab}_tab_active.png ${_drawing} 16 "#FFFFFF")
endforeach()

# The share control panel's buttons, those that stay lit while on (the
# preview shown, the clipboard shared, the microphone muted) also lit, in
# white over the lit button's background; and
# the play or pause mark over its preview.
foreach(_name play pause stop select)
  pondrel_image(windows/CommunicationsWindow/Meshtide/panel_${_name}_normal.png share/${_name}.svg 20 "#454545")
endforeach()
pondrel_image(windows/CommunicationsWindow/Meshtide/panel_preview_normal.png share/preview.svg 20 "#454545")
pondrel_image(windows/CommunicationsWindow/Meshtide/panel_preview_active.png share/preview.svg 20 "#FFFFFF")
pondrel_image(windows/CommunicationsWindow/Meshtide/panel_clipboard_normal.png share/clipboard.svg 20 "#454545")
pondrel_image(windows/CommunicationsWindow/Meshtide/panel_clipboard_active.png share/clipboard.svg 20 "#FFFFFF")
pondrel_image(windows/CommunicationsWindow/Meshtide/panel_mute_normal.png share/microphone.svg 20 "#454545")
pondrel_image(windows/CommunicationsWindow/Meshtide/panel_mute_active.png share/microphone_muted.svg 20 "#FFFFFF")
pondrel_image(windows/CommunicationsWindow/Meshtide/hoverplay.png share/hover_play.svg 75 "#000000")
pondrel_image(windows/CommunicationsWindow/Meshtide/hoverpause.png share/hover_pause.svg 75 "#000000")

# The communication window's share button: plain, and while the user shares.
pondrel_image(windows/MainWindow/meshtide_normal.png comm/share.svg 20 "#454545")
pondrel_image(windows/MainWindow/meshtide_active.png comm/share.svg 20 "#D9A640")

# An active communication's unread chat mark, and a monitored line's pick-up.
pondrel_image(windows/MainWindow/ActiveCommunications/newmsg.png main/newmsg.svg 12 "#D9A640")

# The chat input's side buttons: the smileys and sending a file.
pondrel_image(windows/CommunicationsWindow/Chat/chat_emoticons.png chat/smiley.svg 16 "#454545")
pondrel_image(windows/CommunicationsWindow/Chat/chat_sendfile.png chat/sendfile.svg 16 "#454545")
pondrel_image(windows/MainWindow/ActiveCommunications/activecommunication_start_normal.png main/handset.svg 20
              "#3FA34D")
