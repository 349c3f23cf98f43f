#pragma once

// What a screen reader is told about the program's own widgets, where Qt's defaults mislead it: the
// switch is a check box whose box would be Qt's 14 px indicator while the whole 40 x 17 track is drawn
// and clicked, and the download window, a plain widget, would be a "filler" rather than a dialog.

namespace brenx {

// Installs the accessibility factory once; later calls do nothing.
void install_accessible_widgets();

} // namespace brenx
