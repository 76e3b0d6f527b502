// The dialog base: its open/close machine, hooks and one-shot callbacks, the open-
// dialog list, the back key and the orientation switch between the two copies.
#include <nlohmann/json.hpp>

#include "engine/time/Time.h"
#include "game/ui/UIGameWin.h"
#include "game/ui/UIStatistics.h"
#include "tests/game/ui/UiTestSupport.h"

namespace UITesvo::testing {
namespace {

using State = UIDialog::ReadyState;

// Records every hook and callback with the dialog's state and visibility at the time.
class ProbeDialog : public UIDialog {
 public:
  std::vector<std::string> events;
  // Writes one entry such as "BeforeShow@READY+": the name, the dialog state after the @, then +
  // for an active node or - for an inactive one. Both are read at the moment of the call, which
  // lets a test check what a hook could see.
  void Note(const std::string& what) {
    events.push_back(what + "@" + StateName(state()) + (node()->ActiveSelf() ? "+" : "-"));
  }

 protected:
  // The four hooks only record and leave the state machine alone. Tests also call Note from the
  // public callbacks, so hooks and callbacks end up in one ordered list.
  void BeforeShow() override { Note("BeforeShow"); }
  void AfterShow() override { Note("AfterShow"); }
  void BeforeClose() override { Note("BeforeClose"); }
  void AfterClose() override { Note("AfterClose"); }
};

class DialogTest : public UiFixture {
 protected:
  // Builds an inactive dialog from JSON. Without an animator, showing and closing finish inside
  // the call. With one, the Open clip lasts 0.3 s and the Close clip 0.2 s, while the 5 s Other
  // clip plays no part in either.
  ProbeDialog* MakeDialog(const std::string& name, bool withAnimator = false) {
    nlohmann::json tree = {{"name", name}, {"active", false}, {"components", nlohmann::json::array()}};
    if (withAnimator) {
      tree["components"].push_back(nlohmann::json::parse(R"({"type": "Animator", "states": [
        {"name": "Open", "clip": {"name": "Open", "length": 0.3, "tracks": [{"path": "", "property": "scale", "keys": [[0, 0.8], [0.3, 1]]}]}},
        {"name": "Close", "clip": {"name": "Close", "length": 0.2, "tracks": [{"path": "", "property": "scale", "keys": [[0, 1], [0.2, 0.8]]}]}},
        {"name": "Other", "clip": {"name": "Other", "length": 5, "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0], [5, 10]]}]}}]})"));
    }
    engine::Node* n = engine::Layout::InstantiateJson(tree, host->Canvas());
    // The dialog is added after the tree has been built, so an Animator from the JSON is already
    // on the node by then.
    return n->AddComponent<ProbeDialog>();
  }
};

TEST_F(DialogTest, WithoutAnimatorAShowRunsToTheEndInsideTheCall) {
  ProbeDialog* d = MakeDialog("A");
  d->beforeShowCallback = [d] { d->Note("beforeShowCb"); };
  d->afterShowCallback = [d] { d->Note("afterShowCb"); };
  d->Show(true);
  // On the way in the callback comes before the hook, and at the end the hook comes before the
  // callback. The node is already active at the first entry, and the state is back to IDLE before
  // AfterShow, so code there sees a finished dialog.
  EXPECT_EQ(d->events, (std::vector<std::string>{"beforeShowCb@READY+", "BeforeShow@READY+",
                                                 "AfterShow@IDLE+", "afterShowCb@IDLE+"}));
  EXPECT_TRUE(d->IsShow());
  EXPECT_EQ(d->state(), State::IDLE);
}

TEST_F(DialogTest, WithoutAnimatorACloseHidesBeforeAfterCloseRuns) {
  ProbeDialog* d = MakeDialog("A");
  d->Show(false);
  // Drops the entries from showing, so the comparison below covers the close alone.
  d->events.clear();
  d->afterCloseCallback = [d] { d->Note("afterCloseCb"); };
  d->Close(false);
  // BeforeClose can still work with a visible dialog, while AfterClose and its callback find the
  // node already hidden and the state IDLE.
  EXPECT_EQ(d->events,
            (std::vector<std::string>{"BeforeClose@WILL_CLOSE+", "AfterClose@IDLE-", "afterCloseCb@IDLE-"}));
  EXPECT_FALSE(d->IsShow());
}

TEST_F(DialogTest, AnAnimatedOpenAndCloseTakeTheirClipsTime) {
  ProbeDialog* d = MakeDialog("A", true);
  const double start = engine::Time::Elapsed();
  d->Show(true);
  EXPECT_EQ(d->state(), State::OPEN_ANIM_PLAYING);
  // Only the first hook has run so far. AfterShow has to wait until the clip is over.
  EXPECT_EQ(d->events, std::vector<std::string>{"BeforeShow@READY+"});
  ASSERT_TRUE(Settle(d));
  // The lower bound is the length of the Open clip; the 1e-6 allows for rounding.
  EXPECT_GE(engine::Time::Elapsed() - start, 0.3 - 1e-6);
  EXPECT_EQ(d->events.back(), "AfterShow@IDLE+");

  d->Close(true);
  // BeforeClose and the start of the clip both happen inside Close, so no frame is needed to reach
  // this state.
  EXPECT_EQ(d->state(), State::CLOSE_ANIM_PLAYING);
  EXPECT_TRUE(d->IsShow()) << "stays visible while the close clip plays";
  ASSERT_TRUE(Settle(d));
  EXPECT_FALSE(d->IsShow());
  EXPECT_EQ(d->events.back(), "AfterClose@IDLE-");
}

TEST_F(DialogTest, ShowWithoutAnimationSkipsTheClip) {
  ProbeDialog* d = MakeDialog("A", true);
  // The animator is present, but false bypasses the Open clip, and the dialog is IDLE when the
  // call returns.
  d->Show(false);
  EXPECT_EQ(d->state(), State::IDLE);
  EXPECT_EQ(d->events.back(), "AfterShow@IDLE+");
}

TEST_F(DialogTest, AnAnimatorInAnotherStateEndsTheOpeningAtTheFirstPoll) {
  ProbeDialog* d = MakeDialog("A", true);
  d->Show(true);
  // Other runs for 5 s, so being IDLE after one frame proves that the dialog does not wait for
  // whatever clip is playing. The opening counts as over once the animator has left its Open
  // state.
  d->anim()->Play("Other");
  host->Frame();
  EXPECT_EQ(d->state(), State::IDLE);
}

TEST_F(DialogTest, CallbacksRunOncePerShowOrClose) {
  ProbeDialog* d = MakeDialog("A");
  int shown = 0, closed = 0;
  d->afterShowCallback = [&] { ++shown; };
  d->afterCloseCallback = [&] { ++closed; };
  // The callbacks are set once but two full rounds follow. Each is dropped after its first call,
  // so code that wants to hear of every show must set it again.
  d->Show(false);
  d->Close(false);
  d->Show(false);
  d->Close(false);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(DialogTest, ClosingADialogThatIsNotShownCompletesAtOnce) {
  ProbeDialog* d = MakeDialog("A", true);
  // The animation is requested and a Close clip exists, yet a hidden dialog has nothing to play
  // and goes straight to IDLE.
  d->Close(true);
  EXPECT_EQ(d->state(), State::IDLE);
  EXPECT_FALSE(d->IsShow());
}

TEST_F(DialogTest, TheOpenListHoldsEachDialogOnceNewestLast) {
  ProbeDialog* a = MakeDialog("A");
  ProbeDialog* b = MakeDialog("B");
  UIDialogHost& list = UIDialogHost::Instance();
  a->Show(false);
  b->Show(false);
  // A is already in the list, so showing it again neither adds a second entry nor moves it to the
  // end. The order stays A, B, and B is still the newest.
  a->Show(false);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Newest(), b);
  a->Close(false);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.Contains(a));
}

TEST_F(DialogTest, TheBackKeyClosesOnlyTheNewestDialog) {
  // The component on the canvas turns key presses into HandleBackKey during a frame, which is why
  // each PressKey below is followed by Frame.
  host->Canvas()->AddComponent<UIBackKey>();
  ProbeDialog* a = MakeDialog("A", true);
  ProbeDialog* b = MakeDialog("B", true);
  a->Show(true);
  b->Show(true);
  // Both openings are finished first, so each key press meets a dialog at rest.
  ASSERT_TRUE(Settle(a) && Settle(b));

  host->PressKey(engine::Key::Escape);
  host->Frame();
  ASSERT_TRUE(Settle(b));
  EXPECT_FALSE(b->IsShow());
  EXPECT_TRUE(a->IsShow());

  // Back does the same as Escape. With B gone from the list, A is now the newest and closes in
  // turn.
  host->PressKey(engine::Key::Back);
  host->Frame();
  ASSERT_TRUE(Settle(a));
  EXPECT_FALSE(a->IsShow());
  EXPECT_EQ(UIDialogHost::Instance().Count(), 0);
  EXPECT_FALSE(HandleBackKey()) << "with nothing open the key does nothing";
}

TEST_F(DialogTest, TurningTheScreenReopensAnOpenDialogInTheOtherCopy) {
  auto* portrait = Load<UIStatistics>("UIStatistics");
  auto* landscape = Load<UIStatistics>("UIStatistics_L");
  portrait->Show(true);
  ASSERT_TRUE(Settle(portrait));

  // The numbers are indices into the list of copies: the one being left, then the one to use now.
  // The portrait copy is open, so it closes and the landscape copy opens in its place.
  UIDialogHost::HideAndShow({portrait, landscape}, 0, 1);
  ASSERT_TRUE(Settle(portrait) && Settle(landscape));
  EXPECT_FALSE(portrait->IsShow());
  EXPECT_TRUE(landscape->IsShow());
  EXPECT_EQ(UIDialogHost::Instance().Newest(), landscape);
  // The open dialog moves to the other copy, so the list must not keep an entry for both.
  EXPECT_EQ(UIDialogHost::Instance().Count(), 1);

  // Both copies are closed now, so turning back from 1 to 0 finds nothing to carry over.
  landscape->Close(false);
  UIDialogHost::HideAndShow({portrait, landscape}, 1, 0);
  ASSERT_TRUE(Settle(portrait));
  EXPECT_FALSE(portrait->IsShow()) << "a closed dialog stays closed across the switch";
}

}  // namespace
}  // namespace UITesvo::testing

namespace UITesvo::testing {
namespace {

TEST_F(UiFixture, CreateLoadsTheLayoutNamedAfterTheClass) {
  UIStatistics* stats = UIDialog::Create<UIStatistics>(host->Canvas());
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->node()->Name(), "UIStatistics");
  EXPECT_EQ(stats->node()->SizeDelta(), (engine::Vec2{0, 0}));
  // A second argument replaces the default layout name, which is how one class serves both
  // orientations.
  EXPECT_NE(UIDialog::Create<UIStatistics>(host->Canvas(), "UIStatistics_L"), nullptr);
  // The layout exists but holds no UIStatistics, so the result is null and callers have to check
  // for it.
  EXPECT_EQ(UIDialog::Create<UIStatistics>(host->Canvas(), "UIAlert"), nullptr) << "another dialog's layout";
}

}  // namespace
}  // namespace UITesvo::testing
