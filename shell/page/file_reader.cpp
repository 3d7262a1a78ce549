/*
 * Turns the bytes of a page file into a tree of cells in the current record layout. ParsePageFile
 * checks the header, then BodyReader walks the body from offset 0, following child offsets and
 * checking each against the body before reading there. Each leaf is upgraded from its version's
 * layout, its counts are clamped, and its blocks and instrument are resolved through the lookups.
 * A structural fault returns null up through the whole recursion, while bad ratios, counts and
 * texts are repaired in place.
 */
#include "shell/page/file_reader.h"

#include <cmath>
#include <cstring>
#include <set>

#include "foundation/files/gbk_text.h"
#include "shell/page/names.h"
#include "shell/page/record_upgrade.h"
#include "shell/page/records_old.h"
#include "shell/page/tree.h"

namespace {

constexpr int kFirstWithBlockNames = 7;
constexpr int kFirstCurrentLayout = 11;
// Bytes 92-219 of the record: the block ids, which chart and F10 kinds
// overlay with their navigation fields.
constexpr size_t kBlockIdsAt = 92;

bool ValidSplit(DWORD split) { return split >= kSplitLeft && split <= kSplitBottom; }
// NaN is named for clarity; 0 and 1 are excluded because they would leave one of two siblings no
// room.
bool ValidRatio(float ratio) { return !std::isnan(ratio) && ratio > 0.0f && ratio < 1.0f; }
bool SiblingSplits(int a, int b) {
  const bool across = (a == kSplitLeft && b == kSplitRight) || (a == kSplitRight && b == kSplitLeft);
  const bool down = (a == kSplitTop && b == kSplitBottom) || (a == kSplitBottom && b == kSplitTop);
  return across || down;
}

template <typename Count>
void Clamp(Count& count, int limit) {
  // The limit is cast to the count's own type, so an unsigned count is compared as unsigned.
  if (count > static_cast<Count>(limit)) count = static_cast<Count>(limit);
}

// Names terminated inside their fields and cut to whole characters.
template <int kRows, int kSize>
void Terminate(char (&names)[kRows][kSize]) {
  for (auto& name : names) (void)KeepWholeText(name);
}

// Both children's ratios inside (0, 1): a bad one becomes what its sibling
// leaves, or both a half.
void NormaliseRatios(PageFileNode& a, PageFileNode& b) {
  const bool aValid = ValidRatio(a.ratio);
  const bool bValid = ValidRatio(b.ratio);
  // Two valid ratios stay as they are, even when they do not add up to 1.
  if (aValid && bValid) return;
  if (aValid) {
    // With a at 0.3 and b NaN, b becomes 0.7.
    b.ratio = 1.0f - a.ratio;
  } else if (bValid) {
    a.ratio = 1.0f - b.ratio;
  } else {
    a.ratio = b.ratio = 0.5f;
  }
}

// Reads one body, once: visited_ and nodes_ build up over the whole recursion, so a second walk
// would find its offsets already taken. The body, layout and lookups are borrowed and must outlive
// the reader.
class BodyReader {
 public:
  BodyReader(const BYTE* body, size_t size, const PageRecordLayout& layout, const PageLookups& lookups)
      : body_(body), size_(size), layout_(layout), lookups_(lookups) {}

  // The subtree whose record is at `offset`; null when the body is damaged.
  std::unique_ptr<PageFileNode> ReadNode(DWORD offset, int depth) {
    // The top has depth 0, so depth 32 is the last accepted; the node count is tested before it
    // grows, so the 256th node still passes.
    if (depth > kMaxPageDepth || nodes_ >= kMaxPageNodes || !Fits(offset, sizeof(MVNODE_FILE))) return nullptr;
    // An offset met before means a loop or a subtree shared by two parents; either would break the
    // tree.
    if (!visited_.insert(offset).second) return nullptr;
    ++nodes_;
    MVNODE_FILE record;
    // Copied out because an offset from the file need not be aligned for the struct.
    std::memcpy(&record, body_ + offset, sizeof record);
    if (!ValidSplit(record.split)) return nullptr;
    auto node = std::make_unique<PageFileNode>();
    node->split = static_cast<int>(record.split);
    node->ratio = record.ratio;
    if (record.leaf) {
      const size_t recordsAt = size_t{offset} + sizeof(MVNODE_FILE);
      if (!Fits(recordsAt, static_cast<size_t>(layout_.viewSize + layout_.cellSize))) return nullptr;
      node->leaf = ReadLeaf(body_ + recordsAt);
      return node;
    }
    std::unique_ptr<PageFileNode> first, second;
    // Offset 0 means no child: it is where the top's own record lies, so no child can be there.
    if (record.first && !(first = ReadNode(record.first, depth + 1))) return nullptr;
    if (record.second && !(second = ReadNode(record.second, depth + 1))) return nullptr;
    if (first && second) {
      if (!SiblingSplits(first->split, second->split)) return nullptr;
      NormaliseRatios(*first, *second);
      node->first = std::move(first);
      node->second = std::move(second);
    } else if (first || second) {
      // The node takes its only child's content, keeping its own place.
      std::unique_ptr<PageFileNode> only = std::move(first ? first : second);
      // Split and ratio stay the node's own, since they place it beside its sibling. If the only
      // child is itself an inner node, its leaf is null and its two children move up.
      node->leaf = std::move(only->leaf);
      node->first = std::move(only->first);
      node->second = std::move(only->second);
    }
    return node;
  }

