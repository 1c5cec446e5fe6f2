#pragma once
// What a screen reader learns of the skinned controls, which draw
// themselves and so tell Qt's accessibility nothing on their own: a factory
// gives each one an interface with a name, a role, a state and, where it
// has one, a value.
//
//   TImageButton (and its subclasses)  push button named by its hint (the
//                                      skin's tool tip), pressable; a
//                                      TCheckImageButton is checkable
//   TListPanel                         list; each clip is a list item named
//                                      "name, duration, start to stop",
//                                      selectable, selected, focused
//   TFixProgress                       slider, 0 to 100 % of the clip
//   TImage carrying kProgressValue     progress bar with that value
//
// A control's accessibleName, when set, names it instead. UI thread.
class QObject;

namespace orvo {

// The dynamic property (an int, 0 to 100) that makes a TImage a progress
// bar for the screen reader; its owner keeps it current and tells the
// change with NotifyProgress.
inline constexpr char kProgressValue[] = "orvoProgressValue";

// Installs the factory; once, before any window is shown.
void InstallSkinnedAccessibility();

// Sets image's kProgressValue and tells a listening screen reader.
void NotifyProgress(QObject *image, int percent);

} // namespace orvo
