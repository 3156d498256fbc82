#pragma once

namespace Utils {

// The program's layer over the macOS services. Least form; completed with
// the macOS glue. Nothing of it applies on this platform yet.
class MacHelper {
public:
    static void applyFontWorkarounds();
    static void addSslCertificatesFromKeyChainsToQSslSocket();
    static void disableUnneededMenuItems();
};

}  // namespace Utils
