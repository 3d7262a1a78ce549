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
};

// Runs `open`, which shows a standard dialog modally; the texts of the first
// one that comes up. Empty when none came up.
StandardDialogTexts TextsOfStandardDialog(const std::function<void()>& open);

}  // namespace platform::testing
