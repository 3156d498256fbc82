#include "ui/pc/Utils/json_object_stream.h"

namespace Utils {

void JsonObjectStream::reset() {
    m_Text.clear();
    m_Depth = 0;
    m_InString = false;
    m_Escaped = false;
    m_Dropping = false;
}

QList<QByteArray> JsonObjectStream::feed(const QByteArray& bytes) {
    QList<QByteArray> texts;
    for (const char c : bytes) {
        if (m_Depth == 0) {
            // Between texts: only an opening bracket begins one.
            if (c != '{' && c != '[') continue;
            m_Depth = 1;
            m_Text = QByteArray(1, c);
            continue;
        }
        if (!m_Dropping) {
            m_Text.append(c);
            if (m_Text.size() > kMaxTextSize) {
                m_Dropping = true;
                m_Text.clear();
            }
        }
        if (m_InString) {
            if (m_Escaped)
                m_Escaped = false;
            else if (c == '\\')
                m_Escaped = true;
            else if (c == '"')
                m_InString = false;
            continue;
        }
        if (c == '"') {
            m_InString = true;
        } else if (c == '{' || c == '[') {
            ++m_Depth;
        } else if ((c == '}' || c == ']') && --m_Depth == 0) {
            if (!m_Dropping) texts << m_Text;
            reset();
        }
    }
    return texts;
}

}  // namespace Utils
