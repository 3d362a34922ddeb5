#pragma once
// The blocks of the undo history: every step and every record list of a step takes its block here, and gives it
// back here when the step goes. A block given back is kept (up to a limit) for the next block of its size class,
// so that recording a step costs no heap call and touches no memory that the process has not used before: the
// history of the next edits, or of the next document, lives where the last one lived.

#include <cstddef>
#include <cstdint>

namespace UndoBlockPool {

// A block of at least bytes (rounded up to its size class, whose size is stored in bytes); null when the heap
// refuses a new one.
void* Take(size_t& bytes);
// The size of the class that holds bytes.
size_t ClassBytes(size_t bytes);
// A block of bytes (a class size that Take answered) goes back to the pool.
void Give(void* block, size_t bytes);
// The bytes the pool keeps for reuse (of the calling thread: the history belongs to the thread that edits).
size_t KeptBytes();

} // namespace UndoBlockPool
