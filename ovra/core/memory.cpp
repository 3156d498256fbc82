#include "ovra/core/memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Under AddressSanitizer every block goes straight to the allocator: a block
// kept here would be handed out again past the sanitizer's quarantine, and a
// dangling pointer into it would read the new owner's data unreported.
#if defined(__SANITIZE_ADDRESS__)
#define OVRA_KEEP_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVRA_KEEP_BLOCKS 0
#endif
#endif
#ifndef OVRA_KEEP_BLOCKS
#define OVRA_KEEP_BLOCKS 1
#endif

namespace Ovra {
namespace {

constexpr bool kKeepBlocks = OVRA_KEEP_BLOCKS;

constexpr size_t kGrain = 16;
constexpr size_t kClasses = 16;  // blocks of up to 256 bytes (a SIP URI)
// Enough for the nodes of a large document; further blocks go back.
constexpr unsigned kKeptPerClass = 4096;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so it stays usable until the thread is gone.
struct Shelves {
    FreeBlock* top[kClasses];
    unsigned count[kClasses];
    bool drainArmed;
    bool closed;  // the thread is ending: nothing more is kept
};
OVRA_FAST_THREAD_LOCAL Shelves tShelves;

// Hands the kept blocks back when the thread ends.
struct Drain {
    ~Drain() {
        for (size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = tShelves.top[c]) {
                tShelves.top[c] = block->next;
                ::operator delete(block);
            }
            tShelves.count[c] = 0;
        }
        tShelves.closed = true;
    }
    void arm() {}
};
thread_local Drain tDrain;

bool cached(size_t size) { return kKeepBlocks && size > 0 && size <= kGrain * kClasses; }
size_t classOf(size_t size) { return (size - 1) / kGrain; }

}  // namespace

void* ovra_calloc(size_t count, size_t size) { return std::calloc(count, size); }
void* ovra_malloc(size_t size) { return std::malloc(size); }
void ovra_free(void* p) { std::free(p); }
void* ovra_realloc(void* p, size_t size) { return std::realloc(p, size); }
char* ovra_strdup(const char* text) { return ::strdup(text); }

void* ovra_cached_alloc(size_t size) {
    if (!cached(size)) return ::operator new(size, std::nothrow);
    const size_t c = classOf(size);
    Shelves& shelves = tShelves;
    if (FreeBlock* block = shelves.top[c]) {
        shelves.top[c] = block->next;
        --shelves.count[c];
        return block;
    }
    if (!shelves.drainArmed) {
        // Armed by the first fresh block, so that a static string released
        // at exit finds the drain already gone instead of a shelf never emptied.
        tDrain.arm();
        shelves.drainArmed = true;
    }
    return ::operator new((c + 1) * kGrain, std::nothrow);
}

void* ovra_cached_new(size_t size) {
    if (void* p = ovra_cached_alloc(size)) return p;
    throw std::bad_alloc();
}

void ovra_cached_free(void* p, size_t size) {
    if (!p) return;
    if (!cached(size)) {
        ::operator delete(p);
        return;
    }
    Shelves& shelves = tShelves;
    const size_t c = classOf(size);
    if (shelves.closed || shelves.count[c] >= kKeptPerClass) {
        ::operator delete(p);
        return;
    }
    if (!shelves.drainArmed) {
        tDrain.arm();  // the first use sets up its destructor for this thread
        shelves.drainArmed = true;
    }
    auto* block = static_cast<FreeBlock*>(p);
    block->next = shelves.top[c];
    shelves.top[c] = block;
    ++shelves.count[c];
}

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
