#pragma once
// The memory of a sheet's cells. A year's report makes millions of cells one by one: taken one
// malloc each, they cost more to make than to fill, and more again to free. A pool hands out the
// cells from a few large chunks and frees the chunks whole with the sheet.

#include <cstddef>
#include <type_traits>
#include <vector>

namespace excel {

// Blocks of the size first asked for, carved from chunks that grow as the pool fills, a block
// given back kept for the next request. Requests of any other size go to the heap as usual. Not
// shared between threads.
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    void* allocate(std::size_t size, std::size_t alignment);
    void deallocate(void* block, std::size_t size) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    void addChunk();

    std::size_t requested_ = 0;  // the size the pool serves, set by the first request
    bool pooled_ = false;        // false: the first request's alignment is beyond the heap's
    std::size_t blockSize_ = 0;  // the size rounded up to hold a free block at its alignment
    FreeBlock* free_ = nullptr;
    char* next_ = nullptr;  // the unused rest of the latest chunk
    char* end_ = nullptr;
    std::size_t chunkBlocks_ = 0;  // the blocks of the latest chunk
    struct Chunk {
        void* memory;
        std::size_t bytes;
        bool mapped;  // mapped on its own, else from the heap
    };
    std::vector<Chunk> chunks_;
    std::size_t heldBytes_ = 0;  // of all chunks
};

// A container's allocator drawing on a pool that its holder keeps for as long as the container
// lives: the allocator holds no share of the pool. The standard library may leave a copy of a
// container's allocator never destroyed (libstdc++ 12 does so for every node taken out of a map
// and put back in, as a shift of rows moves cells): a copy that owned its pool would keep the
// pool and all its chunks for good. A copy of the container draws on the same pool; a holder
// that copies one gives the copy a pool of its own.
template <typename T>
class PoolAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    explicit PoolAllocator(BlockPool& pool) noexcept : pool_(&pool) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept : pool_(other.pool_) {}  // NOLINT: rebinding

    T* allocate(std::size_t n) { return static_cast<T*>(pool_->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool_->deallocate(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const PoolAllocator<U>& other) const noexcept {
        return pool_ == other.pool_;
    }

private:
    template <typename U>
    friend class PoolAllocator;
    BlockPool* pool_;
};

}  // namespace excel
