/*
 * Writes small JSON prefabs into a temporary asset folder, has Layout build node trees from them
 * and checks the result. The fixture points the host's resources at that folder and collects log
 * lines, so a test can assert both the tree that was built and the complaint that was logged.
 * Files must be written before the Instantiate call that reads them. The tests cover behaviours
 * wired by child path, faulty input, nested and over-deep layouts, toggle groups and animators.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "tests/engine/resources/TempAssets.h"

namespace engine {
namespace {

// A dialog behaviour as game code writes one: fields by child path, wired in Awake.
class TestDialog : public Behaviour {
 public:
  Text* title = nullptr;
  int closes = 0;
  // Stays empty if the child does not exist yet when Awake runs, which is how the test detects a
  // behaviour woken before its tree is complete.
  std::string sawChildInAwake;

 protected:
  // FieldNode turns the path stored under a JSON field into a node, and a path that leads nowhere
  // leaves that part unwired. The node behind closeButton must carry a Button, because the
  // listener is attached to it directly.
  void Awake() override {
    if (Node* t = FieldNode("titleText")) title = t->GetComponent<Text>();
    if (Node* close = FieldNode("closeButton"))
      close->GetComponent<Button>()->onClick.AddListener([this] { ++closes; });
    if (Node* late = Find("Late")) sawChildInAwake = late->Name();
  }
};
// Makes the class available under its own name, so that "type": "TestDialog" in a layout creates
// it; an unregistered name is only logged as an unknown component type.
REGISTER_BEHAVIOUR(TestDialog);

class LayoutTest : public ::testing::Test {
 protected:
  // The host is created with the temporary folder as its asset root. The observer is set
  // afterwards, so lines logged while the host starts are not collected.
  void SetUp() override {
    TestHostOptions o;
    o.assetsDir = assets.Root();
    host = std::make_unique<TestHost>(o);
    log::SetObserver([this](LogLevel, std::string_view line) { logs.emplace_back(line); });
  }
  // The observer captures this fixture and appends to logs. It has to be removed here, because
  // logs is destroyed before host, and a line logged while the host goes down would otherwise
  // reach a dead vector.
  void TearDown() override { log::SetObserver(nullptr); }
  // Matches a part of a line, so the tests do not depend on any text the logger or the caller puts
  // around it.
  bool Logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Declared before host and therefore destroyed after it, so the folder object outlives the host
  // that reads from it.
  testing_support::TempAssets assets;
  std::unique_ptr<TestHost> host;
  std::vector<std::string> logs;
};

TEST_F(LayoutTest, BuildsTheTreeWakesBehavioursAfterItAndRoutesClicks) {
  assets.Write("Prefabs/UIGameWin.json", R"({
    "name": "UIGameWin", "anchor": "stretch",
    "components": [{"type": "TestDialog", "titleText": "Panel/Title", "closeButton": "Panel/Close"}],
    "children": [
      {"name": "Panel", "rect": {"size": [600, 400]}, "components": [{"type": "Image", "color": "#202020"}],
       "children": [
         {"name": "Title", "anchor": "top", "rect": {"pivot": [0.5, 1], "size": [500, 60]},
          "components": [{"type": "Text", "text": "You win", "size": 40, "localize": "win_title",
                          "alignment": "MiddleCenter", "font": "bold"}]},
         {"name": "Close", "anchor": "bottomRight", "rect": {"pivot": [1, 0], "pos": [-10, 10], "size": [80, 80]},
          "components": [{"type": "Image"}, {"type": "Button"}]}
       ]},
      {"name": "Late", "active": false}
    ]})");
  // The path is relative to the asset root and leaves out the .json extension.
  Node* root = Layout::Instantiate("Prefabs/UIGameWin", host->Canvas());
  ASSERT_NE(root, nullptr);
  auto* dialog = root->GetComponent<TestDialog>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->title, nullptr);
  EXPECT_EQ(dialog->title->text(), "You win");
  EXPECT_EQ(dialog->title->localize, "win_title");
  EXPECT_EQ(dialog->title->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(dialog->sawChildInAwake, "Late");
  // An inactive child is still built and can be found by name; only its active flag differs.
  EXPECT_FALSE(root->Find("Late")->ActiveSelf());
  // The "stretch" anchor with no rect given makes the root as large as its parent.
  EXPECT_EQ(root->Size(), host->Canvas()->Size());
  // The raw field values remain readable after Awake has resolved them to nodes.
  EXPECT_EQ(dialog->Fields().value("closeButton", ""), "Panel/Close");
  host->Frame();
  EXPECT_TRUE(host->TapNode(root->Find("Panel/Close")));
  EXPECT_EQ(dialog->closes, 1);
}

TEST_F(LayoutTest, UnknownTypesAndBadFilesAreLoggedNotFatal) {
  // Each bad entry is skipped by itself: the Image after two unusable components is still added,
  // even with a malformed colour, and the child "Kept" survives next to the number 42.
  assets.Write("Prefabs/Odd.json", R"({"name": "Odd",
    "components": [{"type": "NoSuchThing"}, {"nottype": 1}, {"type": "Image", "color": "#12"}],
    "children": [{"name": "Kept"}, 42]})");
  assets.Write("Prefabs/Broken.json", "{ nope");
  Node* odd = Layout::Instantiate("Prefabs/Odd");
  ASSERT_NE(odd, nullptr);
  EXPECT_NE(odd->Find("Kept"), nullptr);
  EXPECT_NE(odd->GetComponent<Image>(), nullptr);
  EXPECT_TRUE(Logged("unknown component type 'NoSuchThing' on 'Odd'"));
  EXPECT_TRUE(Logged("component without a type"));
  // Here there is no usable tree at all, since one file does not parse and the other does not
  // exist, so the result is null and callers have to check for it.
  EXPECT_EQ(Layout::Instantiate("Prefabs/Broken"), nullptr);
  EXPECT_EQ(Layout::Instantiate("Prefabs/Missing"), nullptr);
  EXPECT_TRUE(Logged("Prefabs/Missing"));
}

TEST_F(LayoutTest, NestedLayoutsOverrideTheirRootAndCyclesAreRefused) {
  assets.Write("Prefabs/Common/CloseButton.json", R"({"name": "CloseButton", "rect": {"size": [80, 80]},
    "components": [{"type": "Image"}, {"type": "Button"}]})");
  // The entry's own keys are laid over the nested layout's root one by one. The name becomes
  // "Close" and the position (100, 0), while the size of 80 by 80, which this rect does not
  // mention, is kept from the nested file.
  assets.Write("Prefabs/Dialog.json", R"({"name": "Dialog", "children": [
    {"layout": "Prefabs/Common/CloseButton", "name": "Close", "rect": {"pos": [100, 0]}}]})");
  assets.Write("Prefabs/Loop.json", R"({"name": "Loop", "children": [{"layout": "Prefabs/Loop"}]})");
  Node* dialog = Layout::Instantiate("Prefabs/Dialog");
  ASSERT_NE(dialog, nullptr);
  Node* close = dialog->Find("Close");
  ASSERT_NE(close, nullptr);
  EXPECT_NE(close->GetComponent<Button>(), nullptr);
  EXPECT_EQ(close->AnchoredPosition(), (Vec2{100, 0}));
  EXPECT_EQ(close->Size(), (Vec2{80, 80}));
  // A layout that includes itself still returns a tree: nesting is cut off at the depth limit and
  // logged, so the levels above it remain.
  EXPECT_NE(Layout::Instantiate("Prefabs/Loop"), nullptr);
  EXPECT_TRUE(Logged("deeper than 16 levels"));
}

TEST_F(LayoutTest, ATreeTooDeepToBuildKeepsItsUpperLevels) {
  // Thirty thousand levels overflow the stack of anything that walks the tree by recursion.
  constexpr int kLevels = 30000;
  std::string text;
  // Each round opens one object and its children array. The innermost node is the empty object,
  // and the second loop closes the levels again.
  for (int i = 0; i < kLevels; ++i) text += R"({"name": "n", "children": [)";
  text += "{}";
  for (int i = 0; i < kLevels; ++i) text += "]}";
  Node* root = Layout::InstantiateJson(nlohmann::json::parse(text), host->Canvas(), "deep");
  ASSERT_NE(root, nullptr);
  int depth = 0;
  // Walks down the first children in a loop instead of by recursion. The bounds of 50 and 200
  // leave the exact cut-off free, but demand that useful levels remain and that the rest is
  // dropped.
  for (Node* n = root; !n->Children().empty(); n = n->Children().front().get()) ++depth;
  EXPECT_GE(depth, 50);
  EXPECT_LE(depth, 200);
  EXPECT_TRUE(Logged("levels left out"));
  // Running a frame shows that the shortened tree can also be processed, not just built.
  host->Frame();
}

TEST_F(LayoutTest, TogglesFindTheirGroupAndCheckmarkByPath) {
  // The paths start from different places: "Tabs" is a child of the layout's root, while "On" is a
  // child of each toggle's own node. Both have to resolve for the group to know its two toggles
  // and for the checkmarks to follow.
  assets.Write("Prefabs/Tabs.json", R"({"name": "Options", "children": [
    {"name": "Tabs", "components": [{"type": "ToggleGroup"}], "children": [
      {"name": "Draw1", "components": [{"type": "Toggle", "isOn": true, "group": "Tabs", "checkmark": "On"}],
       "children": [{"name": "On"}]},
      {"name": "Draw3", "components": [{"type": "Toggle", "group": "Tabs", "checkmark": "On"}],
       "children": [{"name": "On"}]}]}]})");
  Node* root = Layout::Instantiate("Prefabs/Tabs");
  ASSERT_NE(root, nullptr);
  auto* group = root->Find("Tabs")->GetComponent<ToggleGroup>();
  ASSERT_EQ(group->Toggles().size(), 2u);
  auto* draw3 = root->Find("Tabs/Draw3")->GetComponent<Toggle>();
  // The JSON does not mark this node inactive; it is hidden because its toggle starts off.
  EXPECT_FALSE(root->Find("Tabs/Draw3/On")->ActiveSelf());
  // Setting the value from code goes through the group as a tap does, so Draw1 is switched off and
  // both checkmarks change.
  draw3->SetIsOn(true);
  EXPECT_FALSE(root->Find("Tabs/Draw1")->GetComponent<Toggle>()->isOn());
  EXPECT_FALSE(root->Find("Tabs/Draw1/On")->ActiveSelf());
  EXPECT_TRUE(root->Find("Tabs/Draw3/On")->ActiveSelf());
}

TEST_F(LayoutTest, AnimatorFromLayoutPlaysItsDefaultState) {
  // Keys are pairs of time and value, so the scale goes from 0.5 at the start to 1 after 0.2
  // seconds.
  assets.Write(
      "Animations/Pop.json",
      R"({"length": 0.2, "tracks": [{"path": "", "property": "scale", "keys": [[0, 0.5], [0.2, 1]]}]})");
  assets.Write("Prefabs/Pop.json", R"({"name": "Pop", "components": [{"type": "Animator", "default": "Pop",
    "states": [{"name": "Pop", "clip": "Animations/Pop"}]}]})");
  Node* pop = Layout::Instantiate("Prefabs/Pop");
  ASSERT_NE(pop, nullptr);
  // No frame has run yet, so the default state must apply its first key while the layout is being
  // built; otherwise the node would first appear at full size.
  EXPECT_FLOAT_EQ(pop->LocalScale().x, 0.5f);
  // Runs past the clip's 0.2 seconds to check that the last key's value holds after the end.
  host->RunSeconds(0.3);
  EXPECT_FLOAT_EQ(pop->LocalScale().x, 1);
}

}  // namespace
}  // namespace engine
