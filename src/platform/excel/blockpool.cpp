#include "platform/excel/blockpool.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace excel {

namespace {
// A chunk doubles from a few blocks up to this size: a book of a few cells holds little unused,
// one of millions takes its memory in large pieces.
constexpr std::size_t kLargestChunkBytes = std::size_t(2) << 20;
constexpr std::size_t kFirstChunkBlocks = 1024;
// The first blocks come from the heap one by one, as a printout of a page or two takes them: the
// heap hands it the memory the printout before it gave back, already in place. Chunks serve a book
// that grows beyond that.
constexpr std::size_t kHeapBlocks = 32768;
// Once a pool holds this much, its further chunks are mapped on their own and asked to be backed
// by large pages (where the system gives them on request): the kernel fills each in one step, not
// page by page, and it goes back to the system the moment the book goes. A small book keeps to
// the heap, whose memory the next printout reuses as it is.
constexpr std::size_t kMappedFromBytes = std::size_t(16) << 20;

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
        else ::operator delete(chunk.memory);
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
    if (fromHeap_ < kHeapBlocks) {
        ++fromHeap_;
        return ::operator new(size);
    }
    if (free_) {
        FreeBlock* block = free_;
        free_ = block->next;
        return block;
    }
    if (next_ == end_) addChunk();
    void* block = next_;
    next_ += blockSize_;
    return block;
}

void BlockPool::deallocate(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!pooled_ || size != requested_ || !inChunk(block)) {
        ::operator delete(block);
        return;
    }
    free_ = new (block) FreeBlock{free_};
}

bool BlockPool::inChunk(const void* block) const {
    if (chunkEnds_.empty()) return false;
    const char* at = static_cast<const char*>(block);
    auto it = chunkEnds_.upper_bound(at);  // the first chunk starting after the block
    if (it == chunkEnds_.begin()) return false;
    --it;
    return at < it->second;
}

void BlockPool::addChunk() {
    const std::size_t largest = std::max<std::size_t>(1, kLargestChunkBytes / blockSize_);
    const std::size_t blocks = std::min(largest, chunks_.empty() ? kFirstChunkBlocks : chunkBlocks_ * 2);
    const bool mapped = blocks == largest && heldBytes_ >= kMappedFromBytes;
    const std::size_t bytes = std::max(blocks * blockSize_, mapped ? kLargestChunkBytes : 0);
    chunks_.reserve(chunks_.size() + 1);  // the chunk is kept before its memory is handed out
    void* memory = mapped ? mapChunk(bytes) : ::operator new(bytes);
    chunks_.push_back({memory, bytes, mapped});
    chunkEnds_.emplace(static_cast<const char*>(memory), static_cast<const char*>(memory) + bytes);
    heldBytes_ += bytes;
    chunkBlocks_ = blocks;
    next_ = static_cast<char*>(memory);
    end_ = next_ + blocks * blockSize_;
}

}  // namespace excel
