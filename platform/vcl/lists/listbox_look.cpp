// TListBox: owner drawing, columns and scrolling.
#include <QListWidget>
#include <QScrollBar>

#include "platform/vcl/graphics/canvas_font.h"
#include "platform/vcl/lists/list_item_painter.h"
#include "platform/vcl/lists/listbox.h"
#include "platform/vcl/core/qt_bridge.h"

namespace {

constexpr int kTextIndent = 2;
// Lines a wheel notch scrolls.
constexpr int kWheelLines = 3;
constexpr TColor clHighlightText = kSystemColorFlag | COLOR_HIGHLIGHTTEXT;

QListWidget* List(QWidget* w) { return static_cast<QListWidget*>(w); }

// The viewport's own size follows only when Qt lays the widget out; the
// frame gives it at once.
QSize ViewArea(QListWidget* list) { return list->contentsRect().size(); }

}  // namespace

TListBox::~TListBox() = default;

void TListBox::SetItemHeight(int height) {
  // Keeps the height that sizeHint reports for owner-drawn items from being zero or negative.
  itemHeight_ = std::max(height, 1);
  ApplyLayout();
}

void TListBox::SetStyle(TListBoxStyle style) {
  style_ = style;
  ApplyLayout();
}

void TListBox::SetColumns(int columns) {
  columns_ = std::max(columns, 0);
  ApplyLayout();
}

void TListBox::ClientResized() {
  TWidgetControl::ClientResized();
  // Column widths come from the list's width, so only a list with columns needs a new layout on
  // resizing.
  if (columns_ > 0) ApplyLayout();
}

TRect TListBox::ItemRect(int index) const {
  QWidget* w = Widget();
  QListWidgetItem* item = w ? List(w)->item(index) : nullptr;
  if (!item) return TRect{};
  // visualItemRect counts from the viewport, so its position is added to get client coordinates.
  // The +1 turns QRect's last pixel into an exclusive edge.
  QRect r = List(w)->visualItemRect(item).translated(List(w)->viewport()->pos());
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

int TListBox::ItemsPerColumn() const {
  QWidget* w = Widget();
  int height = w ? ViewArea(List(w)).height() : ClientHeight();
  // Counts whole items only: 100 pixels at 16 each give 6. The result is at least 1, so a sideways
  // scroll by a line always has a step.
  return std::max(height / std::max(ItemHeight(), 1), 1);
}

// Brings the widget in line with style_, itemHeight_ and columns_. It may run after any change,
// since the delegate is replaced only when its kind is wrong and the scroll bars are hooked once.
// Without a widget it does nothing, as WidgetCreated calls it later.
void TListBox::ApplyLayout() {
  QWidget* w = Widget();
  if (!w) return;
  QListWidget* list = List(w);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  bool ownerDraw = style_ == lbOwnerDrawFixed;
  if (ownerDraw != (dynamic_cast<platform::vcl::ListItemPainter*>(list->itemDelegate()) != nullptr)) {
    QAbstractItemDelegate* old = list->itemDelegate();
    if (ownerDraw) {
      list->setItemDelegate(new platform::vcl::ListItemPainter(
          list, [this](HDC dc, int index, const TRect& r, TOwnerDrawState state) { PaintItem(dc, index, r, state); },
          [this] { return itemHeight_; }));
    } else {
      list->setItemDelegate(new QStyledItemDelegate(list));
    }
    // The view does not delete a delegate it is no longer using. Only one parented to this list is
    // removed, and deleteLater keeps it alive until control is back in the event loop.
    if (old && old->parent() == list) old->deleteLater();
  }
  // Owner-drawn items share one height, so Qt need not measure each of them.
  list->setUniformItemSizes(ownerDraw);
  if (columns_ > 0) {
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    // A view 300 pixels wide with 3 columns gets cells of 100; the minimum of 1 covers a view
    // narrower than its column count.
    list->setGridSize(QSize(std::max(ViewArea(list).width() / columns_, 1), ItemHeight()));
  } else {
    list->setWrapping(false);
    // An invalid size switches the grid off, undoing an earlier column layout.
    list->setGridSize(QSize());
  }
  list->doItemsLayout();
  list->viewport()->update();

  // The user's scroll bars scroll through the window's messages: Qt's own
  // step is taken back and the message does it.
  if (list->property("kxScrollHooked").toBool()) return;
  // The mark sits on the widget rather than in this object, so a newly created widget is hooked
  // again.
  list->setProperty("kxScrollHooked", true);
  for (QScrollBar* bar : {list->verticalScrollBar(), list->horizontalScrollBar()}) {
    UINT msg = bar == list->verticalScrollBar() ? WM_VSCROLL : WM_HSCROLL;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, [this, bar, msg](int action) {
      int code, pos = 0;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; pos = bar->sliderPosition(); break;
        default: return;
      }
      // Qt emits actionTriggered after moving the slider position but before changing the value,
      // so setting it back cancels the step. The SliderMove case has to read its position before
      // this.
      bar->setSliderPosition(bar->value());
      SendScroll(msg, code, pos);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, [this, bar, msg] {
      // The final position goes first, then the end code, which moves nothing.
      SendScroll(msg, SB_THUMBPOSITION, bar->value());
      SendScroll(msg, SB_ENDSCROLL, 0);
    });
  }
}

