#include "platform/xml/memory.h"

#include <pugixml.hpp>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

// Under AddressSanitizer every block stays on the heap, where overruns are caught.
#if defined(__SANITIZE_ADDRESS__)
#define TRAP_XML_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAP_XML_HEAP_ONLY 1
#endif
#endif

namespace xml {

struct Region {
    char* mapping = nullptr;  // as the system gave it
    std::size_t mappingSize = 0;
    char* base = nullptr;  // aligned to a huge page
    std::size_t size = 0;
    std::size_t used = 0;
    std::size_t blocks = 0;  // taken and not yet freed
    bool owned = true;       // its DocumentMemory still lives
};

namespace {

#ifndef TRAP_XML_HEAP_ONLY
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a document is small enough for the heap.
constexpr std::size_t kLargeText = std::size_t(1) << 20;
// Room reserved per byte of text: the tree of a package of short elements takes about five.
// Only the pages touched are ever backed; a tree that outgrows the room goes on in the heap.
constexpr std::size_t kRoomPerTextByte = 8;
#endif
constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::mutex regionsMutex;
std::vector<Region*> regions;              // every region with an owner or with blocks taken
std::atomic<std::size_t> regionCount{0};   // lets a free skip the lock while there is none
thread_local Region* current = nullptr;    // where this thread's parser allocates

void unmap(Region* r) {
    munmap(r->mapping, r->mappingSize);
    delete r;
}

// Called with the lock held.
void forget(Region* r) {
    regions.erase(std::find(regions.begin(), regions.end(), r));
    regionCount.fetch_sub(1, std::memory_order_release);
    unmap(r);
}

void* allocate(std::size_t size) {
    if (Region* r = current) {
        const std::size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
        std::lock_guard lock(regionsMutex);
        if (r->size - r->used >= rounded) {
            void* block = r->base + r->used;
            r->used += rounded;
            ++r->blocks;
            return block;
        }
    }
    return std::malloc(size);
}

void deallocate(void* block) {
    if (block && regionCount.load(std::memory_order_acquire) > 0) {
        std::lock_guard lock(regionsMutex);
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        for (Region* r : regions) {
            const auto base = reinterpret_cast<std::uintptr_t>(r->base);
            if (address < base || address >= base + r->size) continue;
            if (--r->blocks == 0 && !r->owned) forget(r);
            return;
        }
    }
    std::free(block);
}

// Installed before main, so that every block pugixml frees passes through deallocate. Until a
// region exists both simply use the heap, as pugixml's own functions do.
const bool installed = [] {
    pugi::set_memory_management_functions(allocate, deallocate);
    return true;
}();

Region* reserve(std::size_t textSize) {
#ifdef TRAP_XML_HEAP_ONLY
    return nullptr;
#else
    if (textSize < kLargeText) return nullptr;
    const std::size_t room = (textSize * kRoomPerTextByte + kHugePage - 1) & ~(kHugePage - 1);
    const std::size_t mappingSize = room + kHugePage;  // for the alignment
    void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    auto* r = new Region;
    r->mapping = static_cast<char*>(mapping);
    r->mappingSize = mappingSize;
    const auto aligned = (reinterpret_cast<std::uintptr_t>(mapping) + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
    r->base = reinterpret_cast<char*>(aligned);
    r->size = room;
    // Where the system has no huge pages the region works with ordinary ones.
    madvise(r->base, r->size, MADV_HUGEPAGE);
    std::lock_guard lock(regionsMutex);
    regions.push_back(r);
    regionCount.fetch_add(1, std::memory_order_release);
    return r;
#endif
}

}  // namespace

DocumentMemory::DocumentMemory(std::size_t textSize) : region_(reserve(textSize)) {
    (void)installed;
    if (region_) {
        previous_ = current;
        current = region_;
    }
}

DocumentMemory::~DocumentMemory() {
    if (!region_) return;
    current = previous_;
    std::lock_guard lock(regionsMutex);
    region_->owned = false;
    if (region_->blocks == 0) forget(region_);
}

}  // namespace xml
