#pragma once

class QWidget;

namespace kelvora {

// The window that overlays (dialogs, toasts) are laid over: the window of `parent`, else the active
// window, else the first visible top-level widget. Null when the program shows no window at all.
QWidget* hostWindow(QWidget* parent);

}  // namespace kelvora
