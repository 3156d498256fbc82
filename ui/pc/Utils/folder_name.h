#pragma once

class QString;

namespace Utils {

// A folder name for a user name: one-to-one (distinct names never share a
// folder) and always one safe path component (no "/" or "\", never "." or
// "..", never empty), never longer than a file name may be: a name that would
// be gets a shortened form with a hash of the whole name.
QString safeFolderName(const QString& userName);

}  // namespace Utils
