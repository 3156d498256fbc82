#include "ovra/core/memory.h"

#include <cstdlib>
#include <cstring>

namespace Ovra {

void* ovra_calloc(size_t count, size_t size) { return std::calloc(count, size); }
void* ovra_malloc(size_t size) { return std::malloc(size); }
void ovra_free(void* p) { std::free(p); }
void* ovra_realloc(void* p, size_t size) { return std::realloc(p, size); }
char* ovra_strdup(const char* text) { return ::strdup(text); }

}  // namespace Ovra

char* ovra_strndup(const char* text, size_t n) {
    if (!text) return nullptr;
    const size_t length = ::strnlen(text, n);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}
