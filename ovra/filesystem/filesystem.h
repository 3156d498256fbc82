#pragma once

namespace Ovra {

class Bytes;

// Whole-file reads and writes. Paths are UTF-8 text up to the first NUL; a
// null path names no file.
class Filesystem {
public:
    // The whole content; null when the file cannot be read (an empty file
    // reads as null too).
    static Bytes readFile(const Bytes& path);
    // Replaces the file's content, creating the file when missing; false
    // when the file cannot be opened or the data cannot be written. The last
    // argument is not used.
    static bool writeFile(const Bytes& path, const Bytes& data, int);
};

}  // namespace Ovra
