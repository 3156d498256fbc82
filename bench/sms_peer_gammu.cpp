#include <gammu.h>

#include "bench/sms_peers.h"

void gammuQuiet() {
    GSM_SetDebugLevel("nothing", GSM_GetGlobalDebug());
}

bool gammuDecodeDeliver(const std::string& tpdu, std::string& text) {
    GSM_SMSMessage sms;
    size_t end = 0;
    if (GSM_DecodePDUFrame(GSM_GetGlobalDebug(), &sms,
                           reinterpret_cast<const unsigned char*>(tpdu.data()), tpdu.size(), &end,
                           FALSE) != ERR_NONE)
        return false;
    // 8-bit data stays raw octets, as ours does.
    if (sms.Coding == SMS_Coding_8bit) {
        text.assign(reinterpret_cast<const char*>(sms.Text), static_cast<size_t>(sms.Length));
        return true;
    }
    char utf8[4 * (GSM_MAX_SMS_LENGTH + 1) + 1];
    EncodeUTF8(utf8, sms.Text);
    text.assign(utf8);
    return true;
}
