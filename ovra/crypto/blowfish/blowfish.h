#pragma once

#include "ovra/string/bytes.h"

namespace Ovra {
namespace Crypto {

namespace Internal {
struct BlowfishSchedule;
}

// Blowfish over 64-bit blocks in ECB, CBC or CFB mode, the cipher of the
// stored credential files. Key words and IV words are formed the way those
// files were written (see blowfish.cpp); copies share the key schedule and
// with it the IV.
class Blowfish {
public:
    enum Mode : int { ECB = 0, CBC = 1, CFB = 2 };

    // Gives the data, then n bytes of value n (1 to 8) up to a multiple of 8.
    class Padder {
    public:
        explicit Padder(const Bytes& data);

        char Char() {
            if (m_Pos < m_Length) return m_Bytes[m_Pos++];
            if (m_Remaining > 0 && --m_Remaining == 0) m_Done = true;
            return static_cast<char>(m_Value);
        }
        bool Done() const { return m_Done; }

        // Removes the padding from decrypted data; refuses (and nulls the
        // data) when the last byte is not a padding length of 1 to 8.
        static bool stripPadding(Bytes& data);

    private:
        const char* m_Bytes;  // the caller's data, which outlives the padder
        int m_Length;
        int m_Pos;
        int m_Remaining;
        unsigned char m_Value;
        bool m_Done;
    };

    Blowfish();
    Blowfish(const Blowfish& other);
    Blowfish& operator=(const Blowfish& other);
    ~Blowfish();

    // False for an empty key (the previous schedule stays) or when memory
    // ran out. The IV is zero afterwards.
    bool Initialize(const Bytes& key, Mode mode);

    // Null for an uninitialised cipher, empty input, a bad length or padding,
    // or a mode outside ECB, CBC and CFB.
    Bytes Encrypt(const Bytes& data) const;
    Bytes Decrypt(const Bytes& data) const;
    Bytes Encrypt_ECB(const Bytes& data) const;
    Bytes Encrypt_CBC(const Bytes& data) const;
    Bytes Encrypt_CFB(const Bytes& data) const;
    Bytes Decrypt_ECB(const Bytes& data) const;
    Bytes Decrypt_CBC(const Bytes& data) const;
    Bytes Decrypt_CFB(const Bytes& data) const;

    // One block in place; nothing happens for an uninitialised cipher.
    void Encrypt(unsigned* left, unsigned* right) const;
    void Decrypt(unsigned* left, unsigned* right) const;

    // Repeats or cuts the bytes to 8; false when uninitialised or empty.
    bool setIV(const Bytes& iv);
    Bytes IV() const;
    bool randomIV();

private:
    void release();
    void ivWords(unsigned* left, unsigned* right) const;

    Internal::BlowfishSchedule* m_Schedule;
    Bytes m_Key;
    Mode m_Mode;
};

}  // namespace Crypto
}  // namespace Ovra
