#pragma once

#include <QObject>

#include <array>

class QByteArray;
class QString;

// AES (128, 192 or 256-bit key) on single 16-byte blocks, in place. No
// padding and no chaining: callers that need them build them around it.
// One object is used by one thread at a time.
class TAesCipher : public QObject {
    Q_OBJECT
public:
    // Key length in 32-bit words; eKeyNone removes the key.
    enum EKeySize { eKeyNone = 0, eKey128 = 4, eKey192 = 6, eKey256 = 8 };

    static const std::array<quint8, 256> SBox;
    static const std::array<quint8, 256> iSBox;
    // Round constants with the constant in the first (most significant) key byte.
    static const std::array<quint32, 11> Rcon;

    explicit TAesCipher(QObject* parent = nullptr);

    // Copies 4 x size bytes from key; a null key counts as eKeyNone.
    void SetKey(EKeySize size, const void* key);
    // 16, 24 or 32 bytes; any other length drops the key and gives false.
    bool SetKey(const QByteArray& key);
    // 32, 48 or 64 hexadecimal digits (either case); anything else drops the
    // key and gives false.
    bool SetKey(const QString& hexText);

    // Both work on exactly 16 writable bytes. Without a key they leave the
    // bytes alone and return false, so plain data is never mistaken for
    // cipher text; the first such call after losing the key logs an error.
    bool Encrypt(void* block);
    bool Decrypt(void* block);
    // The same on count blocks of 16 bytes one after the other, each on its
    // own (no chaining); with AES-NI several are in flight at once.
    bool Encrypt(void* blocks, int count);
    bool Decrypt(void* blocks, int count);

private:
    bool HasKey() const { return fKeyWords != 0; }
    void ExpandKey(const quint8* key);
    bool RefuseWithoutKey(const char* operation);

    int fKeyWords = 0;  // Nk
    int fRounds = 0;    // Nr = Nk + 6
    quint32 fSchedule[60] = {};
    // The equivalent inverse cipher's schedule: fSchedule's round keys in
    // reverse order, the inner ones through InvMixColumns.
    quint32 fDecryptSchedule[60] = {};
    bool fMissingKeyLogged = false;
};
