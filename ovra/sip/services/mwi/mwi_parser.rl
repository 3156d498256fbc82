// The message-summary body of RFC 3842: waiting, account and summary lines,
// then optional message headers after an empty line, which are skipped.
// Class and header names match without case, so do "yes" and "no"
// (RFC 5234 strings); everything else matches exactly.
#include "ovra/core/log.h"
#include "ovra/sip/services/mwi/mwi_parser.h"

OVRA_LOG_SOURCE("ovra/sip/services/mwi/mwi_parser")

namespace Ovra {
namespace Sip {
namespace Service {
namespace {

const char* className(MwiMessageType type) {
    switch (type) {
    case VoiceMessages: return "VoiceMessages";
    case VideoMessages: return "VideoMessages";
    case FaxMessages: return "FaxMessages";
    case PagerMessages: return "PagerMessages";
    case MultimediaMessages: return "MultimediaMessages";
    case TextMessages: return "TextMessages";
    }
    return "";
}

int countAt(const unsigned char* from, const unsigned char* to) {
    return static_cast<int>(
        Bytes(reinterpret_cast<const char*>(from), static_cast<int>(to - from)).toNumber(0, 10));
}

}  // namespace

%%{
    machine mwi_parser;
    alphtype unsigned char;

    action line_start {
        info = MwiMessagesInfo();
        hasClass = false;
    }
    action newline { OVRA_INFO << "newline"; }
    action mark { mark = p; }

    action new_count {
        info.newMessages = countAt(mark, p);
        OVRA_INFO << "newMessages: " << info.newMessages;
    }
    action old_count {
        info.oldMessages = countAt(mark, p);
        OVRA_INFO << "oldMessages: " << info.oldMessages;
    }
    action new_urgent_count {
        info.newUrgentMessages = countAt(mark, p);
        OVRA_INFO << "new urgent Messages: " << info.newUrgentMessages;
    }
    action old_urgent_count {
        info.oldUrgentMessages = countAt(mark, p);
        OVRA_INFO << "old urgent Messages: " << info.oldUrgentMessages;
    }
    action store {
        if (hasClass) {
            OVRA_INFO << className(type);
            messages.Set(type, info);
        }
    }

    action yes { waiting = true; }
    action no { waiting = false; }
    action waiting_end {
        OVRA_INFO << "Messages waiting";
        if (waiting) messagesWaiting = true;
    }
    action account_end { OVRA_INFO << "Message account"; }

    wsp = [ \t];
    nl = ("\r\n" | "\n") >newline;
    sws = wsp* (nl wsp+)?;
    count = digit+ >mark;

    message_class = "voice-message"i %{ type = VoiceMessages; hasClass = true; }
                  | "video-message"i %{ type = VideoMessages; hasClass = true; }
                  | "fax-message"i %{ type = FaxMessages; hasClass = true; }
                  | "pager-message"i %{ type = PagerMessages; hasClass = true; }
                  | "multimedia-message"i %{ type = MultimediaMessages; hasClass = true; }
                  | "text-message"i %{ type = TextMessages; hasClass = true; }
                  | "none"i;

    urgent = sws "(" sws count %new_urgent_count sws "/" sws count %old_urgent_count
             sws ")" sws;
    summary_line = message_class wsp* ":" sws count %new_count sws "/" sws
                   count %old_count (nl >store | urgent nl >store);

    waiting_line = "messages-waiting"i wsp* ":" sws ("yes"i @yes | "no"i @no)
                   nl >waiting_end;

    account_char = alnum | [!%'*+\-./:;=@_~`];
    account_line = "message-account"i wsp* ":" sws account_char+ nl >account_end;

    line = (summary_line | waiting_line | account_line) >line_start;

    main := nl* | line+ (nl any*)?;

    write data;
}%%

bool MwiParser::Parse(const Bytes& body) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(body.Ptr());
    const unsigned char* const pe = p + (body.isNull() ? 0 : body.Length());
    const unsigned char* mark = p;
    MwiMessagesInfo info;
    MwiMessageType type = VoiceMessages;
    bool hasClass = false;
    bool waiting = false;
    int cs;

    %% write init;
    if (p != pe) {
        %% write exec;
    }

    if (cs == mwi_parser_error) {
        OVRA_ERROR << "MwiParserPtr: parse error";
        return false;
    }
    return true;
}

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
