#pragma once

// Gives the taskbar button's menu (the jump list) the tasks of kTaskbarTasks,
// through the Windows shell; nothing of it is read back and every failure is
// silent. Elsewhere there is nothing to do: Linux desktops read the same
// tasks from the installed desktop entry.
#ifdef _WIN32
void installJumpList();
#else
inline void installJumpList() { }
#endif
