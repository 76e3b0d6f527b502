// Where the keyboard goes: to the topmost open dialog first (Escape closes it through
// the screen controller); the table's shortcuts act only when no dialog is open.
#pragma once

namespace engine {
class Node;
}

namespace UITesvo {
class UIControl;
}

namespace game {

// The node of the dialog that takes the keys now (the win dialog, the newest game
// dialog, an SDK dialog), or null when none is open.
engine::Node* TopmostDialog(const UITesvo::UIControl* ui);

}  // namespace game
