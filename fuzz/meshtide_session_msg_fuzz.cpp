// Feeds arbitrary bytes to the session message: both SetBuffer forms (cut at
// a point the input chooses), every ParseData overload from the start to the
// first failure, and Decrypt with a keyed cipher. Bad input gives false or
// the bare header; no read may pass the announced length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvutils/AesCipher.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Reads parameters of every kind in an order the bytes choose.
void readAll(const TSessionMsg& message, const uint8_t* choices, size_t count) {
    int offset = 0;
    for (size_t i = 0; i < count; ++i) {
        const int before = offset;
        bool ok = false;
        switch (choices[i] % 6) {
        case 0: { unsigned char v = 0; ok = message.ParseData(offset, v); break; }
        case 1: { unsigned short v = 0; ok = message.ParseData(offset, v); break; }
        case 2: { unsigned int v = 0; ok = message.ParseData(offset, v); break; }
        case 3: { unsigned long long v = 0; ok = message.ParseData(offset, v); break; }
        case 4: { QString v; ok = message.ParseData(offset, v); break; }
        case 5: {
            QByteArray v;
            ok = message.ParseData(offset, v, int(choices[i]) - 128);
            check(!ok || v.size() == offset - qMax(before, 5));
            break;
        }
        }
        check(offset <= qMax(message.GetLength(), before));
        if (!ok) {
            check(offset == before);
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TAesCipher* cipher = [] {
        auto* c = new TAesCipher;
        c->SetKey(QStringLiteral("000102030405060708090a0b0c0d0e0f"));
        return c;
    }();
    if (size < 1) return 0;
    const int cut = data[0] % (size);
    const auto* bytes = data + 1;
    const int length = int(size - 1);

    TSessionMsg whole(bytes, length, false);
    TSessionMsg partial(bytes, length, true);
    TSessionMsg split(bytes, qMin(cut, length), bytes + qMin(cut, length), length - qMin(cut, length));
    for (TSessionMsg* message : {&whole, &partial, &split}) {
        check(message->GetBytes().size() <= message->GetLength());
        readAll(*message, bytes, size_t(qMin(length, 64)));
        TSessionMsg copy = *message;
        const QByteArray before = copy.GetBytes();
        if (!copy.Decrypt(cipher)) check(copy.GetBytes() == before);
        check(copy.GetBytes().size() <= qMax(copy.GetLength(), 0));
        readAll(copy, bytes, size_t(qMin(length, 64)));
        TSessionMsg again = copy;
        if (again.Encrypt(cipher)) check(again.Decrypt(cipher));
    }
    return 0;
}
