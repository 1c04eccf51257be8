// The editor's menu bar: its buttons, the pull-down menus behind them and what each
// of its events leads to.
#pragma once

#include <cstdint>

#include "toolkit/core/desktop.h"

namespace animator {

// The bar along the top, the palette buttons and the frame buttons along the bottom.
void AddBarButtons(korvant::Desktop& desk);
// What the bar's event `event` (a BarEvent) leads to.
void Act(std::int16_t event, korvant::Desktop& desk);
// A pull-down menu's wait: true when one of its n items was chosen.
bool MenuWait(int n, korvant::Desktop& desk);
// The exit confirmation, over `below` windows that close with it when the answer is no.
void ConfirmExit(int below, korvant::Desktop& desk);

}  // namespace animator