 private:
  // Subtracting only after `at` is known to be within the body keeps the sum from wrapping: with
  // size 100, at 90 and length 20, 20 exceeds the 10 left.
  bool Fits(size_t at, size_t length) const { return at <= size_ && length <= size_ - at; }

  std::unique_ptr<PageLeaf> ReadLeaf(const BYTE* records) {
    auto leaf = std::make_unique<PageLeaf>();
    VIEW_ATTR_12& attr = leaf->attr;
    MVCDATA_12& cell = leaf->cell;
    const int version = layout_.version;
    const int tabLimit = version < kFirstCurrentLayout ? kOldBlockTabs : kMaxBlockTabs;
    UpgradeViewAttr(records, version, attr);
    Clamp(attr.columnCount, kMaxColumns);
    Clamp(attr.blockTabCount, tabLimit);
    Clamp(attr.paneCount, kMaxPanes);
    Terminate(attr.paneIndicators);
    // Follows the clamp because the tab count says how many names to resolve. Earlier versions
    // keep the ids the upgrade gave.
    if (attr.kind == VIEW_KIND_REPORT && version >= kFirstWithBlockNames) {
      ResolveBlockNames(reinterpret_cast<const char*>(records + layout_.attrBytes),
                        static_cast<int>(attr.blockTabCount), lookups_, attr);
    }
    // A negative position marks a layout without instrument text. When the text does not resolve,
    // the record's own instrument stays and must pass the check below.
    if (layout_.instrumentTextAt >= 0) {
      STKPTR named;
      if (ResolveInstrumentText(reinterpret_cast<const char*>(records + layout_.instrumentTextAt),
                                kPageInstrumentTextSize, lookups_, named)) {
        attr.instrument = named;
      }
    }
    if (!lookups_.HasInstrument(attr.instrument)) attr.instrument = STKPTR(0, 0, 0);

    UpgradeCellData(records + layout_.viewSize, version, lookups_, cell);
    Clamp(cell.blockTabCount, tabLimit);
    Clamp(cell.columnCount, kMaxColumns);
    Clamp(cell.trendPaneCount, kMaxPanes);
    Clamp(cell.klinePaneCount, kMaxPanes);
    Terminate(cell.paneIndicators);
    Terminate(cell.overlayIndicators);
    Terminate(cell.overlayTexts);

    // For these kinds the block id bytes hold navigation fields, so they are cleared. A report's
    // cell takes the view's tabs instead, after the names are resolved, so both hold the same ids.
    if (KeepsNavigation(attr.kind)) {
      std::memset(reinterpret_cast<BYTE*>(&attr) + kBlockIdsAt, 0, sizeof attr.blockIds);
    } else if (attr.kind == VIEW_KIND_REPORT) {
      cell.blockTabCount = attr.blockTabCount;
      std::memcpy(cell.blockIds, attr.blockIds, sizeof cell.blockIds);
    }
    return leaf;
  }

  const BYTE* body_;
  size_t size_;
  const PageRecordLayout& layout_;
  const PageLookups& lookups_;
  std::set<DWORD> visited_;
  int nodes_ = 0;
};

}  // namespace

int CheckPageHeader(const BYTE* header, size_t size) {
  // Comes first so that the subtraction below cannot wrap. A file of 1000 bytes must state a body
  // length of 924.
  if (size < kPageHeaderSize) return 0;
  const int version = PageFileVersion(header);
  DWORD bodyLength;
  std::memcpy(&bodyLength, header + kPageBodyLengthAt, sizeof bodyLength);
  return version && size - kPageHeaderSize == bodyLength ? version : 0;
}

bool ParsePageFile(const BYTE* bytes, size_t size, const PageLookups& lookups, PageFileContent& content) {
  if (size > kMaxPageFileSize) return false;
  const int version = CheckPageHeader(bytes, size);
  if (!version) return false;
  BodyReader reader(bytes + kPageHeaderSize, size - kPageHeaderSize, *PageLayoutOf(version), lookups);
  std::unique_ptr<PageFileNode> top = reader.ReadNode(0, 0);
  if (!top) return false;
  // The top fills the page.
  top->split = kSplitLeft;
  top->ratio = 1.0f;
  // `content` is touched only from here on, so a refused file leaves it as it was.
  content.version = version;
  (void)CopyWholeText(content.name, reinterpret_cast<const char*>(bytes + kPageNameAt), kPageNameSize);
  content.top = std::move(top);
  return true;
}
