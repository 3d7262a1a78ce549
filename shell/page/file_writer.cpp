/*
 * Serialises a cell tree into one growing byte vector. Build lays down the header with an empty
 * body length, WriteNode appends the records depth first, and the length is filled in last. Child
 * offsets are likewise patched into a parent's record once the child is written. Leaves are
 * written from copies, so clearing fields for the file leaves the caller's tree unchanged.
 */
#include "shell/page/file_writer.h"

#include <cstring>

#include "shell/page/names.h"

namespace {

constexpr size_t kFirstChildAt = offsetof(MVNODE_FILE, first);
constexpr size_t kSecondChildAt = offsetof(MVNODE_FILE, second);

class PageWriter {
 public:
  explicit PageWriter(const PageLookups& lookups) : lookups_(lookups), layout_(*PageLayoutOf(kPageVersionWritten)) {}

  std::vector<BYTE> Build(const char (&name)[kPageNameSize], const PageFileNode& top) {
    char magic[kPageMagicSize];
    PageFileMagic(kPageVersionWritten, magic);
    Append(magic, sizeof magic);
    char paddedName[kPageNameSize] = {};
    // The last byte is not copied, so the field ends in zero whatever the name holds.
    std::memcpy(paddedName, name, kPageNameSize - 1);
    Append(paddedName, sizeof paddedName);
    const DWORD placeholder = 0;
    Append(&placeholder, sizeof placeholder);
    WriteNode(top);
    const DWORD bodyLength = static_cast<DWORD>(bytes_.size() - kPageHeaderSize);
    std::memcpy(&bytes_[kPageBodyLengthAt], &bodyLength, sizeof bodyLength);
    // The buffer is moved out, so a writer builds one file only.
    return std::move(bytes_);
  }

 private:
  void Append(const void* data, size_t size) {
    const BYTE* at = static_cast<const BYTE*>(data);
    bytes_.insert(bytes_.end(), at, at + size);
  }

  // The node's record at the end of the file, then its records or its
  // children's; the body offset of the record.
  DWORD WriteNode(const PageFileNode& node) {
    const size_t at = bytes_.size();
    MVNODE_FILE record{};
    record.leaf = node.IsLeaf() ? 1 : 0;
    record.split = static_cast<DWORD>(node.split);
    record.ratio = node.ratio;
    Append(&record, sizeof record);
    if (node.IsLeaf()) {
      // A blank cell still gets full records, value-initialised, because the reader expects both
      // after every leaf node.
      WriteLeaf(node.leaf ? *node.leaf : PageLeaf{});
    } else {
      // The place is passed as an index, not a pointer: writing the child grows the vector and may
      // move its buffer. The first child follows its parent's record directly, so under the top
      // its offset is sizeof(MVNODE_FILE).
      SetChildOffset(at + kFirstChildAt, WriteNode(*node.first));
      SetChildOffset(at + kSecondChildAt, WriteNode(*node.second));
    }
    // Offsets count from the body's start, so the top, written right after the 76-byte header,
    // returns 0.
    return static_cast<DWORD>(at - kPageHeaderSize);
  }

  void SetChildOffset(size_t at, DWORD offset) { std::memcpy(&bytes_[at], &offset, sizeof offset); }

  void WriteLeaf(const PageLeaf& leaf) {
    std::vector<BYTE> view(static_cast<size_t>(layout_.viewSize), 0);
    VIEW_ATTR_12 attr = leaf.attr;
    std::memset(attr.reserved6, 0, sizeof attr.reserved6);
    attr.reserved220 = 0;
    std::memset(attr.reserved325, 0, sizeof attr.reserved325);
    std::memset(attr.reserved366, 0, sizeof attr.reserved366);
    if (KeepsNavigation(attr.kind)) attr.SetNavigationPosition(0);
    std::memcpy(view.data(), static_cast<const void*>(&attr), sizeof attr);
    if (KeepsNavigation(attr.kind)) std::memset(view.data() + kNavigationSlotAt, 0, sizeof(DWORD));
    if (attr.kind == VIEW_KIND_REPORT) {
      const DWORD tabs = attr.blockTabCount < kMaxBlockTabs ? attr.blockTabCount : kMaxBlockTabs;
      for (DWORD i = 0; i < tabs; ++i) {
        char name[kPageBlockNameSize] = {};
        // An unknown block leaves its slot zero instead of closing the gap: if tab 1 of three is
        // unknown, tab 2's name still goes to slot 2, matching its id.
        if (!lookups_.FindBlockById(attr.blockIds[i], name)) continue;
        name[kPageBlockNameSize - 1] = 0;
        std::memcpy(view.data() + layout_.attrBytes + i * kPageBlockNameSize, name, sizeof name);
      }
    }
    char text[kPageInstrumentTextSize] = {};
    // The field stays zero when the tables do not hold the instrument.
    if (lookups_.InstrumentText(attr.instrument, text)) {
      text[kPageInstrumentTextSize - 1] = 0;
      std::memcpy(view.data() + layout_.instrumentTextAt, text, sizeof text);
    }
    Append(view.data(), view.size());

    MVCDATA_12 cell = leaf.cell;
    RebuildOverlayTexts(lookups_, cell);
    std::memset(cell.reserved, 0, sizeof cell.reserved);
    Append(static_cast<const void*>(&cell), sizeof cell);
  }

  const PageLookups& lookups_;
  const PageRecordLayout& layout_;
  std::vector<BYTE> bytes_;
};

}  // namespace

std::vector<BYTE> BuildPageFile(const char (&name)[kPageNameSize], const PageFileNode& top,
                                const PageLookups& lookups) {
  return PageWriter(lookups).Build(name, top);
}
