// SPDX-License-Identifier: MIT
#include "ui/form/main_form.hpp"

namespace acq::form {
namespace {

// Checks the kControls table at compile time and answers lookups in it. EntryOf indexes the table
// by enum value, so an entry out of place, or a repeated id or name, has to stop the build. The
// remaining functions search the table by id, turn parent-relative rectangles into window ones,
// and scale them.
constexpr bool SameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

constexpr bool IdsAreUsable() {
  if (static_cast<std::size_t>(Control::kNone) != kControlCount) {
    return false;
  }
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].control != static_cast<Control>(i) || kControls[i].id == 1 ||
        kControls[i].id == 2 || kControls[i].id <= 0 || kControls[i].id > 0xFFFF) {
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (kControls[j].id == kControls[i].id || SameText(kControls[j].name, kControls[i].name)) {
        return false;
      }
    }
  }
  return true;
}
static_assert(IdsAreUsable(),
              "each control at its own place, with its own id and name, ids away from IDOK and "
              "IDCANCEL");

}  // namespace

Control ControlWithId(int id) {
  for (const ControlEntry& entry : kControls) {
    if (entry.id == id) {
      return entry.control;
    }
  }
  return Control::kNone;
}

Rect RectInWindow(Control control) {
  Rect rect = EntryOf(control).rect;
  // "&Espace" at (8, 18) in the group at (0, 8) comes out at (8, 26).
  for (Control parent = EntryOf(control).parent; parent != Control::kNone;
       parent = EntryOf(parent).parent) {
    rect.left += EntryOf(parent).rect.left;
    rect.top += EntryOf(parent).rect.top;
  }
  return rect;
}

Rect Scaled(const Rect& rect, int dpi) {
  const int left = Scaled(rect.left, dpi);
  const int top = Scaled(rect.top, dpi);
  // Sizes come from scaled edges: one item's bottom, 18 + 17, and the next one's top, 35, round
  // alike and leave no gap.
  return {left, top, Scaled(rect.left + rect.width, dpi) - left,
          Scaled(rect.top + rect.height, dpi) - top};
}

}  // namespace acq::form
