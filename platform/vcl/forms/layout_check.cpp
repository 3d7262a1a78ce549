/*
 * Walks a form's visible controls depth first and hands the installed hook a one-line description
 * of each working control that has no size or lies outside the form. CheckFormLayout starts the
 * walk only when a hook is set, which ReportUnusableControl relies on as it calls the hook
 * untested. Each level adds a control's Left and Top to the origin it was given, so places are
 * compared in the form's client coordinates at every depth.
 */
#include "platform/vcl/forms/layout_check.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/vcl/controls/button.h"
#include "platform/vcl/controls/checkbox.h"
#include "platform/vcl/controls/edit.h"
#include "platform/vcl/forms/form.h"
#include "platform/vcl/lists/combobox.h"
#include "platform/vcl/lists/grid.h"
#include "platform/vcl/lists/listbox.h"

namespace platform::vcl {

namespace {

UnusableLayoutReport gUnusableLayoutReport = nullptr;

// The kinds a user must reach to work the form.
bool IsWorkingControl(TControl* control) {
  return dynamic_cast<TEdit*>(control) || dynamic_cast<TComboBox*>(control) || dynamic_cast<TListBox*>(control) ||
         dynamic_cast<TDrawGrid*>(control) || dynamic_cast<TButton*>(control) ||
         dynamic_cast<TCheckBox*>(control);
}

std::string DemangledClassName(const TControl& control) {
  int status = 0;
  // The name comes from malloc, so it is copied before being freed; if demangling fails, the
  // mangled name serves instead.
  char* name = abi::__cxa_demangle(typeid(control).name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : typeid(control).name();
  std::free(name);
  return result;
}

void ReportUnusableControl(TForm& form, TControl& control, const TRect& place, const char* problem) {
  // A longer description is cut at 511 characters. The hook gets a pointer to this local buffer,
  // good only during the call.
  char line[512];
  std::snprintf(line, sizeof line, "%s \"%s\" of form %s \"%s\" is %s: %d x %d at (%d, %d) in a client area of %d x %d",
                DemangledClassName(control).c_str(), control.Name.c_str(), DemangledClassName(form).c_str(), form.Name.c_str(),
                problem, place.Width(), place.Height(), place.Left, place.Top, form.ClientWidth(),
                form.ClientHeight());
  gUnusableLayoutReport(line);
}

// origin: the parent's client origin in the form's client coordinates.
void CheckLayoutOfChildren(TForm& form, TWinControl& parent, TPoint origin) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* control = parent.Controls(i);
    // A hidden control is passed over with everything inside it.
    if (!control || !control->Visible()) continue;
    const TRect place = Bounds(origin.x + control->Left(), origin.y + control->Top(), control->Width(),
                               control->Height());
    if (IsWorkingControl(control)) {
      // An 80 wide control at Left -80 has Right 0 and counts as outside; at -79 one column still
      // shows and it passes.
      if (place.Width() <= 0 || place.Height() <= 0)
        ReportUnusableControl(form, *control, place, "of no width or height");
      else if (place.Right <= 0 || place.Bottom <= 0 || place.Left >= form.ClientWidth() ||
               place.Top >= form.ClientHeight())
        ReportUnusableControl(form, *control, place, "wholly outside its form");
      // A list's own parts (a combo's edit, a grid's in-place editor) are its business.
      continue;
    }
    if (auto* inner = dynamic_cast<TWinControl*>(control)) CheckLayoutOfChildren(form, *inner, Point(place.Left, place.Top));
  }
}

}  // namespace

UnusableLayoutReport SetUnusableLayoutReport(UnusableLayoutReport report) {
  UnusableLayoutReport previous = gUnusableLayoutReport;
  gUnusableLayoutReport = report;
  return previous;
}

void CheckFormLayout(TForm& form) {
  if (gUnusableLayoutReport) CheckLayoutOfChildren(form, form, Point(0, 0));
}

}  // namespace platform::vcl
