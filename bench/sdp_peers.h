#pragma once

#include <string>

// The peer libraries' SDP parse-and-print, each behind a source file of its
// own: sofia-sip and libosip2 both declare sdp_media_t. Each returns false
// when the text was refused or could not be written.
bool sofiaSdpParseAndPrint(const std::string& text);
bool osipSdpParseAndPrint(const std::string& text);

// sofia-sip's parse of the text and a walk of its first media line's rtpmap
// list (payload type, name, rate, channels, fmtp); the number of entries
// read, 0 when the text was refused.
unsigned sofiaSdpReadCodecs(const std::string& text);
