// Registers the interface's behaviours with the layout loader, so layouts can name
// them ("UIStatistics", "UIGameWin", ...). Call once at start-up, before the first
// layout that uses them is loaded; calling again changes nothing.
#pragma once

namespace UITesvo {

void RegisterGameUi();

}  // namespace UITesvo
