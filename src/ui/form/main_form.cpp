#include "ui/form/main_form.hpp"

namespace acq::form {
namespace {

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
      if (kControls[j].id == kControls[i].id) {
        return false;
      }
    }
  }
  return true;
}
static_assert(IdsAreUsable(),
              "each control at its own place, with its own id, away from IDOK and IDCANCEL");

}  // namespace

Control ControlWithId(int id) {
  for (const ControlSpec& spec : kControls) {
    if (spec.id == id) {
      return spec.control;
    }
  }
  return Control::kNone;
}

Rect RectInWindow(Control control) {
  Rect rect = Spec(control).rect;
  for (Control parent = Spec(control).parent; parent != Control::kNone;
       parent = Spec(parent).parent) {
    rect.left += Spec(parent).rect.left;
    rect.top += Spec(parent).rect.top;
  }
  return rect;
}

}  // namespace acq::form