void TListBox::SendScroll(UINT msg, int code, int pos) {
  // The code goes in the low word and the position in the high word, where Scroll reads them back.
  SendMessageA(Handle(), msg, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// Returns true when the message is used up. Wheel turns are sent out again as scroll messages,
// which come back here to do the moving.
bool TListBox::Scroll(TMessage& message) {
  bool sideways = columns_ > 0;
  if (message.Msg == WM_MOUSEWHEEL) {
    int notches = GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA;
    int code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    // A delta of 240 is two notches, so six lines in a plain list or two columns in a sideways
    // one.
    for (int i = 0; i < std::abs(notches) * (sideways ? 1 : kWheelLines); ++i)
      SendScroll(sideways ? WM_HSCROLL : WM_VSCROLL, code, 0);
    if (notches) SendScroll(sideways ? WM_HSCROLL : WM_VSCROLL, SB_ENDSCROLL, 0);
    message.Result = 0;
    return true;
  }
  if (message.Msg != (sideways ? WM_HSCROLL : WM_VSCROLL)) return false;
  // A line is an item, or a column of items when the list has columns.
  int line = sideways ? ItemsPerColumn() : 1;
  // A sideways page leaves one column in sight: with 3 columns of 6 items it moves 12.
  int page = sideways ? line * std::max(columns_ - 1, 1) : std::max(ClientHeight() / std::max(ItemHeight(), 1), 1);
  int top = TopIndex(), pos = HIWORD(message.WParam);
  switch (LOWORD(message.WParam)) {
    case SB_LINEUP: top -= line; break;
    case SB_LINEDOWN: top += line; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBPOSITION:
    // A sideways bar counts columns, so position 2 with 6 items per column means item 12.
    case SB_THUMBTRACK: top = pos * line; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = Count() - 1; break;
    default: message.Result = 0; return true;
  }
  // The inner max keeps the upper bound from dropping below 0 in an empty list, which std::clamp
  // does not allow.
  SetTopIndex(std::clamp(top, 0, std::max(Count() - 1, 0)));
  message.Result = 0;
  return true;
}

void TListBox::PaintItem(HDC dc, int index, const TRect& rect, TOwnerDrawState state) {
  // The item painter passes only selection and enabling, so focus is added here.
  if (index == ItemIndex() && Focused()) state |= odFocused;
  TCanvas* canvas = canvas_.get();
  canvas->SetHandle(dc);
  platform::vcl::UseFont(canvas, Font());
  bool selected = state & odSelected;
  canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  // Painting runs inside Qt's: an exception stops here.
  platform::vcl::RunHandler(this, [&] { DrawItem(index, rect, state); });
  if (state & odFocused) {
    RECT r = rect.ToRECT();
    DrawFocusRect(dc, &r);
  }
  // The device context is deleted by the item painter after this call, so the canvas must not keep
  // it.
  canvas->SetHandle(nullptr);
}

void TListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  canvas_->FillRect(rect);
  if (index >= 0 && index < Count()) canvas_->TextOut(rect.Left + kTextIndent, rect.Top, items_[index]);
}
