#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/sip/sipmes.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Core {
namespace Logging {
class Logger;
}
}  // namespace Core

namespace Sip {

struct TransmissionQueue;

// Writes one request or response as SIP text: the wire form for the
// transports, or the log form, in which authentication values, conference
// PINs and URI passwords are masked. A value holding a line break that is
// not a fold would start a header of its own, and one holding a NUL byte
// where no escape can stand would be refused by its reader: such a message
// is not written at all (empty text and an error line). Where the grammar has
// escapes a NUL byte goes out as "%00".
class Writer {
public:
    Writer();
    explicit Writer(const Core::Refcounting::SmartPtr<RequestPtr>& request);
    explicit Writer(const Core::Refcounting::SmartPtr<ResponsePtr>& response);
    // The entry's response when it has one, else its request.
    explicit Writer(const TransmissionQueue* q);

    void setMessage(const Core::Refcounting::SmartPtr<RequestPtr>& request);
    void setMessage(const Core::Refcounting::SmartPtr<ResponsePtr>& response);

    // Compact header names where the header table says so (v, t, f, i, m,
    // s, b, l).
    void setShortForms(bool on) { m_ShortForms = on; }
    bool shortForms() const { return m_ShortForms; }

    // log: the masked form for log lines.
    Bytes write(bool log) const;
    Bytes writeRequest(bool log) const;
    Bytes writeResponse(bool log) const;
    Bytes writeMessageTop(bool log) const;
    Bytes writeMessageBottom(bool log) const;

    // Process-wide; on from the start. Off, the log form is the wire form.
    static bool isLogFilteringEnabled();
    static void setLogFilteringEnabled(bool on);
    // The lower-case names of the masked headers; empty while filtering is off.
    static const Container::List<Bytes>& filteredFieldsForLogging();
    // Raw received text with the values of the masked headers replaced, for
    // the log.
    static Bytes filter(Bytes text);

private:
    class Output;
    // The writer's parts of the header table (sip_headers.def), in order:
    // the generic headers follow Top.
    enum class Section { Top, AfterGeneric, Sequence, Bottom, Unwritten };

    bool requestLine(Output& out) const;
    bool statusLine(Output& out) const;
    bool top(Output& out) const;
    void headers(Output& out, Section section) const;
    bool bottom(Output& out) const;

    bool m_ShortForms;
    Core::Refcounting::SmartPtr<MessagePtr> m_Message;
};

Core::Logging::Logger& operator<<(Core::Logging::Logger& line, const Writer& writer);

}  // namespace Sip
}  // namespace Ovra
