/*
 * Covers the rating prompts and the consent record, from the stored JSON through the controllers
 * to the dialogs that a user taps. RateController counts opportunities and remembers whether the
 * user has rated; the rate dialogs turn a star into thanks or a visit to the store page. The
 * consent record is read and written by two classes, one of the SDK and one of the game, under a
 * single key. Each test starts with an empty in-memory store and fresh singletons, and resetting
 * the singletons while keeping the store stands for a new run of the app.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/platform/services/StoreLinks.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Controls.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/custom/GameSetting.h"
#include "game/sdk/services/DataGDPRConfirm.h"
#include "game/sdk/services/RateController.h"
#include "game/sdk/services/ui/RateDialogs.h"
#include "game/ui/UIConstantString.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIRegistry.h"

namespace {

using engine::platform::services::RecordingStoreLinks;
using engine::platform::services::StoreLinks;
using TesvoSDK::RateController;

constexpr const char* kStorePage = "market://details?id=com.tesvo.solitaire";

class RateAndConsentTest : public ::testing::Test {
 protected:
  // The store comes first because the singletons read their records from it when they are created.
  // Dialog types are registered before any test loads a layout that uses them.
  void SetUp() override {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    host_ = std::make_unique<engine::TestHost>();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    UITesvo::RegisterGameUi();
    TesvoSDK::RegisterSdkServiceDialogs();
    UITesvo::UIDialogHost::Instance().Clear();
    StoreLinks::Install(&links_);
    // Added after the bus is cleared, or the clear would remove it again.
    Messenger::AddListener(EventDefine::ShowFinishRateMessage, [this] { ++finishMessages_; });
  }
  void TearDown() override {
    // The installed pointer refers to a member of this fixture, so it is withdrawn before that
    // member goes away.
    StoreLinks::Install(nullptr);
    UITesvo::UIDialogHost::Instance().Clear();
    host_.reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::KeyValueStore::InstallDefault(nullptr);
  }

  template <class T>
  T* Load(const std::string& layout) {
    engine::Node* n = engine::Layout::Instantiate("Prefabs/" + layout, host_->Canvas());
    // A fatal ASSERT needs a function that returns void, so failures are only noted here. The
    // result is then null, and callers use it without a check.
    EXPECT_NE(n, nullptr) << layout;
    T* t = n ? n->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << layout;
    return t;
  }
  // The replaced callback belongs to the current instance. After the singletons are reset it has
  // to be set again, or the default of 0 applies.
  RateController* Rates(int ratePop) {
    RateController* rates = RateController::Instance();
    rates->getRatePopTimes = [ratePop] { return ratePop; };
    return rates;
  }
  // Stars count from 1 and the list from 0, so star 5 is entry 4; at() throws for a star outside
  // the list.
  engine::Toggle* Star(TesvoSDK::UIRateBox* box, int star) { return box->uiStarBGList.at(star - 1); }
  static std::string Stored(const char* key) { return engine::KeyValueStore::Default().GetString(key); }

  std::unique_ptr<engine::TestHost> host_;
  RecordingStoreLinks links_;
  int finishMessages_ = 0;
};

TEST_F(RateAndConsentTest, EveryNthOpportunityOffersTheRateBox) {
  RateController* rates = Rates(3);
  std::vector<bool> offers;
  for (int i = 0; i < 7; ++i) offers.push_back(rates->IsShowRate());
  // With 3 as the interval the 3rd and 6th calls offer the box. The count runs on past an offer,
  // so seven calls are stored as 7.
  EXPECT_EQ(offers, (std::vector<bool>{false, false, true, false, false, true, false}));
  EXPECT_EQ(Stored("RateCtrlSaveDate"), R"({"askedRateTime":7,"isRated":false})");
}

// An interval of 0 turns the prompt off before anything is counted, which is why not even the key
// appears in the store.
TEST_F(RateAndConsentTest, WithoutARatePopNothingIsOfferedOrCountedOrWritten) {
  RateController* rates = RateController::Instance();  // default: no ad policy, 0
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(rates->IsShowRate());
  EXPECT_EQ(rates->saveData.askedRateTime, 0);
  EXPECT_FALSE(engine::KeyValueStore::Default().HasKey("RateCtrlSaveDate"));
}

TEST_F(RateAndConsentTest, ARatedUserIsNeverAskedAgainAcrossRuns) {
  engine::KeyValueStore::Default().SetString("RateCtrlSaveDate", R"({"askedRateTime":4,"isRated":true})");
  // An interval of 1 would offer the box at every call, so the refusal can only come from the
  // stored isRated. The count also stays at 4.
  RateController* rates = Rates(1);
  EXPECT_TRUE(rates->rated());
  EXPECT_FALSE(rates->IsShowRate());
  EXPECT_EQ(rates->saveData.askedRateTime, 4);
}

TEST_F(RateAndConsentTest, AnUnreadableRecordStartsFromZero) {
  // The text is not valid JSON. With an interval of 2, a refusal followed by an offer shows that
  // counting began at 0.
  engine::KeyValueStore::Default().SetString("RateCtrlSaveDate", "{broken");
  RateController* rates = Rates(2);
  EXPECT_FALSE(rates->rated());
  EXPECT_FALSE(rates->IsShowRate());
  EXPECT_TRUE(rates->IsShowRate());
}

// One star with its expected outcome: thanks and storePage exclude each other, with the border
// between 3 and 4.
struct StarCase {
  int star;
  bool thanks;
  bool storePage;
};

TEST_F(RateAndConsentTest, PickingAStarRatesThanksLowRatingsAndSendsHighOnesToTheStore) {
  const StarCase cases[] = {
      {1, true, false}, {2, true, false}, {3, true, false}, {4, false, true}, {5, false, true}};
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.star);
    links_.opened.clear();
    finishMessages_ = 0;
    // The store is emptied before the singletons are reset. Otherwise the new controller would
    // read the previous star's isRated and the check for rated() below would prove nothing.
    engine::KeyValueStore::Default().DeleteAll();
    core::ResetSingletonsForTesting();
    auto* box = Load<TesvoSDK::UIRateBox>("UIRateBox");
    std::vector<std::string> messages;
    box->showMessage = [&](const std::string& text) { messages.push_back(text); };
    box->Show();
    ASSERT_EQ(box->uiStarBGList.size(), 5u);
    for (engine::Node* image : box->uiStarList) EXPECT_FALSE(image->ActiveSelf());
    host_->Frame();
    ASSERT_TRUE(host_->TapNode(Star(box, c.star)->node()));
    EXPECT_EQ(messages, c.thanks ? std::vector<std::string>{UITesvo::UIConstantString::RATE_3_STAR_TIP}
                                 : std::vector<std::string>{});
    EXPECT_EQ(links_.opened, c.storePage ? std::vector<std::string>{kStorePage} : std::vector<std::string>{});
    EXPECT_TRUE(RateController::Instance()->rated());
    EXPECT_EQ(finishMessages_, 1);
    EXPECT_FALSE(box->GetDialogActiveSelf());
    // The box is only hidden by the tap, so it is destroyed before the next pass loads its own.
    engine::Node::Destroy(box->node());
    host_->Frame();
  }
}

TEST_F(RateAndConsentTest, ClosingTheRateBoxCountsAsRated) {
  auto* box = Load<TesvoSDK::UIRateBox>("UIRateBox_L");
  box->Show();
  host_->Frame();
  ASSERT_TRUE(host_->TapNode(box->uiCloseBtn->node()));
  EXPECT_TRUE(RateController::Instance()->rated());
  // Closing marks the user as rated without counting an opportunity. Unlike a picked star, it
  // neither opens the store nor sends the finish message.
  EXPECT_EQ(Stored("RateCtrlSaveDate"), R"({"askedRateTime":0,"isRated":true})");
  EXPECT_TRUE(links_.opened.empty());
  EXPECT_EQ(finishMessages_, 0);
  EXPECT_FALSE(box->GetDialogActiveSelf());
}

TEST_F(RateAndConsentTest, TheWinHookOpensTheBoxOnlyWhenDue) {
  auto* box = Load<TesvoSDK::UIRateBox>("UIRateBox");
  Rates(2);
  // Set to another type first, so that the check below can see OfferRateBox change it to game_win.
  box->SetType(TesvoSDK::RateType::unlock);
  EXPECT_FALSE(TesvoSDK::OfferRateBox(box));
  EXPECT_FALSE(box->GetDialogActiveSelf());
  EXPECT_TRUE(TesvoSDK::OfferRateBox(box));
  EXPECT_TRUE(box->GetDialogActiveSelf());
  EXPECT_EQ(box->type, TesvoSDK::RateType::game_win);
  EXPECT_FALSE(TesvoSDK::OfferRateBox(nullptr));
}

// Every Show or Close runs its whole sequence, even when the dialog already is in that
// state, because the state is back in IDLE after each call.
TEST_F(RateAndConsentTest, SdkDialogsRunTheirWholeSequenceOnEveryCall) {
  engine::Node* n = host_->Canvas()->CreateChild("Rate");
  auto* dialog = n->AddComponent<TesvoSDK::UIRate>();
  std::vector<std::string> calls;
  dialog->beforeShowCallback = [&] { calls.push_back("beforeShow"); };
  // Notes whether the node is active at the moment of the call. The expected list thereby fixes
  // the order: activation comes before afterShow, and deactivation before afterClose.
  dialog->afterShowCallback = [&] { calls.push_back(n->ActiveSelf() ? "afterShow(active)" : "afterShow"); };
  dialog->beforeCloseCallback = [&] { calls.push_back("beforeClose"); };
  dialog->afterCloseCallback = [&] {
    calls.push_back(n->ActiveSelf() ? "afterClose(active)" : "afterClose");
  };
  dialog->Close();
  dialog->Show();
  dialog->Show();
  EXPECT_EQ(dialog->state(), TesvoSDK::UIDialog::ReadyState::IDLE);
  dialog->Close();
  dialog->Close();
  EXPECT_EQ(calls, (std::vector<std::string>{"beforeClose", "afterClose", "beforeShow", "afterShow(active)",
                                             "beforeShow", "afterShow(active)", "beforeClose", "afterClose",
                                             "beforeClose", "afterClose"}));
  EXPECT_FALSE(n->ActiveSelf());
}

TEST_F(RateAndConsentTest, TheTipRateStarRatesAfterAPauseAndCloses) {
  auto* tip = Load<TesvoSDK::UITipRate>("UITipRate");
  tip->Show();
  ASSERT_TRUE(tip->init);
  ASSERT_EQ(tip->mStars.size(), 5u);
  host_->Frame();
  // Entry 4 is the fifth star, which leads to the store page. The visit and the rating wait for
  // the short pause, so nothing is open right after the tap.
  ASSERT_TRUE(host_->TapNode(tip->mStars[4]->node()));
  EXPECT_TRUE(links_.opened.empty()) << "waits 0.05 s first";
  host_->RunSeconds(0.1);
  EXPECT_EQ(links_.opened, std::vector<std::string>{kStorePage});
  EXPECT_TRUE(RateController::Instance()->rated());
  EXPECT_FALSE(tip->GetDialogActiveSelf());

  // Showing the dialog again must clear the star picked above, since the same instance is reused.
  tip->Show();
  for (engine::Toggle* star : tip->mStars) EXPECT_FALSE(star->isOn()) << "every star starts off";
}

TEST_F(RateAndConsentTest, TheTipBoxMovesTheRateStageOnOrSwitchesItOff) {
  game::GameSetting* setting = game::GameSetting::Instance();
  auto* box = Load<UITesvo::UIRateTipBox>("UIRateTipBox");
  // Each pair is the stage before and after the Later button: 2 goes to 7 and 7 to 10, while 10, 1
  // and 0 stay as they are.
  const std::pair<int, int> later[] = {{2, 7}, {7, 10}, {10, 10}, {1, 1}, {0, 0}};
  for (auto [from, to] : later) {
    setting->rateNotice = from;
    box->Show(false);
    host_->Frame();
    box->OnLaterBtn();
    EXPECT_EQ(setting->rateNotice, to) << from;
    EXPECT_EQ(engine::KeyValueStore::Default().GetInt("rateNotice"), to);
  }
  // With a type other than game_win, Later leaves the stage alone: 2 stays 2 instead of becoming
  // 7.
  box->SetType(TesvoSDK::RateType::unlock);
  setting->rateNotice = 2;
  box->OnLaterBtn();
  EXPECT_EQ(setting->rateNotice, 2) << "only after a win";

  int storeOpens = 0;
  box->showRate = [&] { ++storeOpens; };
  box->Show(false);
  host_->Frame();
  ASSERT_TRUE(host_->TapNode(box->uiRateBtn->node()));
  host_->RunSeconds(0.5);
  // The rate button sets the stage to 0 even though the box still has the unlock type, so the
  // limit on Later does not hold here.
  EXPECT_EQ(setting->rateNotice, 0);
  EXPECT_EQ(storeOpens, 1);
  EXPECT_EQ(finishMessages_, 1);
  EXPECT_FALSE(box->IsShow());
}

TEST_F(RateAndConsentTest, AConsentRecordIsCreatedOnceAndAnUnreadableOneIsReplaced) {
  TesvoSDK::DataGDPRConfirm* data = TesvoSDK::DataGDPRConfirm::Instance();
  // Asking for the instance is enough to write the default record. It says agree but not answered,
  // so a default can be told from a real choice.
  EXPECT_EQ(Stored("GDPRConfirm"), R"({"firstShow":true,"agree":true,"answered":false})");
  data->SetGDPRAgreeState(false);
  engine::SceneManager::Get().Reset();
  core::ResetSingletonsForTesting();
  EXPECT_FALSE(TesvoSDK::DataGDPRConfirm::Instance()->GetGDPRAgreeState()) << "kept across runs";

  // Valid JSON, but an array and not an object, so it is treated as unreadable and the defaults
  // are written over it.
  engine::KeyValueStore::Default().SetString("GDPRConfirm", "[]");
  engine::SceneManager::Get().Reset();
  core::ResetSingletonsForTesting();
  EXPECT_TRUE(TesvoSDK::DataGDPRConfirm::Instance()->GetGDPRAgreeState());
  EXPECT_EQ(Stored("GDPRConfirm"), R"({"firstShow":true,"agree":true,"answered":false})");
}

TEST_F(RateAndConsentTest, TheTwoCopiesOfTheRecordNeverUndoEachOther) {
  TesvoSDK::DataGDPRConfirm* sdk = TesvoSDK::DataGDPRConfirm::Instance();
  game::DataGDPRConfirm* gameSide = game::DataGDPRConfirm::Instance();
  gameSide->SetGDPRAgreeState(false);
  // The SDK copy was loaded while agree was still true. It has to take in the game's change before
  // it writes, or this call would store agree as true again.
  sdk->SetGDPRFirstShow(false);
  EXPECT_FALSE(sdk->GetGDPRAgreeState());
  EXPECT_EQ(Stored("GDPRConfirm"), R"({"firstShow":false,"agree":false,"answered":true})");
}

TEST_F(RateAndConsentTest, TheConsentDialogRecordsTheAnswerAndGoesAway) {
  // The order matters for the check before the tap. In the first pass the earlier value is the
  // default, true; in the second it is the false recorded by the first, so !agree holds both
  // times.
  for (const bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    auto* dialog = Load<TesvoSDK::UIGDPRConfirmDialog>("UIGDPRConfirmDialog");
    dialog->Show();
    ASSERT_NE(host_->Canvas()->Find("UIGDPRConfirmDialog"), nullptr);
    TesvoSDK::DataGDPRConfirm* data = TesvoSDK::DataGDPRConfirm::Instance();
    // Showing the dialog already clears the first-show flag, before the user has answered.
    EXPECT_FALSE(data->GetGDPRFirstShow());
    EXPECT_EQ(data->GetGDPRAgreeState(), !agree) << "the other answer came before";
    host_->Frame();
    ASSERT_TRUE(host_->TapNode(agree ? dialog->mAgreeBtn->node() : dialog->mDisagreeBtn->node()));
    EXPECT_EQ(data->GetGDPRAgreeState(), agree);
    host_->Frame();
    EXPECT_EQ(host_->Canvas()->Find("UIGDPRConfirmDialog"), nullptr) << "destroyed after closing";
  }
}

TEST_F(RateAndConsentTest, TheGameCopyOfTheConsentDialogWorksTheSameWay) {
  engine::Node* n = host_->Canvas()->CreateChild("Consent");
  engine::Node* agree = n->CreateChild("Agree");
  auto* button = agree->AddComponent<engine::Button>();
  // The dialog is put together by hand with only an agree button, so the refusal is made by
  // calling ClickDisagree directly.
  auto* dialog = n->AddComponent<UITesvo::UIGDPRConfirmDialog>();
  dialog->mAgreeBtn = button;
  dialog->Show(false);
  ASSERT_NE(host_->Canvas()->Find("Consent"), nullptr);
  EXPECT_FALSE(game::DataGDPRConfirm::Instance()->GetGDPRFirstShow());
  dialog->ClickDisagree();
  // Gives the closing time to finish, after which the node must be gone.
  host_->RunSeconds(0.5);
  EXPECT_FALSE(TesvoSDK::DataGDPRConfirm::Instance()->GetGDPRAgreeState()) << "the SDK reads the same record";
  EXPECT_EQ(host_->Canvas()->Find("Consent"), nullptr) << "destroyed after closing";
}

}  // namespace
