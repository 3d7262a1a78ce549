/*
 * Keeps one image, one QPainter on it, the current font and a list of converted texts. Drawing
 * calls work only between Begin and End, while a font may be set and texts added at other times
 * too. Texts are drawn by the index they got when added, so no conversion takes place while
 * drawing.
 */
#include "platform/testing/pictures/direct_painter.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <cstring>
#include <vector>

#include "platform/win/gdi/gdi_object.h"
#include "platform/win/gdi/gdi_paint.h"

namespace platform::testing {

namespace {

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// `painter` is declared after `image`, so it is destroyed first and never outlives the image it
// paints on.
struct DirectPainter::State {
  QImage image;
  QPainter painter;
  QFont font;
  int ascent = 0;
  std::vector<QString> texts;
};

DirectPainter::DirectPainter(int width, int height) : state_(std::make_unique<State>()) {
  state_->image = QImage(width, height, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so it is filled before use.
  state_->image.fill(Qt::white);
}

DirectPainter::~DirectPainter() {
  if (state_->painter.isActive()) state_->painter.end();
}

void DirectPainter::Begin() {
  state_->painter.begin(&state_->image);
  state_->painter.setRenderHint(QPainter::Antialiasing, false);
  // begin() resets the painter's settings, so the hint and font are applied again for each
  // picture; this is also where a font set outside Begin and End takes effect.
  state_->painter.setFont(state_->font);
}

void DirectPainter::End() { state_->painter.end(); }

void DirectPainter::Fill(const RECT& r, COLORREF color) {
  state_->painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToColor(color));
}

void DirectPainter::Line(POINT from, POINT to, COLORREF color, int width) {
  QPen pen(ToColor(color));
  // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
  pen.setWidth(width > 1 ? width : 0);
  state_->painter.setPen(pen);
  // Half a pixel moves each end from the pixel's corner to its centre: 3 becomes 3.5.
  state_->painter.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
}

void DirectPainter::SetFont(HFONT handle) {
  auto font = gdi::LookupAs<gdi::Font>(handle);
  if (!font) return;
  const gdi::Font::Face& face = font->face();
  state_->font = face.font;
  state_->ascent = face.tm.tmAscent;
  if (state_->painter.isActive()) state_->painter.setFont(state_->font);
}

int DirectPainter::AddText(const char* gbk) {
  state_->texts.push_back(gdi::FromGbk(gbk, std::strlen(gbk)));
  // Texts are only appended, so an index stays valid as long as the painter lives; the first is 0.
  return static_cast<int>(state_->texts.size()) - 1;
}

void DirectPainter::Text(int text, int x, int y, COLORREF color) {
  state_->painter.setPen(ToColor(color));
  // drawText takes the baseline, not the top: y = 10 with an ascent of 12 draws at 22.
  state_->painter.drawText(QPoint(x, y + state_->ascent), state_->texts[static_cast<size_t>(text)]);
}

void DirectPainter::TextInRect(int text, const RECT& r, COLORREF color) {
  state_->painter.setPen(ToColor(color));
  state_->painter.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                           Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                           state_->texts[static_cast<size_t>(text)]);
}

}  // namespace platform::testing
