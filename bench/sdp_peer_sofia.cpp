#include <sofia-sip/sdp.h>
#include <sofia-sip/su_alloc.h>

#include <benchmark/benchmark.h>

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

unsigned sofiaSdpReadCodecs(const std::string& text) {
    su_home_t home[1] = {SU_HOME_INIT(home)};
    sdp_parser_t* parser = sdp_parse(home, text.data(), static_cast<issize_t>(text.size()), 0);
    sdp_session_t* session = sdp_session(parser);
    unsigned read = 0;
    if (session && session->sdp_media) {
        unsigned long sum = 0;
        for (const sdp_rtpmap_t* map = session->sdp_media->m_rtpmaps; map; map = map->rm_next) {
            sum += map->rm_pt + map->rm_rate;
            sum += map->rm_encoding ? static_cast<unsigned char>(map->rm_encoding[0]) : 0;
            sum += map->rm_params ? static_cast<unsigned char>(map->rm_params[0]) : 0;
            sum += map->rm_fmtp ? static_cast<unsigned char>(map->rm_fmtp[0]) : 0;
            ++read;
        }
        benchmark::DoNotOptimize(sum);
    }
    sdp_parser_free(parser);
    su_home_deinit(home);
    return read;
}
