// The stored contact list file on arbitrary bytes: it is read as a list or
// refused, and a list read writes back to the same list.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "platform/corlen/contacts_service/contact_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Corlen::ContactsService::ContactStore;
    using Corlen::ContactsService::StoredList;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    StoredList list;
    QString why;
    if (!ContactStore::decode(bytes, list, &why)) {
        if (why.isEmpty() || !list.contacts.isEmpty()) __builtin_trap();
        return 0;
    }
    StoredList again;
    if (!ContactStore::decode(ContactStore::encode(list), again) || !(again == list)) __builtin_trap();
    return 0;
}
