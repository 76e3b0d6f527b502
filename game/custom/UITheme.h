// The theme picker: one item per theme of the table, in table order, with live
// previews, the won-games lock ("Win {0} games") and the chosen theme marked.
// Choosing an unlocked theme stores it, broadcasts "theme_changed" once and closes
// the picker 0.1 seconds later.
//
// UITheme layout fields: BG (image: the current theme's background preview), gamewon
//   (text: games won), uiDoneBtn (button), uiListParent (parent of the items, with a
//   ToggleGroup), columns (int, default 3), cellSize ([w, h], default [210, 300]).
// UIThemeItem layout fields (Prefabs/UIThemeItem): uiBg, uiCardBack, uiCardFront
//   (images), uiCardColor, uiCardNumber, uiCardBigColor (optional images), uiSelected,
//   uiLock (nodes), CompentText (text), NumerText (optional text); the Toggle sits on
//   the item's root.
#pragma once

#include <functional>
#include <vector>

#include "game/custom/Theme.h"
#include "game/ui/UIDialog.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
class Toggle;
}  // namespace engine

namespace UITesvo {

class UITheme;

class UIThemeItem : public engine::Behaviour {
 public:
  static constexpr const char* kLayout = "Prefabs/UIThemeItem";

  int themeId = 0;
  engine::Image* uiBg = nullptr;
  engine::Image* uiCardBack = nullptr;
  engine::Image* uiCardFront = nullptr;
  engine::Image* uiCardColor = nullptr;
  engine::Image* uiCardNumber = nullptr;
  engine::Image* uiCardBigColor = nullptr;
  engine::Node* uiSelected = nullptr;
  engine::Node* uiLock = nullptr;
  engine::Text* CompentText = nullptr;
  engine::Text* NumerText = nullptr;
  UITheme* uiTheme = nullptr;
  bool isLock = false;
  engine::Toggle* toggle = nullptr;

  // A new item under `parent` for `theme`, in the parent's toggle group; a thumbnail
  // (`thumb`) does not react to taps. Null (logged) when the layout is missing.
  static UIThemeItem* Create(engine::Node* parent, const game::Theme& theme, UITheme* owner, bool thumb);
  // Lock, lock text and previews for `theme`.
  void SetData(const game::Theme& theme);
  void ShowSelected(bool selected);
  // A tap: ignored unless on and unlocked; otherwise the theme is chosen.
  void OnItemClick(bool isOn);

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
};

class UITheme : public UIDialog {
 public:
  static constexpr float kCloseDelay = 0.1f;

  engine::Image* BG = nullptr;
  std::vector<UIThemeItem*> itemList;
  UIThemeItem* currentSelected = nullptr;
  engine::Button* uiDoneBtn = nullptr;
  engine::Node* uiListParent = nullptr;
  engine::Text* gamewon = nullptr;

  // ---- asked of the rest of the game (each logs a line until set) ----
  std::function<void()> hideBanner;
  std::function<void()> showBanner;

  // Marks the current theme's item (without raising its tap).
  void MarkCurrentTheme();
  void HideAllSelected();
  // Closes the picker after kCloseDelay (a theme was chosen).
  void CloseSoon();
  void OnDoneBtn() { Close(true); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void BeforeShow() override;
  void BeforeClose() override;

 private:
  void Bind();
  void BuildItems();
  void RefreshItems();
  void OnThemeChanged() { HideAllSelected(); }
  void OnLanguageChanged() { RefreshItems(); }
  bool bound_ = false;
  bool listening_ = false;
};

}  // namespace UITesvo
