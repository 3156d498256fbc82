#include "meshtide/bvsession/ReceiveBuffer.h"

#include "meshtide/bvsession/SessionMsg.h"

void TReceiveBuffer::Append(const QByteArray& bytes) {
    if (fRead > 0 && fRead >= Size()) {
        fBytes.remove(0, fRead);
        fRead = 0;
    }
    fBytes.append(bytes);
}

void TReceiveBuffer::Clear() {
    fBytes.clear();
    fRead = 0;
}

TReceiveBuffer::EResult TReceiveBuffer::Next(TSessionMsg& message) {
    const int available = Size();
    if (available <= 4) return eWait;
    const auto* front = reinterpret_cast<const quint8*>(fBytes.constData()) + fRead;
    if (front[0] != TSessionMsg::kMarker || (front[1] & 0xF0) != 0) return eOutOfSync;
    const int length = ((front[1] & 0x0F) << 16) | (front[2] << 8) | front[3];
    // A length inside its own header or command 0 can never become a message:
    // waiting for it would hold every later byte.
    if (length < TSessionMsg::kHeaderSize || front[4] == 0) return eOutOfSync;
    // Looked at before a message is made, so a long announced length costs
    // nothing until its bytes are there.
    if (length > available) return eWait;
    message = TSessionMsg(front, length, false);
    fRead += length;
    if (fRead == fBytes.size()) Clear();
    return eMessage;
}
