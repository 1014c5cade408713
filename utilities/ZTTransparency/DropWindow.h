/* The tool's window: one window whose whole area takes a drag of files and
 * hands a drop to the drop controller. */
#ifndef ZTT_DROP_WINDOW_H
#define ZTT_DROP_WINDOW_H

namespace ztt {

/* A display is named in the environment (DISPLAY or WAYLAND_DISPLAY). */
bool displayNamed();

/* Opens the window and runs until it is closed. The exit status: 0 once the
 * window was closed, 2 when the display could not be opened. */
int runDropWindow(int *argc, char ***argv);

} // namespace ztt

#endif
