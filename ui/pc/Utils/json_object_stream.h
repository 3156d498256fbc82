#pragma once

#include <QByteArray>
#include <QList>

namespace Utils {

// Cuts a stream of JSON texts (objects or arrays, one after another, in
// whatever pieces the network gives them) into whole texts: bytes are kept
// until a text is complete, so a text split over two reads, or two that
// arrive together, are both found. Bytes between texts are skipped.
class JsonObjectStream {
public:
    // The most bytes one text may take; a longer one is dropped whole.
    static constexpr int kMaxTextSize = 64 * 1024;

    // The texts that the bytes complete, in arrival order.
    QList<QByteArray> feed(const QByteArray& bytes);

private:
    void reset();

    QByteArray m_Text;  // the text begun, from its opening bracket
    int m_Depth = 0;
    bool m_InString = false;
    bool m_Escaped = false;
    bool m_Dropping = false;  // the text begun is too long: skip to its end
};

}  // namespace Utils
