/*
 * Loads the ad test switches from the key-value store into a panel and writes them back on commit,
 * and picks random icon names for a developer button. Awake finds the controls, wires the buttons
 * and shows the stored values; edits stay in the controls until CommitData runs.
 */
#include "game/sdk/services/DevTools.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Format.h"
#include "game/core/Utils.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {
namespace {

template <class T>
T* ChildComponent(engine::Node* root, const char* path) {
  engine::Node* child = root->Find(path);
  return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace

void DevToolkit::Awake() {
  engine::Node* root = node();
  // A reference that is already set is kept; only empty ones are looked up by child path. A
  // control that is not found stays null, and the code below skips it.
  if (!btnCommit) btnCommit = ChildComponent<engine::Button>(root, "btnCommit");
  if (!btnClear) btnClear = ChildComponent<engine::Button>(root, "btnClear");
  if (!tgForTest) tgForTest = ChildComponent<engine::Toggle>(root, "tgForTest");
  if (!tgAdmobBidding) tgAdmobBidding = ChildComponent<engine::Toggle>(root, "tgAdmobBidding");
  if (!inputHash) inputHash = ChildComponent<engine::Text>(root, "inputHash");

  if (btnCommit) btnCommit->onClick.AddListener([this] { CommitData(); });
  if (btnClear) btnClear->onClick.AddListener([this] { ClearCache(); });
  engine::KeyValueStore& store = engine::KeyValueStore::Default();
  // Only a stored 1 counts as on; a missing key reads as 0.
  if (tgForTest) tgForTest->SetIsOn(store.GetInt(TEST_AD_KEY, 0) == 1, false);
  if (tgAdmobBidding) tgAdmobBidding->SetIsOn(store.GetInt(TEST_BIDDING_KEY, 0) == 1, false);
  if (inputHash) inputHash->SetText(store.GetString(TEST_HASH_KEY, ""));
}

void DevToolkit::CommitData() {
  engine::KeyValueStore& store = engine::KeyValueStore::Default();
  // A missing toggle is stored as 0, so committing from a panel without it turns that test mode
  // off.
  store.SetInt(TEST_AD_KEY, tgForTest && tgForTest->isOn() ? 1 : 0);
  store.SetInt(TEST_BIDDING_KEY, tgAdmobBidding && tgAdmobBidding->isOn() ? 1 : 0);
  // An empty field leaves the earlier hash in the store.
  if (inputHash && !inputHash->text().empty()) store.SetString(TEST_HASH_KEY, inputHash->text());
  node()->SetActive(false);
}

void DevToolkit::ClearCache() {
  TesvoUtils::Log("DevToolkit: clearing every stored key and quitting");
  engine::KeyValueStore::Default().DeleteAll();
  if (engine::Engine* engine = engine::Engine::Current()) engine->Quit();
}

void DevAdController::UpdateData() {
  TesvoUtils::Log("DevAdController UpdateData");
}

std::string DevAdController::GetIconName() const {
  // A count of zero or less is treated as 1, which always gives "Tip-Button-01". With 21, a draw
  // of 4 becomes 5 and is padded to "Tip-Button-05".
  const int count = iconCount > 0 ? iconCount : 1;
  return core::Format("Tip-Button-{0:D2}", core::CommonUtils::GetRandomInt(count) + 1);
}

}  // namespace TesvoSDK
