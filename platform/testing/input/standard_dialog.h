// Reads what a standard dialog of Qt's own (file, colour, font, print) shows
// while it is up, then cancels it, so that a test sees the dialog a user sees
// without any responder standing in for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

struct StandardDialogTexts {
  std::vector<std::string> labels;      // GBK, as shown
  std::vector<std::string> buttons;     // GBK, as shown, '&' marks included
  std::vector<std::string> comboItems;  // every entry of every combo box, GBK
  std::vector<std::string> edits;       // the text of every line edit, GBK
};

// Runs `open`, which shows a standard dialog modally; the texts of the first
// one that comes up. Empty when none came up.
StandardDialogTexts TextsOfStandardDialog(const std::function<void()>& open);

// Runs `open`, which shows a file dialog of Qt's own modally, and answers the
// first one that comes up as a person does: picks entry `typeIndex` of its
// type list, types `fileName` (GBK) into its name box and accepts. False when
// no file dialog came up.
bool AnswerFileDialog(const std::function<void()>& open, int typeIndex, const std::string& fileName);

// Runs `open`, which shows a standard dialog modally, and answers the first
// one that comes up as a person at the keyboard does: types `text` (GBK) to
// whichever of its widgets has the focus, then presses Enter there; boxes
// that come up after are closed. False when no dialog came up.
bool TypeIntoStandardDialog(const std::function<void()>& open, const std::string& text);

}  // namespace platform::testing
