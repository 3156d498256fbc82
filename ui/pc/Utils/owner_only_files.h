#pragma once

#include <functional>

class QString;

namespace Utils {

// Files and folders that are their owner's alone, from the call that makes
// them on: a mode given at creation can only be narrowed by the umask, so no
// other local user ever gets a moment to open them.
class OwnerOnlyFiles {
public:
    // Creates a new file with mode 0600 (it must not exist yet); its open
    // descriptor, which the caller closes, or -1.
    static int createFile(const QString& path);
    // Makes the folder (and missing parents) when it is missing; the folder
    // itself with mode 0700. False when it is not a folder afterwards.
    static bool createFolder(const QString& path);
    // Takes the group's and others' rights from an existing file or folder,
    // with one log line when there were any. False when that failed.
    static bool narrow(const QString& path);

    // Test seam: sees every file createFile made, before anything else can
    // touch it (null: nobody watches).
    using CreationObserver = std::function<void(const QString& path, int descriptor)>;
    static void setCreationObserver(CreationObserver observer);
};

}  // namespace Utils
