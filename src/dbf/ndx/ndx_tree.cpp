// The B-tree of one order: node search, the way from the root to the current leaf, stepping
// through the keys, and inserting and deleting keys with node splits and merges upward.
#include <algorithm>
#include <cstring>

#include "dbf/core/commands.h"
#include "dbf/core/engine.h"
#include "dbf/core/work_area.h"
#include "dbf/ndx/ndx_index.h"
#include "dbf/ndx/ndx_internal.h"

namespace qir8::dbf {

namespace {

// Pushes block onto the path after checking that it can be a node of this file.
bool PushLevel(IndexDescriptor& d, uint32_t block) {
  if (block == 0 || block >= d.FileBlocks) d.FileBlocks = FileBlockCount(d.Fd);
  if (block == 0 || block >= d.FileBlocks) {
    SetTzError(222, "Invalid Node Number (" + std::to_string(block) + ") in DBF Area " +
                        std::to_string(CurrentArea) + ", Order " + std::to_string(d.OrderNo) + " " +
                        d.FileName + " [GetNode]");
    return false;
  }
  if (d.Path.size() >= d.FileBlocks) {
    SetTzError(222, "Index tree deeper than the file has blocks: " + d.FileName + " [GetNode]");
    return false;
  }
  NodePathLevel level;
  level.Block = block;
  if (!ReadNode(d, block, &level.Node)) return false;
  d.Path.push_back(level);
  return true;
}

bool DescendLeftmost(IndexDescriptor& d, uint32_t block) {
  if (!PushLevel(d, block)) return false;
  while (!d.Path.back().Node.IsLeaf()) {
    d.Path.back().Entry = 0;
    if (!PushLevel(d, d.Path.back().Node.Child(0, d.EntryLength()))) return false;
  }
  d.Path.back().Entry = 0;
  return true;
}

bool DescendRightmost(IndexDescriptor& d, uint32_t block) {
  if (!PushLevel(d, block)) return false;
  while (!d.Path.back().Node.IsLeaf()) {
    NodePathLevel& l = d.Path.back();
    l.Entry = l.Node.Count();
    if (!PushLevel(d, l.Node.Child(l.Entry, d.EntryLength()))) return false;
  }
  int count = d.Path.back().Node.Count();
  d.Path.back().Entry = count > 0 ? count - 1 : 0;
  return true;
}

// Moves level i of the path by step entries and descends the new child as descend goes; on a
// failure the path is as before.
bool MoveAndDescend(IndexDescriptor& d, int i, int step, bool (*descend)(IndexDescriptor&, uint32_t)) {
  std::vector<NodePathLevel> saved(d.Path.begin() + i + 1, d.Path.end());
  d.Path.resize(i + 1);
  d.Path[i].Entry += step;
  if (!descend(d, d.Path[i].Node.Child(d.Path[i].Entry, d.EntryLength()))) {
    d.Path[i].Entry -= step;
    d.Path.resize(i + 1);
    d.Path.insert(d.Path.end(), saved.begin(), saved.end());
    return false;
  }
  return true;
}

// Next entry in key order; false at the end (position unchanged).
bool AdvanceRaw(IndexDescriptor& d) {
  if (d.Path.empty()) return false;
  NodePathLevel& leaf = d.Path.back();
  if (leaf.Entry + 1 < leaf.Node.Count()) {
    ++leaf.Entry;
    return true;
  }
  for (int i = static_cast<int>(d.Path.size()) - 2; i >= 0; --i) {
    if (d.Path[i].Entry < d.Path[i].Node.Count()) {
      return MoveAndDescend(d, i, 1, DescendLeftmost);
    }
  }
  return false;
}

bool RetreatRaw(IndexDescriptor& d) {
  if (d.Path.empty()) return false;
  NodePathLevel& leaf = d.Path.back();
  if (leaf.Entry >= leaf.Node.Count() && leaf.Node.Count() > 0) {
    leaf.Entry = leaf.Node.Count() - 1;
    return true;
  }
  if (leaf.Entry > 0) {
    --leaf.Entry;
    return true;
  }
  for (int i = static_cast<int>(d.Path.size()) - 2; i >= 0; --i) {
    if (d.Path[i].Entry > 0) {
      return MoveAndDescend(d, i, -1, DescendRightmost);
    }
  }
  return false;
}

void CopyPositionKey(IndexDescriptor& d) {
  const uint8_t* k = PositionKey(d);
  if (k) std::memcpy(d.KeyBuf.data(), k, static_cast<std::size_t>(d.KeyLength()));
}

// Inserts (child, rec, key) at position pos of a node with count entries, moving the entries
// behind it (and an interior node's trailing child) one place up.
void InsertEntry(IndexNode& node, int entryLength, int pos, uint32_t child, uint32_t rec, const uint8_t* key,
                 int keyLength, bool interior) {
  int count = node.Count();
  uint8_t* from = node.Entry(pos, entryLength);
  uint8_t* end = node.Entry(count, entryLength) + (interior ? 4 : 0);
  uint8_t* limit = node.Bytes.data() + kIndexBlockSize;
  std::size_t n = static_cast<std::size_t>(end - from);
  if (from + entryLength + n > limit) n = static_cast<std::size_t>(limit - from - entryLength);
  std::memmove(from + entryLength, from, n);
  node.SetChild(pos, entryLength, child);
  node.SetRecNo(pos, entryLength, rec);
  std::memcpy(node.Key(pos, entryLength), key, static_cast<std::size_t>(keyLength));
  node.SetCount(static_cast<uint16_t>(count + 1));
}

// Removes entry pos (moving the rest, and an interior node's trailing child, down).
void RemoveEntry(IndexNode& node, int entryLength, int pos, bool interior) {
  int count = node.Count();
  uint8_t* at = node.Entry(pos, entryLength);
  uint8_t* end = node.Entry(count, entryLength) + (interior ? 4 : 0);
  uint8_t* limit = node.Bytes.data() + kIndexBlockSize;
  if (end > limit) end = limit;
  if (at + entryLength < end)
    std::memmove(at, at + entryLength, static_cast<std::size_t>(end - at - entryLength));
  node.SetCount(static_cast<uint16_t>(count - 1));
}

// Entry of an interior node whose child is block, searching from the first key not less than
// key; -1 when absent.
int FindChildEntry(const IndexDescriptor& d, const IndexNode& node, const uint8_t* key, uint32_t block) {
  int count = node.Count();
  int start = 0;
  if (key) {
    int pos = SearchNode(d, node, key);
    start = pos == -2 ? count : (pos < 0 ? 0 : pos);
  }
  for (int j = start; j <= count; ++j) {
    if (node.Child(j, d.EntryLength()) == block) return j;
  }
  for (int j = 0; j < start && j <= count; ++j) {
    if (node.Child(j, d.EntryLength()) == block) return j;
  }
  return -1;
}

// The separator pair after a split below: entry of old gets key2, (new, key1) goes behind it.
bool PlaceSeparator(IndexDescriptor& d, IndexNode& node, uint32_t oldBlock, uint32_t newBlock,
                    const uint8_t* key1, const uint8_t* key2) {
  const int e = d.EntryLength();
  int j = FindChildEntry(d, node, key1, oldBlock);
  if (j < 0) {
    SetTzError(222, "Parent node does not point to its child " + std::to_string(oldBlock) + ": " +
                        d.FileName + " [AppendIndex]");
    return false;
  }
  int count = node.Count();
  if (j == count) {
    // The old node was the trailing child: it becomes keyed, the new node trails.
    std::memcpy(node.Key(j, e), key2, static_cast<std::size_t>(d.KeyLength()));
    node.SetRecNo(j, e, 0);
    node.SetChild(j + 1, e, newBlock);
    node.SetCount(static_cast<uint16_t>(count + 1));
    return true;
  }
  std::memcpy(node.Key(j, e), key2, static_cast<std::size_t>(d.KeyLength()));
  InsertEntry(node, e, j + 1, newBlock, 0, key1, d.KeyLength(), true);
  return true;
}

// Sets the found flag, keeps the key of the position and gives its record.
int32_t TakePosition(IndexDescriptor& d, bool found) {
  FoundFlag = found;
  CopyPositionKey(d);
  return PositionRecNo(d);
}

// Before a step: without an area the step gives 0; in an empty table the order stands at both
// ends and the step gives the record past the end. True when the step ends there (result in *r).
bool StepEndsAtOnce(IndexDescriptor& d, int32_t* r) {
  FoundFlag = 0;
  WorkArea* a = Current();
  if (a == nullptr) {
    *r = 0;
    return true;
  }
  if (a->NumRecords == 0) {
    d.AtBegin = d.AtEnd = true;
    *r = a->NumRecords + 1;
    return true;
  }
  return false;
}

// Positions on the first or last key (as descend goes); an empty tree leaves the order at both
// ends and gives the record number past the table's end.
int32_t GoEdgeKey(IndexDescriptor& d, bool (*descend)(IndexDescriptor&, uint32_t)) {
  WorkArea* a = Current();
  int32_t past = a ? a->NumRecords + 1 : 1;
  ResetPosition(d);
  d.FileBlocks = FileBlockCount(d.Fd);
  if (!PushLevel(d, d.Anchor.Root)) return 0;
  d.OnNull = false;
  if (d.Path.back().Node.Count() == 0 && d.Path.back().Node.IsLeaf()) {
    d.AtBegin = d.AtEnd = true;
    return past;
  }
  d.Path.clear();
  if (!descend(d, d.Anchor.Root)) return 0;
  d.AtBegin = d.AtEnd = false;
  return TakePosition(d, true);
}

bool AllocateBlock(IndexDescriptor& d, uint32_t* block) {
  if (d.Anchor.NextFree < 1 || d.Anchor.NextFree >= 0x7FFFFFFF) return false;
  *block = d.Anchor.NextFree++;
  d.AnchorChanged = true;
  return true;
}

}  // namespace

int SearchNode(const IndexDescriptor& d, const IndexNode& node, const uint8_t* key) {
  const int n = node.Count();
  const int e = d.EntryLength();
  if (n <= 0) return -1;
  int c = d.Compare(key, node.Key(0, e));
  if (c <= 0) return c < 0 ? -1 : 0;
  if (d.Compare(key, node.Key(n - 1, e)) > 0) return -2;
  // First entry not less than the key.
  int lo = 0, hi = n - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (d.Compare(node.Key(mid, e), key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void ResetPosition(IndexDescriptor& d) {
  d.Path.clear();
  d.OnNull = true;
}

int32_t PositionRecNo(const IndexDescriptor& d) {
  if (d.OnNull || d.Path.empty()) return -1;
  const NodePathLevel& leaf = d.Path.back();
  if (leaf.Entry >= leaf.Node.Count()) return 0;
  return static_cast<int32_t>(leaf.Node.RecNo(leaf.Entry, d.EntryLength()));
}

const uint8_t* PositionKey(const IndexDescriptor& d) {
  if (d.OnNull || d.Path.empty()) return nullptr;
  const NodePathLevel& leaf = d.Path.back();
  if (leaf.Entry >= leaf.Node.Count()) return nullptr;
  return leaf.Node.Key(leaf.Entry, d.EntryLength());
}

bool SeekKey(IndexDescriptor& d, const uint8_t* key, bool insertMode) {
  TzLastError = 0;
  WorkArea* a = Current();
  if (a == nullptr) return false;
  if (a->NumRecords == 0 && !insertMode) {
    GoFirstKey(d);
    FoundFlag = 0;
    return true;
  }
  d.AtBegin = d.AtEnd = false;
  ResetPosition(d);
  d.FileBlocks = FileBlockCount(d.Fd);
  if (!PushLevel(d, d.Anchor.Root)) return false;
  d.OnNull = false;
  int pos = 0;
  for (;;) {
    NodePathLevel& l = d.Path.back();
    pos = SearchNode(d, l.Node, key);
    if (l.Node.IsLeaf()) break;
    int count = l.Node.Count();
    l.Entry = pos == -2 ? count : (pos == -1 ? 0 : pos);
    if (!PushLevel(d, l.Node.Child(l.Entry, d.EntryLength()))) return false;
  }
  NodePathLevel& leaf = d.Path.back();
  if (pos == -1) {
    leaf.Entry = 0;
    FoundFlag = 0;
    return true;
  }
  if (pos == -2) {
    int count = leaf.Node.Count();
    if (insertMode) {
      leaf.Entry = count;
      FoundFlag = 0;
      return true;
    }
    leaf.Entry = count > 0 ? count - 1 : 0;
    if (!AdvanceRaw(d)) {
      if (TzLastError) return false;
      d.Path.back().Entry = d.Path.back().Node.Count();
      d.AtEnd = true;
      FoundFlag = 0;
      return true;
    }
  } else {
    leaf.Entry = pos;
  }
  const uint8_t* k = PositionKey(d);
  FoundFlag = k != nullptr && std::memcmp(k, key, static_cast<std::size_t>(d.KeyLength())) == 0;
  return true;
}

int32_t GoFirstKey(IndexDescriptor& d) { return GoEdgeKey(d, DescendLeftmost); }

int32_t GoLastKey(IndexDescriptor& d) { return GoEdgeKey(d, DescendRightmost); }

int32_t StepNext(IndexDescriptor& d) {
  int32_t early = 0;
  if (StepEndsAtOnce(d, &early)) return early;
  d.AtBegin = false;
  if (d.AtEnd) {
    int32_t last = GoLastKey(d);
    ResetPosition(d);
    d.AtEnd = true;
    FoundFlag = 0;
    return last;
  }
  if (d.OnNull || d.Path.empty()) return GoFirstKey(d);
  int32_t r = PositionRecNo(d);
  if (!AdvanceRaw(d)) {
    if (TzLastError) return 0;
    if (r <= 0) {
      d.AtEnd = true;
      return PositionRecNo(d);
    }
    int32_t last = GoLastKey(d);
    FoundFlag = 1;
    if (r == last) d.AtEnd = true;
    return last;
  }
  return TakePosition(d, !d.AtEnd);
}

int32_t StepPrior(IndexDescriptor& d) {
  int32_t early = 0;
  if (StepEndsAtOnce(d, &early)) return early;
  d.AtEnd = false;
  if (d.OnNull || d.Path.empty()) return GoLastKey(d);
  if (d.AtBegin) return PositionRecNo(d);
  int32_t r = PositionRecNo(d);
  if (!RetreatRaw(d)) {
    if (TzLastError) return 0;
    int32_t first = GoFirstKey(d);
    if (r == first) d.AtBegin = true;
    return first;
  }
  return TakePosition(d, !d.AtBegin);
}

bool WithinStepLimit(IndexDescriptor& d, uint64_t* steps) {
  const uint64_t limit = std::max<uint64_t>(d.FileBlocks, 1) * static_cast<uint64_t>(std::max<int>(d.Anchor.MaxKeys, 1));
  if (++*steps <= limit) return true;
  SetTzError(222, "Index tree reaches a node twice: " + d.FileName + " [GetNode]");
  return false;
}

bool LargestKeyUnder(IndexDescriptor& d, uint32_t block, uint8_t* key) {
  IndexNode node;
  uint64_t steps = 0;
  d.FileBlocks = std::max(d.FileBlocks, FileBlockCount(d.Fd));
  for (;;) {
    if (block == 0 || block >= d.FileBlocks || ++steps > d.FileBlocks) {
      SetTzError(222, "Invalid Node Number (" + std::to_string(block) + ") " + d.FileName + " [GetNode]");
      return false;
    }
    if (!ReadNode(d, block, &node)) return false;
    if (node.IsLeaf()) break;
    block = node.Child(node.Count(), d.EntryLength());
  }
  int count = node.Count();
  if (count == 0) return false;
  std::memcpy(key, node.Key(count - 1, d.EntryLength()), static_cast<std::size_t>(d.KeyLength()));
  return true;
}

int AppendIndex(const uint8_t* keyIn, uint8_t slot) {
  IndexDescriptor* dp = OrderInSlot(CurrentArea, slot);
  WorkArea* a = Current();
  if (dp == nullptr || a == nullptr) return -1;
  IndexDescriptor& d = *dp;
  const int e = d.EntryLength();
  const int kl = d.KeyLength();
  std::vector<uint8_t> key(keyIn, keyIn + kl);
  const int32_t r = a->CurRecNo;
  if (!SeekKey(d, key.data(), true)) return -1;
  if (FoundFlag && d.Anchor.Unique) return 0;

  int level = static_cast<int>(d.Path.size()) - 1;
  int pos = d.Path[level].Entry;
  bool leaf = true;
  uint32_t oldBlock = 0, newBlock = 0;
  std::vector<uint8_t> key1(kl), key2(kl);
  for (;;) {
    NodePathLevel& l = d.Path[level];
    IndexNode& node = l.Node;
    const int count = node.Count();
    if (count < d.Anchor.MaxKeys) {
      if (leaf) {
        InsertEntry(node, e, pos, 0, static_cast<uint32_t>(r), key.data(), kl, false);
      } else if (!PlaceSeparator(d, node, oldBlock, newBlock, key1.data(), key2.data())) {
        return -1;
      }
      if (!WriteNode(d, l.Block, node)) return -1;
      break;
    }
    // Split: the new node takes the upper count div 2 entries.
    uint32_t block = 0;
    if (!AllocateBlock(d, &block)) return -1;
    IndexNode fresh;
    const int upper = count / 2;
    const int lower = count - upper;
    std::memcpy(fresh.Entry(0, e), node.Entry(lower, e), static_cast<std::size_t>(upper * e));
    if (!leaf) fresh.SetChild(upper, e, node.Child(count, e));
    fresh.SetCount(static_cast<uint16_t>(upper));
    node.SetCount(static_cast<uint16_t>(leaf ? lower : lower - 1));
    if (leaf) {
      const uint8_t* newLast = fresh.Key(upper - 1, e);
      if (d.Compare(key.data(), newLast) > 0) {
        InsertEntry(fresh, e, upper, 0, static_cast<uint32_t>(r), key.data(), kl, false);
      } else if (d.Compare(key.data(), node.Key(lower - 1, e)) <= 0) {
        int p = SearchNode(d, node, key.data());
        InsertEntry(node, e, p < 0 ? (p == -1 ? 0 : lower) : p, 0, static_cast<uint32_t>(r), key.data(), kl,
                    false);
      } else {
        int p = SearchNode(d, fresh, key.data());
        InsertEntry(fresh, e, p < 0 ? (p == -1 ? 0 : upper) : p, 0, static_cast<uint32_t>(r), key.data(), kl,
                    false);
      }
    } else {
      bool inOld = FindChildEntry(d, node, nullptr, oldBlock) >= 0;
      if (!PlaceSeparator(d, inOld ? node : fresh, oldBlock, newBlock, key1.data(), key2.data())) return -1;
    }
    if (!WriteNode(d, l.Block, node) || !WriteNode(d, block, fresh)) return -1;
    if (leaf) {
      std::memcpy(key1.data(), fresh.Key(fresh.Count() - 1, e), static_cast<std::size_t>(kl));
      std::memcpy(key2.data(), node.Key(node.Count() - 1, e), static_cast<std::size_t>(kl));
    } else {
      if (!LargestKeyUnder(d, fresh.Child(fresh.Count(), e), key1.data()) ||
          !LargestKeyUnder(d, node.Child(node.Count(), e), key2.data())) {
        return -1;
      }
    }
    oldBlock = l.Block;
    newBlock = block;
    leaf = false;
    if (level == 0) {
      // The root was split: a new root over the two halves.
      uint32_t rootBlock = 0;
      if (!AllocateBlock(d, &rootBlock)) return -1;
      IndexNode root;
      std::vector<uint8_t> largest(kl);
      if (!LargestKeyUnder(d, oldBlock, largest.data())) return -1;
      root.SetChild(0, e, oldBlock);
      std::memcpy(root.Key(0, e), largest.data(), static_cast<std::size_t>(kl));
      root.SetChild(1, e, newBlock);
      root.SetCount(1);
      d.Anchor.Root = rootBlock;
      if (!WriteNode(d, rootBlock, root)) return -1;
      break;
    }
    --level;
    d.Path.resize(level + 1);
  }
  d.AnchorChanged = true;
  if (!WriteAnchorNode(d)) return -1;
  ResetPosition(d);
  if (slot == 1) {
    // Stand on the inserted entry.
    uint64_t steps = 0;
    if (SeekKey(d, key.data(), false)) {
      while (PositionRecNo(d) != r && !d.AtEnd && WithinStepLimit(d, &steps) && AdvanceRaw(d)) {
        const uint8_t* k = PositionKey(d);
        if (k == nullptr || std::memcmp(k, key.data(), static_cast<std::size_t>(kl)) != 0) break;
      }
      CopyPositionKey(d);
    }
  }
  return 0;
}

int32_t DeleteTarget = 0;

int DeleteKey(const uint8_t* keyIn, uint8_t slot) {
  IndexDescriptor* dp = OrderInSlot(CurrentArea, slot);
  if (dp == nullptr) return -1;
  IndexDescriptor& d = *dp;
  const int e = d.EntryLength();
  const int kl = d.KeyLength();
  std::vector<uint8_t> key(keyIn, keyIn + kl);
  if (!SeekKey(d, key.data(), false) || !FoundFlag) return -1;
  uint64_t steps = 0;
  while (PositionRecNo(d) != DeleteTarget) {
    if (!WithinStepLimit(d, &steps)) return -1;
    if (!AdvanceRaw(d)) break;
    const uint8_t* k = PositionKey(d);
    if (k == nullptr || std::memcmp(k, key.data(), static_cast<std::size_t>(kl)) != 0) break;
  }
  if (PositionRecNo(d) != DeleteTarget) return d.Anchor.Unique ? 0 : -1;

  int level = static_cast<int>(d.Path.size()) - 1;
  NodePathLevel& leafLevel = d.Path[level];
  IndexNode& leaf = leafLevel.Node;
  const int idx = leafLevel.Entry;
  const int count = leaf.Count();
  enum Task { kDone, kRemoveChild, kReplaceKey } task = kDone;
  std::vector<uint8_t> taskKey(kl);
  uint32_t child = leafLevel.Block;
  if (count == 1) {
    std::memcpy(taskKey.data(), leaf.Key(0, e), static_cast<std::size_t>(kl));
    leaf.Bytes.fill(0);
    if (!WriteNode(d, leafLevel.Block, leaf)) return -1;
    if (level == 0) {
      d.Anchor.Root = 1;
      d.Anchor.NextFree = 2;
      d.AnchorChanged = true;
    } else {
      task = kRemoveChild;
    }
  } else {
    RemoveEntry(leaf, e, idx, false);
    if (!WriteNode(d, leafLevel.Block, leaf)) return -1;
    if (idx == count - 1 && level > 0) {
      std::memcpy(taskKey.data(), leaf.Key(count - 2, e), static_cast<std::size_t>(kl));
      task = kReplaceKey;
    }
  }
  while (task != kDone) {
    --level;
    NodePathLevel& l = d.Path[level];
    IndexNode& node = l.Node;
    const int c = node.Count();
    if (task == kReplaceKey) {
      int j = FindChildEntry(d, node, nullptr, child);
      if (j < 0) break;
      if (j < c) {
        std::memcpy(node.Key(j, e), taskKey.data(), static_cast<std::size_t>(kl));
        if (!WriteNode(d, l.Block, node)) return -1;
        task = kDone;
      } else if (level == 0) {
        task = kDone;
      } else {
        child = l.Block;
      }
      continue;
    }
    // Remove the child that became empty.
    int j = FindChildEntry(d, node, taskKey.data(), child);
    if (j < 0) {
      SetTzError(222, "Parent node does not point to its child " + std::to_string(child) + ": " + d.FileName +
                          " [DeleteKey]");
      return -1;
    }
    const bool keyed = j < c;
    if (keyed)
      RemoveEntry(node, e, j, true);
    else
      node.SetCount(static_cast<uint16_t>(c - 1));
    const int now = node.Count();
    if (now == 0 && level == 0) {
      d.Anchor.Root = node.Child(0, e);
      d.AnchorChanged = true;
      task = kDone;
    } else if (now == 0) {
      if (!WriteNode(d, l.Block, node)) return -1;
      const uint32_t remaining = node.Child(0, e);
      NodePathLevel& p = d.Path[level - 1];
      int jp = FindChildEntry(d, p.Node, nullptr, l.Block);
      if (jp < 0) break;
      p.Node.SetChild(jp, e, remaining);
      std::vector<uint8_t> largest(kl);
      bool haveLargest = LargestKeyUnder(d, remaining, largest.data());
      if (jp < p.Node.Count() && haveLargest) {
        std::memcpy(p.Node.Key(jp, e), largest.data(), static_cast<std::size_t>(kl));
      }
      if (!WriteNode(d, p.Block, p.Node)) return -1;
      if (jp < p.Node.Count() || level - 1 == 0 || !haveLargest) {
        task = kDone;
      } else {
        taskKey = largest;
        child = p.Block;
        task = kReplaceKey;
        --level;  // continue above the parent
      }
    } else if (keyed || level == 0) {
      if (!WriteNode(d, l.Block, node)) return -1;
      task = kDone;
    } else {
      if (!WriteNode(d, l.Block, node)) return -1;
      child = l.Block;
      task = kReplaceKey;
    }
  }
  if (d.AnchorChanged && !WriteAnchorNode(d)) return -1;
  ResetPosition(d);
  return 0;
}

}  // namespace qir8::dbf
