#pragma once

#include <QString>

namespace Corlen {
namespace Utils {

// Where the client keeps its files. Paths carry no trailing slash.
class Path {
public:
    // The per-user data folder of the program (organisation and application
    // names come from the application object).
    static QString writableDataPath();
    // The folder of the conference-room settings, below the data folder.
    static QString confRoomAppDataPath();
    // The meeting room's branding files (theme images, agreement texts).
    static QString confRoomAppBrandingDataPath();
    // Seam for tests: another branding folder; empty gives the default back.
    static void setConfRoomAppBrandingDataPath(const QString& path);
};

}  // namespace Utils
}  // namespace Corlen
