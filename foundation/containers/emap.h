// EMap<K,V>: a hash map from a pointer-sized key to a pointer-sized value
// (handles, pointers), with nodes taken from blocks of the program heap.
// Bucket = (key >> 4) mod hash size, so keys differing only in their low four
// bits share a bucket. A removed node is reused before any new block is taken;
// when the count drops to 0 the bucket table and every block are freed. There
// is no iteration. Not thread-safe.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/containers/guarded_heap.h"

template <typename K, typename V>
class EMap {
  static_assert(sizeof(K) <= sizeof(uintptr_t) && (std::is_pointer_v<K> || std::is_integral_v<K>),
                "EMap keys are pointer-sized handles or numbers");
  static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= sizeof(uintptr_t),
                "EMap values are pointer-sized plain values");

 public:
  static constexpr unsigned kDefaultHashSize = 17;

  explicit EMap(int nodesPerBlock) : nodesPerBlock_(nodesPerBlock > 0 ? nodesPerBlock : 1) {}
  ~EMap() { RemoveAll(); }
  EMap(const EMap&) = delete;
  EMap& operator=(const EMap&) = delete;

  int GetCount() const { return count_; }
  unsigned GetHashSize() const { return hashSize_; }
  // True while the map holds a bucket table (from the first insertion until the
  // last key is removed).
  bool HasHashTable() const { return table_ != nullptr; }

  // Sets the number of buckets, freeing any bucket table, and allocates a
  // zeroed table of `size` buckets when `allocate` is set. False, nothing
  // changed, for size 0 or a map that holds keys; false, with the size set and
  // no table, when the table cannot be had (the first insertion tries again).
  bool InitHashTable(unsigned size, bool allocate);

  // True and the value copied out when the key is present.
  bool Lookup(K key, V& value) const;
  // The value of the key, inserting it with value 0 when absent. When memory
  // for the table or a node cannot be had the map is left unchanged and the
  // reference is to a spare slot outside the map; use SetAt to learn of that.
  V& operator[](K key);
  // Sets the key's value, inserting it when absent; false when memory ran out
  // (the map is then unchanged).
  bool SetAt(K key, V value);
  // True when the key was present and is now removed.
  bool RemoveKey(K key);
  // Frees the bucket table and every node block; the hash size and block size stay.
  void RemoveAll();

 private:
  struct Node {
    Node* next;  // in the bucket's chain, or in the free list
    unsigned bucket;
    K key;
    V value;
  };
  // A block is one link word followed by nodesPerBlock_ nodes.
  struct NodeBlock {
    NodeBlock* next;
  };
  static_assert(sizeof(NodeBlock) % alignof(Node) == 0);
  static Node* NodesOf(NodeBlock* block) { return reinterpret_cast<Node*>(block + 1); }

  static uintptr_t KeyBits(K key);
  unsigned BucketOf(K key) const { return static_cast<unsigned>((KeyBits(key) >> 4) % hashSize_); }
  // The key's node or null; `bucket` is always written.
  Node* FindNode(K key, unsigned& bucket) const;
  // The key's node, inserted with value 0 when absent; null when memory ran out.
  Node* FindOrInsert(K key);
  // A zeroed node from the free list, taking a new block when the list is
  // empty; null when no block can be had. Counts the node.
  Node* NewNode();
  // Returns a node to the free list; empties the whole map at count 0.
  void FreeNode(Node* node);
  static NodeBlock* AllocNodeBlock(NodeBlock*& chain, int nodes);
  static void FreeNodeBlocks(NodeBlock* chain);

  Node** table_ = nullptr;
  unsigned hashSize_ = kDefaultHashSize;
  int count_ = 0;
  Node* freeList_ = nullptr;
  NodeBlock* blocks_ = nullptr;
  int nodesPerBlock_;
  V spare_{};
};

template <typename K, typename V>
uintptr_t EMap<K, V>::KeyBits(K key) {
  if constexpr (std::is_pointer_v<K>) {
    return reinterpret_cast<uintptr_t>(key);
  } else {
    return static_cast<uintptr_t>(key);
  }
}

