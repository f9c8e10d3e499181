#pragma once

#include "platform/request.h"

#include <QStringList>

#include <functional>

class ClockManager;

// What the running copy does with a request handed over by a later copy:
// "hide-all" puts every clock away; any other mode word opens the given
// clock files, or the remembered clocks without files, and "manage" then
// also opens Manage clocks through openManage. A --time-zone option first
// gives the clocks of the files its zone (setClockZones); a zone this
// system does not know, or one without files, refuses the whole request
// with a warning, as the command line would have.
void handleRequest(ClockManager &manager, const QStringList &request, const RequestOptions &options,
                   const std::function<void()> &openManage);
