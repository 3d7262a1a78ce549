// EBufferPool: fixed-size blocks carved from large chunks of virtual memory,
// handed out and taken back in constant time without touching the heap.
// No lock: a pool must be used from one thread at a time.
#pragma once

#include "foundation/containers/earray.h"
#include "platform/win/winapi.h"

struct EBufferPoolBlock;

class EBufferPool {
 public:
  // blockSize: usable bytes per block; 0 means one page less the block prefix
  // with page alignment, 4,088 without. With page alignment a block and its
  // prefix are rounded up to fill whole pages. stripes: chunks that serve
  // allocations in turn, 0 meaning processors + 2, at most 2. One chunk is made
  // per stripe at once; the stripes are cut to the chunks that could be had.
  EBufferPool(DWORD blockSize, DWORD blocksPerChunk, DWORD stripes, bool pageAligned);
  virtual ~EBufferPool();
  EBufferPool(const EBufferPool&) = delete;
  EBufferPool& operator=(const EBufferPool&) = delete;

  // A block of GetBlockSize() bytes, or null when no memory can be had. Blocks
  // freed last are handed out first; a new chunk hands out its last block first.
  void* Alloc();
  // Returns a block of this pool; null is ignored.
  void Free(void* block);
  // Returns every chunk to the system. Blocks still out become invalid and the
  // pool hands out nothing more.
  void FreeAll();

  DWORD GetBlockSize() const { return blockSize_; }
  int GetStripeCount() const { return static_cast<int>(stripes_); }
  int GetChunkCount() const { return chunks_.GetCount(); }

  // Bytes before each block: where its chunk header lies and the next free block.
  static constexpr DWORD kBlockPrefixSize = 8;
  static constexpr DWORD kDefaultBlockSize = 4096 - kBlockPrefixSize;
  static constexpr DWORD kMaxStripes = 2;

 private:
  // The bytes before the first block: the chunk header, or a page holding it.
  DWORD HeaderAreaSize() const;
  EBufferPoolBlock* NewChunk();
  void FreeChunk(EBufferPoolBlock* chunk);
  bool IsServingStripe(const EBufferPoolBlock* chunk) const;
  // A chunk with free blocks for a stripe whose chunk ran dry: the head of the
  // free queue, else a new chunk; null when neither can be had.
  EBufferPoolBlock* NextChunk();

  DWORD pageSize_;
  DWORD blockSize_;
  DWORD blocksPerChunk_;
  DWORD stripes_ = 0;
  DWORD turn_ = 0;
  EBufferPoolBlock* queueHead_ = nullptr;
  EBufferPoolBlock* queueTail_ = nullptr;
  EBufferPoolBlock* stripeChunks_[kMaxStripes] = {};
  EArray<EBufferPoolBlock*> chunks_{16};
};
