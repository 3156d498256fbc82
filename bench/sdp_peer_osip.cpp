#include <osipparser2/osip_port.h>
#include <osipparser2/sdp_message.h>

#include "bench/sdp_peers.h"

bool osipSdpParseAndPrint(const std::string& text) {
    sdp_message_t* sdp = nullptr;
    if (sdp_message_init(&sdp) != 0) return false;
    bool ok = sdp_message_parse(sdp, text.c_str()) == 0;
    char* printed = nullptr;
    if (ok) ok = sdp_message_to_str(sdp, &printed) == 0 && printed;
    if (printed) osip_free(printed);
    sdp_message_free(sdp);
    return ok;
}
