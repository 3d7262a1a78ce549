#include "foundation/containers/ebufferpool.h"

#include <cstdint>

// The header of one chunk, at the end of the chunk's header area. Blocks
// follow the header area, each of kBlockPrefixSize + block size bytes.
struct EBufferPoolBlock {
  DWORD blocks;
  DWORD freeBlocks;
  // Offset from this header to the first free block's prefix; 0 when none.
  DWORD freeList;
  EBufferPoolBlock* next;  // in the pool's free queue
};

namespace {

// Block offsets within a chunk are 32-bit, which keeps the prefix at 8 bytes
// on every host and bounds a chunk to 4 GiB.
struct BlockPrefix {
  DWORD chunkOffset;  // of this prefix from its chunk header
  DWORD nextFree;     // of the next free block's prefix, 0 when none
};
static_assert(sizeof(BlockPrefix) == EBufferPool::kBlockPrefixSize);

constexpr DWORD kHeaderAlignment = 16;
constexpr DWORD kHeaderAreaSize = (sizeof(EBufferPoolBlock) + kHeaderAlignment - 1) / kHeaderAlignment * kHeaderAlignment;
constexpr DWORD kChunkProtection = PAGE_READWRITE;

BYTE* Bytes(EBufferPoolBlock* chunk) { return reinterpret_cast<BYTE*>(chunk); }

BlockPrefix* PrefixAt(EBufferPoolBlock* chunk, DWORD offset) {
  return reinterpret_cast<BlockPrefix*>(Bytes(chunk) + offset);
}

EBufferPoolBlock* ChunkOf(BlockPrefix* prefix) {
  return reinterpret_cast<EBufferPoolBlock*>(reinterpret_cast<BYTE*>(prefix) - prefix->chunkOffset);
}

SYSTEM_INFO SystemInfo() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info;
}

}  // namespace

EBufferPool::EBufferPool(DWORD blockSize, DWORD blocksPerChunk, DWORD stripes, bool pageAligned)
    : pageSize_(pageAligned ? SystemInfo().dwPageSize : 0), blocksPerChunk_(blocksPerChunk) {
  if (pageSize_ != 0) {
    const uint64_t pages = (uint64_t{blockSize} + pageSize_ + kBlockPrefixSize - 1) / pageSize_;
    const uint64_t rounded = blockSize == 0 ? pageSize_ - kBlockPrefixSize : pages * pageSize_ - kBlockPrefixSize;
    blockSize_ = rounded > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(rounded);
  } else {
    blockSize_ = blockSize == 0 ? kDefaultBlockSize : blockSize;
  }

  DWORD wanted = stripes == 0 ? SystemInfo().dwNumberOfProcessors + 2 : stripes;
  if (wanted > kMaxStripes) wanted = kMaxStripes;
  for (DWORD i = 0; i < wanted; ++i) {
    EBufferPoolBlock* chunk = NewChunk();
    if (!chunk) break;
    stripeChunks_[i] = chunk;
    stripes_ = i + 1;
  }
}

EBufferPool::~EBufferPool() { FreeAll(); }

DWORD EBufferPool::HeaderAreaSize() const {
  return pageSize_ != 0 ? (kHeaderAreaSize + pageSize_ - 1) / pageSize_ * pageSize_ : kHeaderAreaSize;
}

EBufferPoolBlock* EBufferPool::NewChunk() {
  const DWORD headerArea = HeaderAreaSize();
  const DWORD stride = blockSize_ + kBlockPrefixSize;
  const uint64_t bytes = headerArea + uint64_t{stride} * blocksPerChunk_;
  if (blocksPerChunk_ == 0 || stride < blockSize_ || bytes > UINT32_MAX) return nullptr;

  BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, kChunkProtection));
  if (!base) return nullptr;
  auto* chunk = reinterpret_cast<EBufferPoolBlock*>(base + headerArea - kHeaderAreaSize);
  if (chunks_.Add(chunk) < 0) {
    VirtualFree(base, 0, MEM_RELEASE);
    return nullptr;
  }

  chunk->blocks = blocksPerChunk_;
  chunk->freeBlocks = blocksPerChunk_;
  chunk->freeList = 0;
  chunk->next = nullptr;
  // Pushed from the first block to the last, so the last is handed out first.
  DWORD offset = kHeaderAreaSize;
  for (DWORD i = 0; i < blocksPerChunk_; ++i, offset += stride) {
    BlockPrefix* prefix = PrefixAt(chunk, offset);
    prefix->chunkOffset = offset;
    prefix->nextFree = chunk->freeList;
    chunk->freeList = offset;
  }
  return chunk;
}

void EBufferPool::FreeChunk(EBufferPoolBlock* chunk) {
  BYTE* base = Bytes(chunk) + kHeaderAreaSize - HeaderAreaSize();
  VirtualFree(base, 0, MEM_DECOMMIT);
  VirtualFree(base, 0, MEM_RELEASE);
}

void EBufferPool::FreeAll() {
  for (int i = 0; i < chunks_.GetCount(); ++i) FreeChunk(chunks_.GetData()[i]);
  chunks_.RemoveAll();
  for (EBufferPoolBlock*& chunk : stripeChunks_) chunk = nullptr;
  queueHead_ = queueTail_ = nullptr;
  stripes_ = 0;
}

bool EBufferPool::IsServingStripe(const EBufferPoolBlock* chunk) const {
  for (DWORD i = 0; i < stripes_; ++i) {
    if (stripeChunks_[i] == chunk) return true;
  }
  return false;
}

EBufferPoolBlock* EBufferPool::NextChunk() {
  if (EBufferPoolBlock* chunk = queueHead_) {
    queueHead_ = chunk->next;
    if (!queueHead_) queueTail_ = nullptr;
    chunk->next = nullptr;
    return chunk;
  }
  return NewChunk();
}

void* EBufferPool::Alloc() {
  if (stripes_ == 0) return nullptr;
  const DWORD first = turn_++ % stripes_;
  for (DWORD tried = 0; tried < stripes_; ++tried) {
    const DWORD stripe = (first + tried) % stripes_;
    EBufferPoolBlock*& chunk = stripeChunks_[stripe];
    if (chunk->freeBlocks == 0) {
      // A stripe keeps an empty chunk only when no other could be had; try again.
      EBufferPoolBlock* other = NextChunk();
      if (!other) continue;
      chunk = other;
    }
    BlockPrefix* prefix = PrefixAt(chunk, chunk->freeList);
    chunk->freeList = prefix->nextFree;
    --chunk->freeBlocks;
    if (chunk->freeBlocks == 0) {
      if (EBufferPoolBlock* other = NextChunk()) chunk = other;
    }
    return prefix + 1;
  }
  return nullptr;
}

void EBufferPool::Free(void* block) {
  if (!block) return;
  BlockPrefix* prefix = static_cast<BlockPrefix*>(block) - 1;
  EBufferPoolBlock* chunk = ChunkOf(prefix);
  // A full chunk that serves no stripe joins the free queue again.
  if (chunk->freeBlocks == 0 && !IsServingStripe(chunk)) {
    chunk->next = nullptr;
    if (queueTail_) {
      queueTail_->next = chunk;
    } else {
      queueHead_ = chunk;
    }
    queueTail_ = chunk;
  }
  prefix->nextFree = chunk->freeList;
  chunk->freeList = static_cast<DWORD>(reinterpret_cast<BYTE*>(prefix) - Bytes(chunk));
  ++chunk->freeBlocks;
}