template <typename K, typename V>
bool EMap<K, V>::InitHashTable(unsigned size, bool allocate) {
  if (size == 0 || count_ > 0) return false;
  MemFree(table_);
  table_ = nullptr;
  hashSize_ = size;
  if (!allocate) return true;
  table_ = static_cast<Node**>(MemAlloc(sizeof(Node*) * static_cast<SIZE_T>(size)));
  return table_ != nullptr;
}

template <typename K, typename V>
typename EMap<K, V>::Node* EMap<K, V>::FindNode(K key, unsigned& bucket) const {
  bucket = BucketOf(key);
  if (!table_) return nullptr;
  for (Node* node = table_[bucket]; node; node = node->next) {
    if (node->key == key) return node;
  }
  return nullptr;
}

template <typename K, typename V>
bool EMap<K, V>::Lookup(K key, V& value) const {
  unsigned bucket;
  const Node* node = FindNode(key, bucket);
  if (!node) return false;
  value = node->value;
  return true;
}

template <typename K, typename V>
typename EMap<K, V>::Node* EMap<K, V>::FindOrInsert(K key) {
  unsigned bucket;
  if (Node* node = FindNode(key, bucket)) return node;
  if (!table_ && !InitHashTable(hashSize_, true)) return nullptr;
  Node* node = NewNode();
  if (!node) {
    if (count_ == 0) RemoveAll();
    return nullptr;
  }
  node->bucket = bucket;
  node->key = key;
  node->next = table_[bucket];
  table_[bucket] = node;
  return node;
}

template <typename K, typename V>
V& EMap<K, V>::operator[](K key) {
  if (Node* node = FindOrInsert(key)) return node->value;
  spare_ = V{};
  return spare_;
}

template <typename K, typename V>
bool EMap<K, V>::SetAt(K key, V value) {
  Node* node = FindOrInsert(key);
  if (!node) return false;
  node->value = value;
  return true;
}

template <typename K, typename V>
bool EMap<K, V>::RemoveKey(K key) {
  if (!table_) return false;
  for (Node** link = &table_[BucketOf(key)]; *link; link = &(*link)->next) {
    Node* node = *link;
    if (node->key == key) {
      *link = node->next;
      FreeNode(node);
      return true;
    }
  }
  return false;
}

template <typename K, typename V>
void EMap<K, V>::RemoveAll() {
  MemFree(table_);
  table_ = nullptr;
  FreeNodeBlocks(blocks_);
  blocks_ = nullptr;
  freeList_ = nullptr;
  count_ = 0;
}

template <typename K, typename V>
typename EMap<K, V>::Node* EMap<K, V>::NewNode() {
  if (!freeList_) {
    NodeBlock* block = AllocNodeBlock(blocks_, nodesPerBlock_);
    if (!block) return nullptr;
    // Pushed last to first, so the block's first node is handed out first.
    Node* nodes = NodesOf(block);
    for (int i = nodesPerBlock_ - 1; i >= 0; --i) {
      nodes[i].next = freeList_;
      freeList_ = &nodes[i];
    }
  }
  Node* node = freeList_;
  freeList_ = node->next;
  ++count_;
  node->key = K{};
  node->value = V{};
  return node;
}

template <typename K, typename V>
void EMap<K, V>::FreeNode(Node* node) {
  node->next = freeList_;
  freeList_ = node;
  if (--count_ == 0) RemoveAll();
}

template <typename K, typename V>
typename EMap<K, V>::NodeBlock* EMap<K, V>::AllocNodeBlock(NodeBlock*& chain, int nodes) {
  const SIZE_T bytes = sizeof(NodeBlock) + sizeof(Node) * static_cast<SIZE_T>(nodes);
  auto* block = static_cast<NodeBlock*>(MemAlloc(bytes));
  if (!block) return nullptr;
  block->next = chain;
  chain = block;
  return block;
}

template <typename K, typename V>
void EMap<K, V>::FreeNodeBlocks(NodeBlock* chain) {
  while (chain) {
    NodeBlock* next = chain->next;
    MemFree(chain);
    chain = next;
  }
}
