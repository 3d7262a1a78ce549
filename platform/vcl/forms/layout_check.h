// A form shown with a control nobody can use: a visible edit, combo box, list,
// grid, button or check box of no width or height, or one lying wholly outside
// its form's client area. Such a layout is reported, when the form is shown,
// to the hook tests install; the program itself carries on and, without a
// hook, nothing is checked.
#pragma once

class TForm;

namespace platform::vcl {

// Called with a description of the control, its place and its form; the
// previous hook is returned.
using UnusableLayoutReport = void (*)(const char* description);
UnusableLayoutReport SetUnusableLayoutReport(UnusableLayoutReport report);

// Reports each unusable control of the form.
void CheckFormLayout(TForm& form);

}  // namespace platform::vcl
