#pragma once

#include <QStringList>

#include <functional>

class ClockManager;

// What the running copy does with a request handed over by a later copy:
// "hide-all" puts every clock away; any other mode word opens the given
// clock files, or the remembered clocks without files, and "manage" then
// also opens Manage clocks through openManage.
void handleRequest(ClockManager &manager, const QStringList &request,
                   const std::function<void()> &openManage);
