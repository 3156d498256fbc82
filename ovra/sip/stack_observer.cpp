#include "ovra/sip/stack_observer.h"

#include <cstdio>

#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transaction.h"
#include "ovra/string/number.h"

namespace Ovra {
namespace Sip {

namespace {

const char* const kKinds[] = {"NICT", "NIST", "ICT", "IST"};
const char* const kHeaders[] = {"ID",       "Timestamp", "Type",    "Request", "Response",
                                "Protocol", "State",     "Warning", "Deleted"};
constexpr unsigned int kColumns = sizeof kHeaders / sizeof kHeaders[0];

Bytes protocolText(const RequestPtr& request) {
    if (request.getVias().isEmpty()) return Bytes("---");
    switch ((*request.getVias().begin())->Protocol()) {
        case Net::Protocol::TCP: return Bytes("TCP");
        case Net::Protocol::UDP: return Bytes("UDP");
        case Net::Protocol::TLS: return Bytes("TLS");
        default: return Bytes("---");
    }
}

}  // namespace

// TransactionObserver -------------------------------------------------------------

TransactionObserver::TransactionObserver(Transaction* transaction, int index)
    : m_Transaction(transaction), m_Deleted("NO") {
    m_Id = Bytes(std::to_string(index).c_str());
    if (!m_Transaction) return;
    m_Transaction->setObserver(this);
    const int kind = m_Transaction->type();
    if (kind >= 0 && kind < 4) m_Type = Bytes(kKinds[kind]);
}

void TransactionObserver::state_changed() {
    if (m_Transaction) m_StateName = m_Transaction->currentStateName();
    updated(this, Events::CallQueued);
}

void TransactionObserver::set_request(SmartPtr<RequestPtr> request) {
    if (request.isNull()) return;
    m_Method = request->getMethod();
    m_Protocol = protocolText(*request.Raw());
    m_RequestText = Writer(request).write(true);
    updated(this, Events::CallQueued);
}

void TransactionObserver::set_response(SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return;
    m_StatusLine = Bytes(std::to_string(response->StatusCode()).c_str());
    m_StatusLine << " " << response->ReasonPhrase();
    m_ResponseText = Writer(response).write(true);
    updated(this, Events::CallQueued);
}

void TransactionObserver::set_warning_level(int) {}

void TransactionObserver::deleted() {
    m_Deleted = Bytes("YES");
    m_Transaction = nullptr;
    updated(this, Events::CallQueued);
}

// StackObserver ---------------------------------------------------------------------

StackObserver::StackObserver(StackPtr* stack) : m_Stack(stack), m_Count(0) {
    if (m_Stack) m_Stack->setObserver(this);
}

StackObserver::~StackObserver() {
    for (TransactionObserver* row : m_Rows) {
        // A transaction that still runs must not call into a freed row.
        if (row->m_Transaction) row->m_Transaction->setObserver(nullptr);
        delete row;
    }
    m_Rows.Clear();
}

void StackObserver::transaction_added(Transaction* transaction) {
    TransactionObserver* row = new TransactionObserver(transaction, m_Count++);
    Events::Connect(row->updated, this, &StackObserver::item_updated);
    m_Rows.Append(row);
    rowAdded(this, Events::CallQueued);
}

void StackObserver::transaction_removed(Transaction*) {}

void StackObserver::item_updated(TransactionObserver* row) {
    unsigned int position = 0;
    for (TransactionObserver* r : m_Rows) {
        if (r == row) {
            rowChanged(this, position, Events::CallQueued);
            return;
        }
        ++position;
    }
    rowChanged(this, ~0u, Events::CallQueued);
}

unsigned int StackObserver::Columns() const { return kColumns; }

unsigned int StackObserver::Rows() const { return m_Rows.Count(); }

const TransactionObserver* StackObserver::rowAt(unsigned int row) const {
    if (row >= m_Rows.Count()) return nullptr;
    unsigned int position = 0;
    for (const TransactionObserver* r : m_Rows)
        if (position++ == row) return r;
    return nullptr;
}

Bytes StackObserver::timestampText(unsigned long long milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "+ %d.%03d s", static_cast<int>(milliseconds / 1000),
                  static_cast<int>(milliseconds % 1000));
    return Bytes(text);
}

Bytes StackObserver::Value(unsigned int row, unsigned int column) const {
    const TransactionObserver* r = rowAt(row);
    if (!r) return Bytes("OUT OF BOUNDS");
    switch (column) {
        case 0: return r->m_Id;
        case 1: return timestampText(m_Created.DifferenceInMilliseconds(r->m_Created));
        case 2: return r->m_Type;
        case 3: return r->m_Method;
        case 4: return r->m_StatusLine;
        case 5: return r->m_Protocol;
        case 6: return r->m_StateName;
        case 7: return r->m_Warning;
        case 8: return r->m_Deleted;
        default: return Bytes("Unknown");
    }
}

Bytes StackObserver::Details(unsigned int row) const {
    const TransactionObserver* r = rowAt(row);
    if (!r) return Bytes("OUT OF BOUNDS");
    Bytes text("Request:\n\n");
    text << r->m_RequestText << "\n\nResponse:\n\n" << r->m_ResponseText << "\n\n";
    return text;
}

Bytes StackObserver::ColumnHeader(unsigned int column) const {
    return Bytes(column < kColumns ? kHeaders[column] : "UNKNOWN");
}

Bytes StackObserver::Name() const { return Bytes("SIP Transactions"); }

}  // namespace Sip
}  // namespace Ovra
