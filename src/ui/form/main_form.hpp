// SPDX-License-Identifier: MIT
#pragma once
// The main window, whatever toolkit draws it: its caption, size and font,
// its controls in creation order, the about text, the hint of "&Transfert",
// the progress bar's range, and the rules that place the button row and
// enable the edit box.
//
// Texts are 8-bit, in the build's encoding (UTF-8 on Linux, code page 1252
// on Windows); a "&" in a caption marks the accelerator letter. Positions and
// sizes are in pixels of a 96 dpi display; a display of more dots per inch
// shows the window at the same physical size (display_scale.hpp).

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/form/display_scale.hpp"

namespace acq::form {

// The window's and its save dialog's identifiers (Qt object names, tests'
// lookups), and the window's title.
inline constexpr const char* kWindowName = "Form1";
inline constexpr const char* kSaveDialogName = "SaveDialog1";
inline constexpr const char* kWindowCaption = "Acquisition du Nicolet 3091";
inline constexpr int kClientWidth = 367;
inline constexpr int kClientHeight = 203;

// Bold Arial with characters 12 pixels high, in black: the window and every
// control.
inline constexpr const char* kFontFamily = "Arial";
inline constexpr int kFontPixelHeight = 12;
inline constexpr bool kFontBold = true;

// The controls in creation order, the separator items at the group's place.
// Creation order is also the stacking (a later control lies over an earlier
// one), the tab order and the order in which accelerators are looked up.
enum class Control {
  kTransferButton,      // "&Transfert"
  kQuitButton,          // "&Quitter"
  kAboutButton,         // "&A propos"
  kProgressBar,
  kRawBox,          // check box "Données &brutes"
  kTwoChannelBox,      // check box "&Deux voies"
  kSeparatorGroup,      // "Séparateur", the frame of the five items
  kSpaceItem,           // "&Espace", item 0
  kCommaItem,           // "&Virgule", item 1
  kSemicolonItem,       // "&Point virgule", item 2
  kTabItem,             // "Tab&ulation", item 3
  kOtherItem,           // "&Autre", item 4
  kOtherSeparatorEdit,  // the user's own separator, beside "&Autre"
  kNone,                // none of the window's controls
};
inline constexpr std::size_t kControlCount = 13;

enum class ControlKind { kPushButton, kProgressBar, kCheckBox, kGroupBox, kRadioButton, kEditBox };

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct ControlEntry {
  Control control;
  ControlKind kind;
  const char* name;     // the control's identifier: Qt object name, tests' lookups
  int id;               // the control's id for Win32; never 1 or 2 (IDOK, IDCANCEL)
  const char* caption;  // "" for a control that shows none
  Control parent;       // kNone for the window, kSeparatorGroup for an item
  Rect rect;            // in the client area of the parent
};

inline constexpr std::array<ControlEntry, kControlCount> kControls = {{
    {Control::kTransferButton, ControlKind::kPushButton, "Button1", 101, "&Transfert",
     Control::kNone, {104, 158, 89, 32}},
    {Control::kQuitButton, ControlKind::kPushButton, "Button2", 102, "&Quitter", Control::kNone,
     {200, 158, 89, 32}},
    {Control::kAboutButton, ControlKind::kPushButton, "Button3", 103, "&A propos", Control::kNone,
     {8, 158, 89, 32}},
    {Control::kProgressBar, ControlKind::kProgressBar, "ProgressBar1", 104, "", Control::kNone,
     {8, 128, 305, 16}},
    {Control::kRawBox, ControlKind::kCheckBox, "CheckBox1", 105, "Données &brutes",
     Control::kNone, {200, 32, 130, 17}},
    {Control::kTwoChannelBox, ControlKind::kCheckBox, "CheckBox2", 106, "&Deux voies",
     Control::kNone, {200, 80, 105, 17}},
    {Control::kSeparatorGroup, ControlKind::kGroupBox, "Separat", 107, "Séparateur",
     Control::kNone, {0, 8, 185, 109}},
    // The group places its items itself: 175 x 17 (the font's line height
    // plus two) at Left 8, from Top 18 down.
    {Control::kSpaceItem, ControlKind::kRadioButton, "Separat0", 108, "&Espace",
     Control::kSeparatorGroup, {8, 18, 175, 17}},
    {Control::kCommaItem, ControlKind::kRadioButton, "Separat1", 109, "&Virgule",
     Control::kSeparatorGroup, {8, 35, 175, 17}},
    {Control::kSemicolonItem, ControlKind::kRadioButton, "Separat2", 110, "&Point virgule",
     Control::kSeparatorGroup, {8, 52, 175, 17}},
    {Control::kTabItem, ControlKind::kRadioButton, "Separat3", 111, "Tab&ulation",
     Control::kSeparatorGroup, {8, 69, 175, 17}},
    {Control::kOtherItem, ControlKind::kRadioButton, "Separat4", 112, "&Autre",
     Control::kSeparatorGroup, {8, 86, 175, 17}},
    // Over the group, its bottom edge level with the bottom of "&Autre"'s row.
    {Control::kOtherSeparatorEdit, ControlKind::kEditBox, "Special", 113, "", Control::kNone,
     {120, 88, 41, 23}},
}};

constexpr const ControlEntry& EntryOf(Control control) {
  return kControls[static_cast<std::size_t>(control)];
}
constexpr int ControlId(Control control) { return EntryOf(control).id; }
// The control with that Win32 id; kNone for any other id.
Control ControlWithId(int id);
// The control's rectangle in the window's client area.
Rect RectInWindow(Control control);
// A rectangle scaled to `dpi` by its edges: rectangles that meet, overlap or
// lie apart at 96 dpi still do.
Rect Scaled(const Rect& rect, int dpi);
// Whether a control of that kind ever takes the focus (the progress bar and
// the group's frame never do).
constexpr bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::kProgressBar && kind != ControlKind::kGroupBox;
}

