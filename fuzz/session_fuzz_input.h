#pragma once

// Inputs of the session transport's fuzz targets: pieces of a length byte
// and that many bytes (fewer at the end), each made into a session message.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QtGlobal>

template <typename TFunction>
void forEachPiece(const uint8_t* data, size_t size, TFunction handle) {
    size_t at = 0;
    while (at + 1 < size) {
        const size_t length = qMin<size_t>(data[at], size - at - 1);
        const uint8_t* body = data + at + 1;
        at += length + 1;
        if (length > 0) handle(body, length);
    }
}

// The message of the command with these parameters, its length in the header.
inline QByteArray sessionMessage(uint8_t command, const uint8_t* params, size_t count) {
    QByteArray bytes(5, '\0');
    bytes[0] = char(0x6C);
    bytes[4] = char(command);
    bytes.append(reinterpret_cast<const char*>(params), int(count));
    const int total = bytes.size();
    bytes[1] = char(total >> 16);
    bytes[2] = char(total >> 8);
    bytes[3] = char(total);
    return bytes;
}
