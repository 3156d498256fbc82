#pragma once

#include <functional>

class QUrl;

namespace Utils {

// Hands addresses that came from outside (the server, a page, the client's
// configuration) to the desktop's web browser. Only http and https are
// opened: any other scheme could start a local program or open a file.
class Browser {
public:
    // False when the scheme is refused or the browser could not be started.
    static bool open(const QUrl& url);

    // Tests stand in for the desktop's browser; an empty function gives the
    // desktop back.
    static void setOpener(std::function<bool(const QUrl&)> opener);
};

}  // namespace Utils
