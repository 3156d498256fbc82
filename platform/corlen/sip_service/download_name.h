#pragma once

#include <QSet>
#include <QString>

namespace Corlen {
namespace SipService {

// Where a received file goes: always directly in the download folder, under
// a name of its own. The sender's name loses any folder part, control
// characters, leading dots and reserved device names; a name that exists
// already gets " (n)" before its extension.
class DownloadName {
public:
    // The offered name made safe to stand alone in a folder; never empty.
    static QString sanitized(const QString& offered);
    // A path in folder for the offered name that names no existing file and
    // none of taken (names reserved by transfers still running).
    static QString unique(const QString& folder, const QString& offered,
                          const QSet<QString>& taken = QSet<QString>());
};

}  // namespace SipService
}  // namespace Corlen
