// The windows' client images: their sizes, and children keeping their pixels
// in their parent's image.
#include <QWidget>

#include <cstring>
#include <vector>

#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

QRect WholeImage(const QImage& image) { return QRect(QPoint(0, 0), image.size()); }

// Whether the image is one made for a window area of `size`: an area with a
// side of no pixels has an image of none, 0 by 0 whatever the other side.
bool OfSize(const QImage& image, QSize size) { return size.isEmpty() ? image.size().isEmpty() : image.size() == size; }

// A copy of the image's pixels in rect, in an image of its own.
QImage CopyOf(const QImage& image, const QRect& rect) {
  QImage copy = NewWindowImage(rect.size());
  for (int y = 0; y < copy.height(); ++y)
    std::memcpy(const_cast<uchar*>(copy.constScanLine(y)), image.constScanLine(rect.y() + y) + rect.x() * 4,
                static_cast<size_t>(copy.width()) * 4);
  return copy;
}
QImage CopyOf(const QImage& image) { return CopyOf(image, QRect(QPoint(0, 0), image.size())); }

// Copies the pixels both images have at their top-left corners.
void CopyPixels(const QImage& from, QImage* to) {
  QRect common = WholeImage(from).intersected(WholeImage(*to));
  for (int y = 0; y < common.height(); ++y)
    std::memcpy(const_cast<uchar*>(to->constScanLine(y)), from.constScanLine(y),
                static_cast<size_t>(common.width()) * 4);
}

// White, written through the pixels' memory: an image that other images
// view is never detached.
void FillWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    std::memset(const_cast<uchar*>(image.constScanLine(y)), 0xFF, static_cast<size_t>(image.width()) * 4);
}

// The window whose own images hold w's pixels.
Window* PixelOwner(Window* w) {
  while (w && w->sharedIn) {
    Window* parent = FindWindowRecord(w->sharedIn);
    if (!parent) break;
    w = parent;
  }
  return w;
}

bool Blank(Window* w) {
  Window* owner = PixelOwner(w);
  return owner && owner->blank;
}

const uchar* PixelAt(const QImage& image, QPoint at) {
  return image.constBits() + at.y() * image.bytesPerLine() + at.x() * 4;
}

// An image over the parent's pixels at place. Built on the parent's memory
// through constBits, which never detaches: the parent's image stays the one
// owner, and its children's views are placed again whenever it changes.
QImage ViewOf(const QImage& parent, const QRect& place) {
  return QImage(const_cast<uchar*>(PixelAt(parent, place.topLeft())), place.width(), place.height(),
                parent.bytesPerLine(), QImage::Format_RGB32);
}

// Where the child would keep its pixels in the parent's image (its window
// rectangle, frame included), or an empty rectangle when it cannot.
QRect WantedPlace(const Window* parent, const Window* child) {
  const QWidget* outer = OuterWidget(child);
  if (child->destroying || outer->isHidden()) return QRect();
  QRect place(outer->pos() - ChildAreaOffset(parent), outer->size());
  if (place.isEmpty() || !WholeImage(parent->backing).contains(place)) return QRect();
  // A window whose images are not of its size yet comes in once SyncBackingImage
  // has sized them, invalidating what is new (and a frame and its client area
  // resized one after the other agree again).
  if (!OfSize(child->backing, ClientSize(child)) || (child->frame && !OfSize(child->ncImage, outer->size())))
    return QRect();
  if (child->frame && !QRect(QPoint(0, 0), outer->size()).contains(QRect(child->widget->pos(), ClientSize(child))))
    return QRect();
  return place;
}

// The window's images over the parent's at place: the frame's the whole
// place, the client area's where its widget lies in the frame.
void TakePlace(Window* c, const QImage& parent, const QRect& place) {
  if (c->frame) {
    c->ncImage = ViewOf(parent, place);
    c->backing = ViewOf(parent, QRect(place.topLeft() + c->widget->pos(), ClientSize(c)));
  } else {
    c->backing = ViewOf(parent, place);
  }
}

// All of a window's pixels: the frame's image holds the client area's too.
const QImage& AllPixels(const Window* w) { return w->frame ? w->ncImage : w->backing; }

// Gives a window blank images of its own, of the sizes its images have.
void OwnBlankImages(Window* w) {
  w->blank = true;
  if (w->frame) w->ncImage = NewWindowImage(w->ncImage.size());
  w->backing = NewWindowImage(w->backing.size());
}

// Gives a window that leaves its parent's image its pixels as images of its
// own: blank ones when they were (nothing to copy).
void OwnPixels(Window* w, bool blank) {
  if (blank) return OwnBlankImages(w);
  w->blank = false;
  if (w->frame) w->ncImage = CopyOf(w->ncImage);
  w->backing = CopyOf(w->backing);
}

// Drops the views of a window being destroyed and of its children in it.
void DropViews(Window* w) {
  w->sharedIn = nullptr;
  w->sharedPlace = QRect();
  w->backing = QImage();
  w->ncImage = QImage();
  for (HWND child : w->children)
    if (Window* c = FindWindowRecord(child); c && c->sharedIn == w->handle) DropViews(c);
}

}  // namespace

