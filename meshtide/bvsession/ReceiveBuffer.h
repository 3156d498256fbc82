#pragma once

#include <QByteArray>

class TSessionMsg;

// Bytes of the server that wait to be cut into session messages: a stream
// that arrives in arbitrary pieces, or one polled body. Messages are cut in
// place from a read position; the consumed front is dropped only when it
// outweighs what remains, so the cost per message does not grow with the
// stream.
class TReceiveBuffer {
public:
    enum EResult {
        eMessage,    // one whole message was taken from the front
        eWait,       // the front is not a whole message (yet)
        eOutOfSync,  // the front is not the start of a message, nor can become one
    };

    void Append(const QByteArray& bytes);
    void Clear();
    // Bytes not yet taken.
    int Size() const { return fBytes.size() - fRead; }

    // The front message, when more than 4 bytes wait. A front whose header
    // announces fewer than 5 bytes or command 0 is out of step.
    EResult Next(TSessionMsg& message);

private:
    QByteArray fBytes;
    int fRead = 0;
};
