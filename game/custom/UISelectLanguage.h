// The language picker: one item per language of the localisation table, in table
// order, each showing the language's own name; choosing one switches every shown text
// at once ("language_changed").
//
// UISelectLanguage layout fields: uiTable (parent of the items, with a ToggleGroup),
//   uiScrollview (optional), uiConfirmBtn (button), columns (int, default 1),
//   cellSize ([w, h] of one item's cell, default [560, 96]).
// UILanguageItem layout fields (Prefabs/UILanguageItem): uiCountry (text),
//   uiSelectedGo (shown while chosen), uiFlag (optional image "lang_<Language>");
//   the Toggle sits on the item's root.
#pragma once

#include <string>
#include <vector>

#include "game/custom/CustomUiSupport.h"
#include "game/ui/UIDialog.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
class Toggle;
}  // namespace engine

namespace UITesvo {

class UILanguageItem : public engine::Behaviour {
 public:
  static constexpr const char* kLayout = "Prefabs/UILanguageItem";

  engine::Text* uiCountry = nullptr;
  engine::Node* uiSelectedGo = nullptr;
  engine::Image* uiFlag = nullptr;
  engine::Toggle* toggle = nullptr;
  FlowSink sendFlow;

  const std::string& countryName() const { return countryName_; }

  // A new item under `parent` (local position zero, scale one) for `country`, in the
  // parent's toggle group; null (logged) when the layout is missing.
  static UILanguageItem* Create(engine::Node* parent, const std::string& country, int orientation);
  // Stores the language's table name and shows its own name for itself.
  void SetLanguage(const std::string& country);
  // The player tapped the item: unless it is already the stored choice, the language
  // is stored, made current, reported ("Option:language:<name>") and broadcast.
  void OnItemClick(bool isOn);

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
  std::string countryName_;
  int orientation_ = 0;
};

class UISelectLanguage : public UIDialog {
 public:
  engine::Node* uiTable = nullptr;
  engine::Node* uiScrollview = nullptr;
  engine::Button* uiConfirmBtn = nullptr;
  std::string currentLanguage;
  std::vector<UILanguageItem*> itemList;
  int uiOrientation = 0;
  UILanguageItem* selectedItem = nullptr;
  // Where the items report the choice (analytics); logs a line until connected.
  FlowSink sendFlow = DefaultFlowSink("UISelectLanguage");

  void OnConfirmBtn() { Close(true); }

 protected:
  void Awake() override;
  void BeforeShow() override;

 private:
  void Bind();
  void BuildItems();
  bool bound_ = false;
};

}  // namespace UITesvo
