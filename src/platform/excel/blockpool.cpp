#include "platform/excel/blockpool.h"

#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace excel {

namespace {
// A chunk doubles from a few blocks up to this size: a book of a few cells holds little unused,
// one of millions takes its memory in large pieces.
constexpr std::size_t kLargestChunkBytes = std::size_t(2) << 20;
constexpr std::size_t kFirstChunkBlocks = 1024;
// The chunks from the heap a book gave back, up to this much, are kept for the next book: a
// printout after a printout takes its cells from memory already in place, neither asking the heap
// for each cell nor the system for fresh pages.
constexpr std::size_t kKeptBytes = std::size_t(8) << 20;
// Once a pool holds this much, its further chunks are mapped on their own and asked to be backed
// by large pages (where the system gives them on request): the kernel fills each in one step, not
// page by page, and it goes back to the system the moment the book goes. A small book keeps to
// the heap, whose memory the next printout reuses as it is.
constexpr std::size_t kMappedFromBytes = std::size_t(16) << 20;

class KeptChunks {
public:
    void* take(std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        const auto it = std::find_if(chunks_.begin(), chunks_.end(), [bytes](const auto& c) { return c.second == bytes; });
        if (it == chunks_.end()) return nullptr;
        void* memory = it->first;
        held_ -= bytes;
        chunks_.erase(it);
        return memory;
    }
    // False when the chunk would hold more than kKeptBytes: the caller frees it.
    bool keep(void* memory, std::size_t bytes) {
        const std::lock_guard lock(mutex_);
        if (held_ + bytes > kKeptBytes) return false;
        chunks_.emplace_back(memory, bytes);
        held_ += bytes;
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<void*, std::size_t>> chunks_;
    std::size_t held_ = 0;
};

// Never destroyed: a book may go after the program's statics are gone.
KeptChunks& keptChunks() {
    static auto* kept = new KeptChunks;
    return *kept;
}

void* mapChunk(std::size_t bytes) {
    void* chunk = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (chunk == MAP_FAILED) throw std::bad_alloc();
    madvise(chunk, bytes, MADV_HUGEPAGE);  // a hint: refused, the chunk is filled page by page
    return chunk;
}
}  // namespace

BlockPool::~BlockPool() {
    for (const Chunk& chunk : chunks_) {
        if (chunk.mapped) munmap(chunk.memory, chunk.bytes);
        else if (!keptChunks().keep(chunk.memory, chunk.bytes)) ::operator delete(chunk.memory);
    }
}

void* BlockPool::allocate(std::size_t size, std::size_t alignment) {
    if (requested_ == 0) {
        requested_ = size;
        pooled_ = alignment <= alignof(std::max_align_t);  // a chunk is aligned as the heap aligns
        const std::size_t align = std::max(alignment, alignof(FreeBlock));
        blockSize_ = (std::max(size, sizeof(FreeBlock)) + align - 1) / align * align;
    }
    if (!pooled_ || size != requested_) return ::operator new(size);
    if (free_) {
        FreeBlock* block = free_;
        free_ = block->next;
        return block;
    }
    if (next_ == end_) addChunk();
    void* block = next_;
    next_ += blockSize_;
    // Blocks go out one after another: the one a few places on is brought into the cache now, so
    // that a sheet making thousands of cells does not wait on memory for each.
    if (constexpr std::size_t kAhead = 4; std::size_t(end_ - next_) > kAhead * blockSize_) __builtin_prefetch(next_ + kAhead * blockSize_, 1);
    return block;
}

void BlockPool::deallocate(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!pooled_ || size != requested_) {
        ::operator delete(block);
        return;
    }
    free_ = new (block) FreeBlock{free_};
}

void BlockPool::addChunk() {
    const std::size_t largest = std::max<std::size_t>(1, kLargestChunkBytes / blockSize_);
    const std::size_t blocks = std::min(largest, chunks_.empty() ? kFirstChunkBlocks : chunkBlocks_ * 2);
    const bool mapped = blocks == largest && heldBytes_ >= kMappedFromBytes;
    const std::size_t bytes = std::max(blocks * blockSize_, mapped ? kLargestChunkBytes : 0);
    chunks_.reserve(chunks_.size() + 1);  // the chunk is kept before its memory is handed out
    void* memory = mapped ? mapChunk(bytes) : keptChunks().take(bytes);
    if (!memory) memory = ::operator new(bytes);
    chunks_.push_back({memory, bytes, mapped});
    heldBytes_ += bytes;
    chunkBlocks_ = blocks;
    next_ = static_cast<char*>(memory);
    end_ = next_ + blocks * blockSize_;
}

}  // namespace excel
