// Items locked behind an invitation: the saved state, the unlock flow and the yes/no
// invitation dialog on its layout.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Controls.h"
#include "game/analytics/DataInvite.h"
#include "game/analytics/InviteFlow.h"
#include "game/analytics/UITipInvite.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/custom/GameSetting.h"
#include "game/ui/UIConstantString.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIRegistry.h"
#include "tests/game/analytics/AnalyticsTestSupport.h"

namespace TesvoGame::testing {
namespace {

// The flow's three callbacks only record what they are given. askYesNo answers inside the call, so
// the whole flow has run by the time ShowInvite2Unlock returns.
class InviteTest : public AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    // The bus is shared between tests, and listeners can capture a test's local variables, so it
    // is emptied before and after each test.
    Messenger::Bus().Clear();
    flow.askYesNo = [this](const std::string& text, std::function<void(bool)> answer) {
      asked.push_back(text);
      answer(answerYes);
    };
    flow.showMessage = [this](const std::string& text) { shown.push_back(text); };
    flow.shareInvitation = [this](const std::string& text) { shared.push_back(text); };
  }
  void TearDown() override {
    flow.Listen(false);
    Messenger::Bus().Clear();
    UITesvo::UIDialogHost::Instance().Clear();
    AnalyticsFixture::TearDown();
  }
  // A new process on the same store.
  void Restart() {
    // The old host goes first, then the singletons, then a new host is made. The store is not
    // cleared, so only what was saved survives.
    host.reset();
    core::ResetSingletonsForTesting();
    host = std::make_unique<engine::TestHost>();
  }

  InviteFlow flow;
  bool answerYes = false;
  std::vector<std::string> asked, shown, shared;
};

TEST_F(InviteTest, AnsweringNoLeavesTheItemsLockedAndTheSettingUnchanged) {
  flow.Listen(true);
  int broadcasts = 0;
  Messenger::AddListener(EventDefine::ShowFinishInviteMessage, [&] { ++broadcasts; });
  flow.ShowInvite2Unlock();
  EXPECT_EQ(asked, std::vector<std::string>{UITesvo::UIConstantString::INVITE_FRIENDS_MESSAGE});
  EXPECT_EQ(broadcasts, 0);
  EXPECT_TRUE(shared.empty());
  EXPECT_TRUE(DataInvite::Instance()->NeedShowInviteLock());
  // The key must be absent altogether: answering no writes nothing, not even the old value.
  EXPECT_FALSE(Store().HasKey("inviteNotice"));
}

TEST_F(InviteTest, ConfirmedInvitationUnlocksForGoodAcrossARestart) {
  flow.Listen(true);
  answerYes = true;
  flow.ShowInvite2Unlock();
  ASSERT_EQ(shared.size(), 1u);
  const auto& texts = UITesvo::UIConstantString::INVITE_MESSAGE;
  // The shared text may be any entry of the list, so the test checks membership and not one fixed
  // message.
  EXPECT_NE(std::find(texts.begin(), texts.end(), shared[0]), texts.end());
  EXPECT_EQ(shown, std::vector<std::string>{UITesvo::UIConstantString::RATE_5_STAR_TIP});
  EXPECT_FALSE(DataInvite::Instance()->NeedShowInviteLock());
  // The default of -1 tells a missing key apart from a stored "off".
  EXPECT_EQ(Store().GetInt("inviteNotice", -1), DataInvite::INVITE_NOTICE_OFF);

  // The flow object outlives the restart, so it stops listening before the singletons are
  // replaced.
  flow.Listen(false);
  Restart();
  EXPECT_FALSE(DataInvite::Instance()->NeedShowInviteLock());
  EXPECT_EQ(game::GameSetting::Instance()->inviteNotice, 0);
}

// Builds the real dialog from its JSON layout. The component types are registered before the
// layout is instantiated, because the layout creates its components through them.
class UITipInviteTest : public InviteTest {
 protected:
  void SetUp() override {
    InviteTest::SetUp();
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    UITesvo::RegisterGameUi();
    RegisterAnalyticsDialogs();
    std::ifstream file(std::string(SOLITAIRE_SOURCE_DIR) + "/tests/game/analytics/UITipInvite.json");
    std::stringstream text;
    text << file.rdbuf();
    engine::Node* node = engine::Layout::InstantiateJson(nlohmann::json::parse(text.str()), host->Canvas());
    ASSERT_NE(node, nullptr);
    dialog = node->GetComponent<UITipInvite>();
    ASSERT_NE(dialog, nullptr);
    // Counts invitations in place of sending them, separately from the yes/no answers, so that a
    // test can check both effects of a tap.
    dialog->sendInvitation = [this] { ++sent; };
  }
  // Shows the dialog, waits for it to open, taps `button`, waits for it to close.
  void Answer(bool confirm) {
    // The callback refers to this local variable, so it is set anew on each call, before the
    // dialog is shown.
    bool opened = false;
    dialog->afterShowCallback = [&] { opened = true; };
    dialog->ShowNY(true, [this](bool yes) { answers.push_back(yes); });
    engine::Button* button = confirm ? dialog->uiConfirmBtn : dialog->uiLaterBtn;
    // A failed ASSERT leaves only this helper. The test goes on, and its own checks on the answers
    // then fail.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(host->RunUntil([&] { return opened; }));
    ASSERT_TRUE(host->TapNode(button->node()));
    // Waiting for the node to switch off means that the answer and the count are final when the
    // helper returns.
    ASSERT_TRUE(host->RunUntil([&] { return !dialog->node()->ActiveSelf(); }));
  }

  UITipInvite* dialog = nullptr;
  int sent = 0;
  std::vector<bool> answers;
};

TEST_F(UITipInviteTest, LaterClosesAndAnswersNo) {
  Answer(false);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(sent, 0);
}

TEST_F(UITipInviteTest, ConfirmSendsTheInvitationClosesAndAnswersYes) {
  Answer(true);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(sent, 1);
}

}  // namespace
}  // namespace TesvoGame::testing
