#pragma once

// The three tasks the taskbar offers for horalo: each starts the program
// again with one option, and the second copy hands it to the running one.
// Windows shows them in the taskbar button's jump list; Linux desktops show
// the desktop entry's actions (packaging/horalo-window.desktop), which a test
// keeps in step with this table. Plain wide strings, so the Windows shell code
// needs nothing but the Windows SDK.
struct TaskbarTask
{
    const wchar_t *title;
    const wchar_t *arguments;
};

inline constexpr TaskbarTask kTaskbarTasks[] = {
    {L"Manage clocks", L"--manage"},
    {L"Show my clocks", L"--daemon"},
    {L"Hide all clocks", L"--hide-all"},
};
