#pragma once

class QString;

namespace Utils {

// A folder name for a user name: one-to-one (distinct names never share a
// folder) and always one safe path component (no "/" or "\", never "." or
// "..", never empty).
QString safeFolderName(const QString& userName);

}  // namespace Utils
