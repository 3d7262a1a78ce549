// The window table and the records behind HWNDs. Internal to platform/; all of
// it runs on the GUI thread except WindowExists and OnGuiThread.
#pragma once

#include <QImage>
#include <QMargins>
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/window/window.h"

namespace platform {

class WindowWidget;

struct WindowClass {
  std::string name;  // compared without regard to ASCII case
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<BYTE> classExtra;
  int windows = 0;  // live windows of the class; it cannot be unregistered while > 0
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;  // child id (the HMENU argument of a child)
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;  // cbWndExtra bytes
  HWND parent = nullptr;    // child windows only
  HWND owner = nullptr;     // top-level windows only
  std::vector<HWND> children;  // Z order, top first (GW_CHILD is children[0])
  std::string text;            // GBK
  WindowWidget* widget = nullptr;  // the client area
  // A child window with a border style has a frame widget around its client
  // widget, showing the non-client image that WM_NCPAINT draws through
  // GetWindowDC. Other windows have no non-client area of their own.
  QWidget* frame = nullptr;
  QMargins border;
  QImage ncImage;
  bool ncPaintNeeded = false;
  bool maximized = false;
  bool minimized = false;
  // A top-level window's menu bar lies over the top of its widget, above the
  // client area (SetMenu).
  HMENU menu = nullptr;
  QWidget* menuBar = nullptr;

  QImage backing;  // the client area's pixels
  // Set while `backing` is a view into the parent's image at `sharedPlace`
  // (the parent's client coordinates) rather than pixels of its own; see
  // ArrangeChildImages.
  HWND sharedIn = nullptr;
  QRect sharedPlace;
  // Its own images (not views into a parent's) hold no pixels yet: they read
  // as white and are filled when something first draws on them or reads them
  // (MakePixels). A window is made so, and keeps images so through resizes and
  // moves until then: the images a window has while it is built and laid out,
  // before it is first shown, never touch their pages.
  bool blank = true;
  QRegion update;  // waiting for WM_PAINT
  bool eraseNeeded = false;
  bool internalPaint = false;
  int openDCs = 0;

  DWORD trackFlags = 0;  // TrackMouseEvent requests still to report
  DWORD hoverMs = 0;

  // Client size and position last reported by WM_SIZE and WM_MOVE.
  QSize reportedSize{-1, -1};
  QPoint reportedPos;
  bool moveReported = false;
  bool applyingGeometry = false;  // SetWindowPos reports the change itself

  bool destroying = false;
};

bool OnGuiThread();

// GetDesktopWindow's handle: IsWindow is true for it, but it has no record;
// functions that accept it treat it as the screen.
HWND DesktopHandle();

// Null for an unknown or already destroyed window.
Window* FindWindowRecord(HWND hwnd);
// The top-level window that hwnd lies in (hwnd itself when it is one); null
// for an unknown window.
HWND RootOf(HWND hwnd);
// True when hwnd or any window it lies in is disabled: input does not reach it.
bool InputBlocked(HWND hwnd);
// Safe from any thread.
bool WindowExists(HWND hwnd);
HWND AddWindowRecord(std::unique_ptr<Window> window);
void RemoveWindowRecord(HWND hwnd);
// Top-level windows, Z order top first.
std::vector<HWND>& TopLevelWindows();
// Every live window in creation order.
std::vector<HWND> AllWindows();

std::shared_ptr<WindowClass> FindWindowClass(const char* name);

// Calls the window procedure (GUI thread). 0 for a window already gone.
// `otherProgram` is the process of the program whose message it is (0 for
// ours): OtherProgramOfMessage answers it while the procedure runs, and 0
// again in any call the procedure makes in turn.
LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD otherProgram = 0);
// MSG.lPrivate of a message another program posted: that program's process
// (kUnknownProgram when it cannot be told), 0 for ours.
constexpr DWORD kUnknownProgram = 0xFFFFFFFF;

// The widget that is the whole window: the frame when there is one.
QWidget* OuterWidget(const Window* window);
// Non-client widths of a child window with these styles.
QMargins ChildBorder(DWORD style, DWORD exStyle);

// Screen position of a window's client origin.
QPoint ClientOrigin(const Window* window);
// Height of the menu bar over a top-level window's client area (0 without one).
int MenuBarHeight(const Window* window);
// Where a child's client coordinate 0,0 of `parent` lies in the parent's
// widget: below the menu bar, which shares the widget with the children.
QPoint ChildAreaOffset(const Window* parent);
// Moves the children of a window whose menu bar changed height by `dy`.
void ShiftChildren(Window* parent, int dy);
// The client area's size: the widget's, less the menu bar.
QSize ClientSize(const Window* window);

// Client position as WM_MOVE reports it: screen coordinates for a top-level
// window, the parent's client coordinates for a child.
QPoint ClientPosition(const Window* window);
// Sends WM_SIZE and WM_MOVE for whatever changed since they were last sent.
void ReportGeometry(Window* window);

