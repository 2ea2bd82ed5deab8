#pragma once
// The program's windows other than the main window (the external LED window, the dialogs,
// the message and input boxes, the plug-ins' settings windows) behave as secondary
// windows: only the main window has an entry in the task bar and the pager, each opens
// where it belongs every time, and none clips its own title.
class QWidget;

namespace blinkora {

// From now on every top-level window but the main window, as it is shown: off the task
// bar, and at least as wide as its title needs unless its size is fixed. Installed before
// the first window is made.
void ManageSecondaryWindows();
// Marks the program's main window, which keeps its task-bar entry.
void SetMainWindow(QWidget* window);

// Shows window centred on over's client area, or on the desktop without one, at every
// opening (a window shown again otherwise drifts by its frame).
void KeepCentred(QWidget* window, QWidget* over = nullptr);

}  // namespace blinkora
