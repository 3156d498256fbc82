#pragma once

#include <QString>

namespace Mac {

// The desktop entry that opens addresses of the scheme (given without the
// colon), as the desktop's scheme handlers name it for
// "x-scheme-handler/<scheme>"; the comparison is case-sensitive. Empty when
// none is set, when the text is not a URL scheme, or when the desktop's
// tools do not answer.
QString desktopSchemeHandler(const QString& scheme);

}  // namespace Mac
