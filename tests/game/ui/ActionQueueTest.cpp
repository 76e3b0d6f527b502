// The scripted step queue and the scene components that fill it.
#include <nlohmann/json.hpp>

#include "engine/time/Time.h"
#include "game/ui/UIGameDialogs.h"
#include "tests/game/ui/UiTestSupport.h"

namespace UITesvo::testing {
namespace {

using AT = UIAction::ActionType;
using MS = UIActionManager::ReadyState;

// The helpers split the work: tests append steps to the shared UIActionManager and start them with
// RunQueue, and QueueDone then drives the host until the manager stops running. The dialogs from
// Dialog() have no animator, so an open step on them has no clip to wait for.
class ActionQueueTest : public UiFixture {
 protected:
  UIActionManager& Manager() { return *UIActionManager::Instance(); }
  // A plain dialog node named `name` under the canvas.
  UIDialog* Dialog(const std::string& name, engine::Node* parent = nullptr) {
    engine::Node* n = engine::Node::Create(name, parent ? parent : host->Canvas());
    // The node is switched off at once, so a dialog found showing later can only have been opened
    // by a queue step.
    n->SetActive(false);
    return n->AddComponent<UIDialog>();
  }
  // Drives the host until no step is left running. The limit of 600 makes a stuck step fail the
  // caller's ASSERT_TRUE instead of hanging the test.
  bool QueueDone() {
    return host->RunUntil([this] { return !Manager().IsQueueRunning(); }, 600);
  }
};

TEST_F(ActionQueueTest, OpenWaitCloseRunsInOrderAndCallsTheCompletionOnce) {
  UIAlert* a = Load<UIAlert>("UIAlert");  // animated open and close
  double opened = -1, closing = -1;
  // The two callbacks bracket the wait: one fires when the opening has finished, the other just
  // before the closing starts, so the difference leaves out both animations.
  a->afterShowCallback = [&] { opened = engine::Time::Elapsed(); };
  a->beforeCloseCallback = [&] { closing = engine::Time::Elapsed(); };
  int completions = 0;
  // Appending only stores the steps, and nothing plays before RunQueue. The final true asks for
  // the animated open and close.
  Manager()
      .AppendQueue(a, AT::DIALOG_OPEN, true)
      .AppendQueue(AT::WAIT_FOR_SECONDS, 0.5f)
      .AppendQueue(a, AT::DIALOG_CLOSE, true);
  Manager().OnQueueComplete([&] { ++completions; });
  Manager().RunQueue();
  // The first step starts inside RunQueue itself, so the state has already changed before any
  // frame has run.
  EXPECT_EQ(Manager().state(), MS::ACTION_PLAYING);
  ASSERT_TRUE(QueueDone());
  EXPECT_GT(opened, 0.1) << "the open animation took frames";
  // The 0.5 matches the queued wait, and the 1e-3 leaves room for rounding in the clock values.
  EXPECT_GE(closing - opened, 0.5 - 1e-3) << "the wait began only once the dialog had opened";
  EXPECT_FALSE(a->IsShow());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Manager().state(), MS::IDLE);
  Manager().RunQueue();  // an empty queue finishes at once, the callback is gone
  EXPECT_EQ(completions, 1);
}

TEST_F(ActionQueueTest, AWaitOfAnotherTypeQueuesNothing) {
  // The overload that takes only a type and a number accepts nothing but WAIT_FOR_SECONDS. Other
  // types are refused when appended, so the queue stays empty rather than holding steps with no
  // target.
  Manager().AppendQueue(AT::DIALOG_OPEN, 1.0f).AppendQueue(AT::STATUS_CHANGE, 2.0f);
  EXPECT_TRUE(Manager().queue().empty());
  Manager().AppendQueue(AT::WAIT_FOR_SECONDS, 0.25f);
  ASSERT_EQ(Manager().queue().size(), 1u);
  EXPECT_FLOAT_EQ(Manager().queue().front().action.ArgFloat(), 0.25f);
}

TEST_F(ActionQueueTest, RunningAgainDoesNotRestartAndLateItemsRunAfter) {
  UIDialog* a = Dialog("A");
  UIDialog* b = Dialog("B");
  // The 0.2 s wait stands in front of the open step, which keeps the queue busy while the test
  // adds more.
  Manager().AppendQueue(AT::WAIT_FOR_SECONDS, 0.2f).AppendQueue(a, AT::DIALOG_OPEN, false).RunQueue();
  // Three frames must stay shorter than the 0.2 s wait, or the second RunQueue would no longer
  // meet a running queue.
  host->Frame(3);
  // This RunQueue arrives in the middle of a run. The new step joins the end of that run and the
  // wait keeps its place at the front.
  Manager().AppendQueue(b, AT::DIALOG_OPEN, false).RunQueue();
  EXPECT_FALSE(a->IsShow());
  EXPECT_FALSE(b->IsShow()) << "the running wait still holds the queue";
  ASSERT_TRUE(QueueDone());
  EXPECT_TRUE(a->IsShow());
  EXPECT_TRUE(b->IsShow());
}

TEST_F(ActionQueueTest, StepsWhoseTargetIsMissingAreDroppedNotWaitedFor) {
  UIDialog* a = Dialog("A");
  UIDialog* gone = Dialog("Gone");
  auto* controller = host->Canvas()->CreateChild("St")->AddComponent<UIStatusController>();
  // Two configs make 0 and 1 the valid statuses, so the 5 queued below is out of range.
  controller->statusConfigs.resize(2);
  // The casts give the null targets a type, which selects the dialog and the animator overloads.
  // Four of the five steps cannot be carried out; only the last has a usable target.
  Manager()
      .AppendQueue(static_cast<UIDialog*>(nullptr), AT::DIALOG_OPEN, true)
      .AppendQueue(gone, AT::DIALOG_OPEN, true)
      .AppendQueue(static_cast<engine::Animator*>(nullptr), AT::ANIMATOR_PLAY, "Open")
      .AppendQueue(controller, AT::STATUS_CHANGE, 5)  // the controller would ignore 5
      .AppendQueue(a, AT::DIALOG_OPEN, false);
  // The dialog is destroyed after its step was queued, so the queue has to notice at run time that
  // a target it accepted has gone.
  engine::Node::Destroy(gone->node());
  host->Frame();  // the destroyed dialog is freed at the end of the frame
  Manager().RunQueue();
  ASSERT_TRUE(QueueDone());
  EXPECT_TRUE(a->IsShow());
  // The four are the null dialog, the destroyed dialog, the null animator and the status out of
  // range. Each is counted and skipped, and the run still reaches the step for A.
  EXPECT_EQ(Manager().DroppedCount(), 4);
}

TEST_F(ActionQueueTest, AnAnimationStepWaitsForItsClipAndAStatusStepForItsStatus) {
  // One node carries both targets: an animator whose only clip lasts 0.3 s, and a controller with
  // three configs, which makes status 2 the highest valid one.
  const nlohmann::json tree = nlohmann::json::parse(R"({"name": "Spinner", "components": [
    {"type": "Animator", "states": [{"name": "Spin", "clip": {"name": "Spin", "length": 0.3,
      "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0], [0.3, 90]]}]}}]},
    {"type": "UIStatusController", "statusConfigs": [{}, {}, {}]}]})");
  engine::Node* spinner = engine::Layout::InstantiateJson(tree, host->Canvas());
  auto* animator = spinner->GetComponent<engine::Animator>();
  auto* st = spinner->GetComponent<UIStatusController>();
  UIDialog* a = Dialog("A");
  double opened = -1;
  // The unanimated open comes last in the queue, so its time marks the moment when all earlier
  // steps were done.
  a->afterShowCallback = [&] { opened = engine::Time::Elapsed(); };
  const double start = engine::Time::Elapsed();
  Manager()
      .AppendQueue(animator, AT::ANIMATOR_PLAY, "Spin")
      .AppendQueue(st, AT::STATUS_CHANGE, 2)
      .AppendQueue(animator, AT::ANIMATOR_STOP, "")
      .AppendQueue(a, AT::DIALOG_OPEN, false)
      .RunQueue();
  ASSERT_TRUE(QueueDone());
  // The time can only have passed in the Spin clip, as no other step here has a duration. Had the
  // queue not waited for the clip, the dialog would have opened almost at once.
  EXPECT_GE(opened - start, 0.3 - 1e-3);
  EXPECT_EQ(st->currentStatus(), 2);
  // ANIMATOR_STOP leaves the animator disabled, and its empty string argument names no state.
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(Manager().DroppedCount(), 0);
}

TEST_F(ActionQueueTest, SetStatusOutsideTheConfigsChangesNothing) {
  engine::Node* root = host->Canvas()->CreateChild("Item");
  engine::Node* shown = root->CreateChild("Shown");
  engine::Node* hidden = root->CreateChild("Hidden");
  auto* st = root->AddComponent<UIStatusController>();
  st->statusConfigs.resize(2);
  st->statusConfigs[1].objShow = {shown};
  st->statusConfigs[1].objHide = {hidden};
  // With two configs the last valid index is 1, so 2 is just past the end. The status stays 0 and
  // the node that config 1 would hide is left active.
  st->SetStatus(2);
  EXPECT_EQ(st->currentStatus(), 0);
  EXPECT_TRUE(hidden->ActiveSelf());
  st->SetStatus(1);
  EXPECT_EQ(st->currentStatus(), 1);
  EXPECT_FALSE(hidden->ActiveSelf());
  EXPECT_TRUE(shown->ActiveSelf());
}

// A small scene laid out as data: two dialogs, a loading dialog, an active button and
// a status controller wired by paths.
constexpr const char* kScene = R"({
  "name": "Screen",
  "children": [
    { "name": "From", "components": [ { "type": "UIDialog" } ] },
    { "name": "Loading", "active": false, "components": [ { "type": "UIDialog" } ] },
    { "name": "To", "active": false, "components": [ { "type": "UIDialog" },
        { "type": "UIStatusController", "statusConfigs": [ {}, { "objShow": ["Badge"] } ] } ],
      "children": [ { "name": "Badge", "active": false } ] },
    { "name": "Go", "components": [ { "type": "UIActiveButton", "from": ["From"], "loading": "Loading", "to": ["To"] } ] },
    { "name": "Switch", "rect": { "size": [200, 100] }, "components": [ { "type": "UIStatusController",
        "statusConfigs": [ { "from": "From", "to": "To", "status": 1 } ] } ] }
  ] })";

TEST_F(ActionQueueTest, AnActiveButtonClosesFlashesLoadingThenOpens) {
  engine::Node* screen = engine::Layout::InstantiateJson(nlohmann::json::parse(kScene), host->Canvas());
  // From has no active flag in the scene and starts visible, so the button has something to close.
  // Loading and To start inactive.
  auto* from = screen->Find("From")->GetComponent<UIDialog>();
  auto* loading = screen->Find("Loading")->GetComponent<UIDialog>();
  auto* to = screen->Find("To")->GetComponent<UIDialog>();
  std::vector<std::string> order;
  // All four callbacks write to one list, so the test checks the order between dialogs and not
  // just that each one opened or closed.
  from->afterCloseCallback = [&] { order.push_back("close From"); };
  loading->afterShowCallback = [&] { order.push_back("open Loading"); };
  loading->afterCloseCallback = [&] { order.push_back("close Loading"); };
  to->afterShowCallback = [&] { order.push_back("open To"); };
  int clicks = 0;
  auto* button = screen->Find("Go")->GetComponent<UIActiveButton>();
  button->onClick().AddListener([&] { ++clicks; });
  button->Press();
  ASSERT_TRUE(QueueDone());
  // Loading must have closed again before To opens, so the two are never on screen together.
  EXPECT_EQ(order, (std::vector<std::string>{"close From", "open Loading", "close Loading", "open To"}));
  // The button's own click listeners still run beside the queue it fills, once for the single
  // press.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ActionQueueTest, AStatusControllerClickOpensTheTargetInItsStatus) {
  engine::Node* screen = engine::Layout::InstantiateJson(nlohmann::json::parse(kScene), host->Canvas());
  engine::Node* sw = screen->Find("Switch");
  host->Frame();
  // Switch can be tapped because the scene gives it a rect of 200 by 100. Its single config names
  // From, To and status 1.
  ASSERT_TRUE(host->TapNode(sw));
  ASSERT_TRUE(QueueDone());
  EXPECT_FALSE(screen->Find("From")->ActiveSelf());
  EXPECT_TRUE(screen->Find("To")->ActiveSelf());
  // Badge starts inactive and is listed only under To's second config, so it can appear only if To
  // was put into status 1.
  EXPECT_TRUE(screen->Find("To/Badge")->ActiveSelf());
  EXPECT_EQ(screen->Find("To")->GetComponent<UIStatusController>()->currentStatus(), 1);
}

}  // namespace
}  // namespace UITesvo::testing
