#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/diagnostics/source.h"
#include "ovra/events/signal.h"
#include "ovra/events/timestamp.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;
class StackPtr;
class Transaction;

// One row of the "SIP Transactions" table: the texts its transaction
// reports through the observer hooks. The transaction pointer is used only
// while the transaction lives (Deleted "NO").
class TransactionObserver {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    // Attaches itself to the transaction.
    TransactionObserver(Transaction* transaction, int index);

    TransactionObserver(const TransactionObserver&) = delete;
    TransactionObserver& operator=(const TransactionObserver&) = delete;

    void state_changed();
    void set_request(SmartPtr<RequestPtr> request);
    void set_response(SmartPtr<ResponsePtr> response);
    void set_warning_level(int level);
    void deleted();

    Transaction* m_Transaction;
    Events::TimeStamp m_Created;
    Bytes m_Id;
    Bytes m_Type;
    Bytes m_Deleted;
    Bytes m_StateName;
    Bytes m_Method;
    Bytes m_StatusLine;
    Bytes m_Protocol;
    Bytes m_Warning;
    Bytes m_RequestText;
    Bytes m_ResponseText;
    // Queued, with the row.
    Events::Signal1<TransactionObserver*> updated;
};

// The diagnostics table "SIP Transactions": one row for each first-
// generation transaction registered with the stack after the table was
// made. Rows are never removed and live as long as the table. Its creator
// detaches it from the stack (setObserver with null) before destroying it;
// the table detaches its rows from the transactions that still live.
class StackObserver : public Diagnostics::Source {
public:
    explicit StackObserver(StackPtr* stack);
    ~StackObserver() override;

    StackObserver(const StackObserver&) = delete;
    StackObserver& operator=(const StackObserver&) = delete;

    unsigned int Columns() const override;
    unsigned int Rows() const override;
    Bytes Value(unsigned int row, unsigned int column) const override;
    Bytes Details(unsigned int row) const override;
    Bytes ColumnHeader(unsigned int column) const override;
    Bytes Name() const override;

    // From the stack.
    void transaction_added(Transaction* transaction);
    void transaction_removed(Transaction* transaction);
    void item_updated(TransactionObserver* row);

    // "+ 1.234 s": the seconds, then the milliseconds in three digits.
    static Bytes timestampText(unsigned long long milliseconds);

    StackPtr* m_Stack;
    Container::List<TransactionObserver*> m_Rows;
    int m_Count;
    Events::TimeStamp m_Created;

private:
    const TransactionObserver* rowAt(unsigned int row) const;
};

}  // namespace Sip
}  // namespace Ovra
