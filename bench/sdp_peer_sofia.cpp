#include <sofia-sip/sdp.h>
#include <sofia-sip/su_alloc.h>

#include "bench/sdp_peers.h"

bool sofiaSdpParseAndPrint(const std::string& text) {
    su_home_t home[1] = {SU_HOME_INIT(home)};
    sdp_parser_t* parser = sdp_parse(home, text.data(), static_cast<issize_t>(text.size()), 0);
    sdp_session_t* session = sdp_session(parser);
    bool ok = session != nullptr;
    if (ok) {
        sdp_printer_t* printer = sdp_print(home, session, nullptr, 0, 0);
        ok = sdp_message(printer) != nullptr;
        sdp_printer_free(printer);
    }
    sdp_parser_free(parser);
    su_home_deinit(home);
    return ok;
}