void SyncBackingImage(Window* w) {
  // The images stay put while a DC draws on them; the last ReleaseDC/EndPaint catches up.
  if (w->openDCs > 0) return;
  QSize size = ClientSize(w);
  const bool resized = (w->frame && !OfSize(w->ncImage, w->frame->size())) || !OfSize(w->backing, size);
  // A new size is new images of its own; the parent takes the window in again below.
  if (resized && w->sharedIn) LeaveParentImage(w);
  // A window whose pixels were never made gets blank images.
  const bool blank = w->blank;
  if (w->frame && !OfSize(w->ncImage, w->frame->size())) {
    w->ncImage = NewWindowImage(w->frame->size());
    if (!blank) FillWhite(w->ncImage);
    w->ncPaintNeeded = true;
  }
  // The old pixels, which the children's views still show, live until the
  // children are placed again.
  QImage old;
  if (!OfSize(w->backing, size)) {
    old = w->backing;
    w->backing = NewWindowImage(size);
    if (!blank) FillWhite(w->backing);
    QRegion fresh(0, 0, size.width(), size.height());
    if (!old.isNull()) {
      if (!blank) CopyPixels(old, &w->backing);
      UINT style = w->windowClass->style;
      bool redrawAll = ((style & CS_HREDRAW) && old.width() != size.width()) ||
                       ((style & CS_VREDRAW) && old.height() != size.height());
      if (!redrawAll) fresh -= WholeImage(old);
    }
    Invalidate(w, fresh, true);
  }
  if (!resized) return;
  ArrangeChildImages(w);
  if (Window* parent = FindWindowRecord(w->parent)) ArrangeChildImages(parent);
}

void LeaveParentImage(Window* w) {
  Window* parent = FindWindowRecord(w->sharedIn);
  if (!parent) return DropViews(w);
  QRect place = w->sharedPlace;
  if (w->destroying) {
    DropViews(w);
  } else {
    const bool blank = Blank(w);
    w->sharedIn = nullptr;
    w->sharedPlace = QRect();
    OwnPixels(w, blank);
    ArrangeChildImages(w);
  }
  if (!parent->destroying) Invalidate(parent, QRegion(place), true);
}

void ArrangeChildImages(Window* parent) {
  const bool hosts = (parent->style & WS_CLIPCHILDREN) && !parent->backing.isNull() && !parent->destroying;
  struct Move {
    Window* child;
    QRect place;  // empty: the child leaves the parent's image
    QImage pixels;
    bool blank;  // its pixels in the parent's image were never made
  };
  std::vector<Move> moves;
  QRegion taken;
  // From the bottom of the Z order up.
  for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
    Window* c = FindWindowRecord(*it);
    if (!c) continue;
    // Reparented: its pixels leave the image of the parent it had.
    if (c->sharedIn && c->sharedIn != parent->handle) LeaveParentImage(c);
    const bool inside = c->sharedIn == parent->handle;
    // A window's open DCs are placed with it: a DC reads the window's image
    // afresh at each use (CreateImageDC), so it draws where the pixels are now.
    QRect place = hosts ? WantedPlace(parent, c) : QRect();
    if (!place.isEmpty() && taken.intersects(place)) place = QRect();
    taken += place;
    if (inside && place == c->sharedPlace) {
      // In place already; a new image of the parent's holds the child's pixels.
      if (AllPixels(c).constBits() == PixelAt(parent->backing, place.topLeft())) continue;
      TakePlace(c, parent->backing, place);
      ArrangeChildImages(c);
      continue;
    }
    if (!inside && place.isEmpty()) continue;
    moves.push_back(Move{c, place, QImage(), false});
  }
  // Every moving child's pixels are taken before any lands: places may overlap.
  const bool blankParent = Blank(parent);
  for (Move& m : moves) {
    if (m.child->sharedIn != parent->handle || m.child->destroying) continue;
    m.blank = blankParent;
    if (!blankParent) m.pixels = CopyOf(AllPixels(m.child));
  }
  for (Move& m : moves) {
    Window* c = m.child;
    if (m.place.isEmpty()) {
      if (c->destroying) {
        LeaveParentImage(c);
        continue;
      }
      QRect left = c->sharedPlace;
      c->sharedIn = nullptr;
      c->sharedPlace = QRect();
      c->blank = m.blank;
      if (m.blank) {
        OwnBlankImages(c);
      } else if (c->frame) {
        c->ncImage = m.pixels;
        c->backing = CopyOf(m.pixels, QRect(c->widget->pos(), c->backing.size()));
      } else {
        c->backing = m.pixels;
      }
      ArrangeChildImages(c);
      Invalidate(parent, QRegion(left), true);
      continue;
    }
    QRect left = c->sharedIn == parent->handle ? c->sharedPlace : QRect();
    if (left.isEmpty()) {
      m.pixels = AllPixels(c);
      m.blank = c->blank;
    }
    // The client image of a framed window changes with the frame's, or else
    // lies where it was within it.
    QImage client = c->frame && left.isEmpty() ? c->backing : QImage();
    TakePlace(c, parent->backing, m.place);
    c->blank = false;
    // Pixels never made read as white where they land; made ones need the
    // parent's made first.
    if (m.blank) {
      if (!Blank(parent)) FillWhite(AllPixels(c));
    } else {
      MakePixels(parent);
      QImage all = AllPixels(c);
      CopyPixels(m.pixels, &all);
      if (!client.isNull()) CopyPixels(client, &c->backing);
    }
    c->sharedIn = parent->handle;
    c->sharedPlace = m.place;
    ArrangeChildImages(c);
    if (!left.isEmpty()) Invalidate(parent, QRegion(left) - m.place, true);
  }
}

void MakePixels(Window* w) {
  Window* owner = PixelOwner(w);
  if (!owner || !owner->blank) return;
  owner->blank = false;
  if (owner->frame) FillWhite(owner->ncImage);
  FillWhite(owner->backing);
}

QRegion OwnDrawingArea(const Window* w) {
  QRegion area(WholeImage(w->backing));
  for (HWND child : w->children)
    if (Window* c = FindWindowRecord(child); c && c->sharedIn == w->handle) area -= c->sharedPlace;
  return area;
}

}  // namespace platform
