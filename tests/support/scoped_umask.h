#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace TestSupport {

// The process's umask set for the scope, the earlier one back after it.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_Previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_Previous); }

    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_Previous;
};

// The permission bits of a path (0 when it cannot be read).
inline mode_t modeOf(const char* path) {
    struct stat status;
    return ::stat(path, &status) == 0 ? (status.st_mode & 07777) : 0;
}

}  // namespace TestSupport
