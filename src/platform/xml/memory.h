#pragma once
// Memory for the nodes of a large document. A package of some megabytes becomes a tree several
// times its size, and touching that much fresh memory page by page costs more than the parse
// itself: while a DocumentMemory lives, the parser's allocations on this thread come from one
// reserved region that the system may back with huge pages. The region is given back when the
// last block taken from it is freed, whenever the document goes.

#include <cstddef>

namespace xml {

class DocumentMemory {
public:
    // A region for a document of textSize bytes; nothing is reserved for a small one, whose
    // allocations go to the heap as always.
    explicit DocumentMemory(std::size_t textSize);
    ~DocumentMemory();
    DocumentMemory(const DocumentMemory&) = delete;
    DocumentMemory& operator=(const DocumentMemory&) = delete;

private:
    struct Region* region_ = nullptr;
    struct Region* previous_ = nullptr;  // a load this one runs inside, on the same thread
};

}  // namespace xml
