#include "platform/win/input/program_cursors.h"

#include <QPainter>
#include <QPixmap>
#include <strings.h>

namespace platform {
namespace {

constexpr int kCursorSide = 32;

// The drawing tools' cross: thin black lines edged in white, open in the
// middle so the point under it stays visible.
QCursor DrawCross() {
  QPixmap pixmap(kCursorSide, kCursorSide);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  constexpr int kMid = 15;
  constexpr int kGap = 2;
  const QLine arms[] = {{kMid, 2, kMid, kMid - kGap}, {kMid, kMid + kGap, kMid, 28},
                        {2, kMid, kMid - kGap, kMid}, {kMid + kGap, kMid, 28, kMid}};
  p.setPen(QPen(Qt::white, 3));
  for (const QLine& arm : arms) p.drawLine(arm);
  p.setPen(QPen(Qt::black, 1));
  for (const QLine& arm : arms) p.drawLine(arm);
  return QCursor(pixmap, kMid, kMid);
}

// The delete-line tool: an eraser block leaning right, its working corner
// (the hot spot) at the bottom left.
QCursor DrawRubber() {
  QPixmap pixmap(kCursorSide, kCursorSide);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QPoint body[] = {{2, 29}, {16, 15}, {26, 15}, {12, 29}};
  const QPoint sleeve[] = {{16, 15}, {26, 5}, {30, 9}, {26, 15}};
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0xF4, 0xA0, 0xB0));
  p.drawPolygon(body, 4);
  p.setBrush(QColor(0x40, 0x60, 0xC0));
  p.drawPolygon(sleeve, 4);
  return QCursor(pixmap, 2, 29);
}

struct ProgramCursorEntry {
  const char* name;
  uintptr_t handle;  // beside the system cursor ids, never one of them
  QCursor (*draw)();
};

constexpr ProgramCursorEntry kCursors[] = {
    {"IDC_CROSS", 0x7FC0, DrawCross},
    {"IDC_RUBBER", 0x7FC1, DrawRubber},
};

}  // namespace

HCURSOR LoadProgramCursor(const char* name) {
  if (!name) return nullptr;
  for (const ProgramCursorEntry& c : kCursors)
    if (strcasecmp(c.name, name) == 0) return reinterpret_cast<HCURSOR>(c.handle);
  return nullptr;
}

bool ProgramCursor(HCURSOR handle, QCursor* cursor) {
  for (const ProgramCursorEntry& c : kCursors) {
    if (reinterpret_cast<HCURSOR>(c.handle) != handle) continue;
    *cursor = c.draw();
    return true;
  }
  return false;
}

}  // namespace platform
