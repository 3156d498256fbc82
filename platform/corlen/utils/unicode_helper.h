#pragma once

#include <QString>

namespace Corlen {
namespace Utils {

// The core marks characters it cannot show with one marker character.
class UnicodeHelper {
public:
    static QChar marker() { return QChar(0xFFFC); }
    static QString replaceUnicodeMarkerWithText(QString text, const QString& replacement) {
        return text.replace(marker(), replacement);
    }
};

}  // namespace Utils
}  // namespace Corlen
