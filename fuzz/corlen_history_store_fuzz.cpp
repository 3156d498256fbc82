// The stored history file on arbitrary bytes: it is read as records or
// refused, and records read write back to the same records.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "platform/corlen/history_service/history_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Corlen::HistoryService::HistoryRecord;
    using Corlen::HistoryService::HistoryStore;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QList<HistoryRecord> records;
    QString why;
    if (!HistoryStore::decode(bytes, records, &why)) {
        if (why.isEmpty() || !records.isEmpty()) __builtin_trap();
        return 0;
    }
    QList<HistoryRecord> again;
    if (!HistoryStore::decode(HistoryStore::encode(records), again) || !(again == records)) __builtin_trap();
    return 0;
}