// The separator items, 0 to 4 ("&Espace" to "&Autre").
inline constexpr int kItemCount = 5;
inline constexpr int kOtherItemIndex = 4;
inline constexpr int kInitialItem = 0;  // selected when the window is built
constexpr Control ItemControl(int index) {
  return static_cast<Control>(static_cast<int>(Control::kSpaceItem) + index);
}
// The item's index, or -1 for a control that is no item.
constexpr int ItemIndexOf(Control control) {
  const int index = static_cast<int>(control) - static_cast<int>(Control::kSpaceItem);
  return index >= 0 && index < kItemCount ? index : -1;
}
// The edit box can be used while "&Autre" is selected only; disabling it
// keeps its text.
constexpr bool SeparatorEditEnabled(int selected_item) {
  return selected_item == kOtherItemIndex;
}

// The about text: three lines joined by a carriage return alone, the first
// ending in a blank.
inline constexpr const char* kAboutText =
    "Programme de transfert depuis \rle Nicolet NIC 3091\rsous Win32 par GPIB";

// Only "&Transfert" has a hint: after the pointer has rested on it for
// 500 ms, just below the button, for 2500 ms at most.
inline constexpr Control kHintControl = Control::kTransferButton;
inline constexpr const char* kHintText = "Début du transfert";
inline constexpr int kHintDelayMs = 500;
inline constexpr int kHintDurationMs = 2500;

// The progress bar: hidden, range 0 to 4000 and position 0 when the window is
// built. Its range and position are 16-bit unsigned values.
inline constexpr int kProgressMinimum = 0;
inline constexpr int kProgressMaximum = 4000;
constexpr int ProgressValue(int value) { return static_cast<std::uint16_t>(value); }

// The push buttons' row: each time the system reports the window's size once
// the window is built, the top edges of "&A propos", "&Transfert" and
// "&Quitter", in that order, are set to the outer height (title bar and frame
// included) minus 74, scaled to the display. Until then they keep their
// stored top of 158.
inline constexpr std::array<Control, 3> kButtonRow = {Control::kAboutButton,
                                                      Control::kTransferButton,
                                                      Control::kQuitButton};
constexpr int ButtonRowTop(int outer_height, int dpi = kDesignDpi) {
  return outer_height - Scaled(74, dpi);
}

}  // namespace acq::form