// DefWindowProc's WM_ERASEBKGND: fills with the class background; false when
// the class has none.
bool EraseBackground(HWND hwnd, HDC dc);

// Closes the DCs still open on a window that is going away; releasing them
// later does nothing.
void CloseWindowDCs(HWND hwnd);

// Whether owner is hwnd's owner, or its owner's, and so on.
bool OwnedBy(HWND hwnd, HWND owner);
// Brings a top-level window to the top of the Z order with the windows it
// owns (and theirs) above it in the order they had, in the list and in the
// host's stacking, and Qt's own dialogs over it above those: an owned window
// never lies under its owner. An ordinary window stays under the top-most
// ones (KeepTopmostOnTop).
void BringToTop(Window* window);
// Top-most windows lie above every ordinary one: first in the list, and last
// raised on the host, which without a window manager stacks by the order of
// mapping and raising alone and knows nothing of "stay on top".
void KeepTopmostOnTop();
// Makes owner's top-level window (or nobody) the owner of a top-level window:
// the host stacks it over the owner, and a top-most owner makes it top-most.
// Refused for an owner that the window itself owns.
void SetOwner(Window* window, HWND owner);
// raise() for a top-level widget, except on a platform without stacking
// (offscreen), which would only warn each time.
void RaiseHostWindow(QWidget* widget);
// The box of Qt's own (a message box, a common dialog) that waits for an
// answer and so takes the input of every window of the program, or null.
// Whatever the program raises or activates meanwhile, it stays above them all
// and keeps the keyboard.
QWidget* WaitingQtBox();

// The host window flags for a top-level window of these styles. An owned
// window is a dialog to the host, the kind the X11 backend marks transient for
// its owner (WM_TRANSIENT_FOR): a window manager then keeps it above the owner,
// minimises and restores it with the owner and gives the owner the focus when
// it closes. A plain window there gets no such mark whatever its Qt parent.
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle, bool owned);
// Flags with the window type an owned (or unowned) window takes; tool and
// popup types stay as they are, the backend marks those transient already.
Qt::WindowFlags OwnedType(Qt::WindowFlags flags, bool owned);
// Gives a top-level window's widget the look its styles ask for now (frame,
// caption, stacking); a window shown stays shown in its state.
void ApplyTopLevelStyle(Window* window);
// Asks a top-level window for its size limits (WM_GETMINMAXINFO) and holds
// its widget to them; without WS_THICKFRAME the user cannot resize it.
void ApplySizeLimits(Window* window);

// DefWindowProc's WM_NCPAINT: the edges the border styles ask for.
void PaintDefaultFrame(HWND hwnd);

// Resizes the backing image to the widget's size, keeping the old pixels, and
// invalidates what is new (or everything for CS_HREDRAW/CS_VREDRAW); then
// places the window's children and its siblings again (ArrangeChildImages).
void SyncBackingImage(Window* window);

// Fills the images that hold the window's pixels (its own, or those of the
// window whose image it lies in) while they are still blank: called before
// anything draws on a window's pixels or reads them (its DCs, its widgets'
// paint events, the test driver's grabs).
void MakePixels(Window* window);

// A window-sized image in memory mapped for it alone, returned to the system
// when the event loop next turns after the last copy of the image went (until
// then its pages may serve the next new image): the allocator's heap would keep
// the megabytes of images that come and go with the windows' sizes. Its pixels
// are left as they come (zero, or an earlier image's): the caller fills them.
QImage NewWindowImage(QSize size);

// Adds the area (client coordinates, clipped to the client area) to the
// update region; erase asks for WM_ERASEBKGND.
void Invalidate(Window* window, const QRegion& area, bool erase);

// A window whose style clips its children (WS_CLIPCHILDREN) never draws where
// they lie, so each shown, unbordered child that lies wholly inside its client
// area keeps its pixels there, in the parent's image, and so on down: a
// top-level window and what it contains need one image, not one a layer. Of
// children that overlap, the lowest in the Z order takes the place; the
// others, hidden children and those sticking out keep images of their own.
// Called whenever a child of `parent` moves, is shown, hidden, restacked or
// reparented, and when the parent's own image changes: a child taking a place
// brings its pixels with it, one leaving takes them along, and the parent's
// area it uncovers is invalidated. A child with an open DC is placed too: the
// DC draws on its pixels where they are from its next call, and no view into
// an image the parent let go outlives the call.
void ArrangeChildImages(Window* parent);
// Gives a window leaving its parent's image pixels of its own again; a window
// being destroyed keeps none.
void LeaveParentImage(Window* window);
// The part of the client area where the window itself draws: all of it less
// the places of children whose pixels lie in its image.
QRegion OwnDrawingArea(const Window* window);

// The bytes of the screen image GetDC(NULL) draws on, while one is held.
size_t ScreenImageBytes();

}  // namespace platform
