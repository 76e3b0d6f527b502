// The consent record for personalised ads, saved as "GDPRConfirm": whether the consent
// dialog is still to be shown, whether the user agrees and whether the user has answered
// at all. A new record says "agrees" (older files keep that default), but ads are
// personalised only once the user has answered and agreed. Two copies own it, the
// game's and the SDK's (the one the ad code reads); both read and write the one stored
// record on every call, so neither can overwrite the other's newer answer with a copy
// it held in memory.
#pragma once

#include "game/core/GameSaveData.h"
#include "game/core/Json.h"
#include "game/core/Singleton.h"

namespace core {

// The shared body of both copies; `Store` is the copy's store facade.
template <class Record, class Store>
class BasicDataGDPRConfirm {
 public:
  static constexpr const char* SAVE_KEY = "GDPRConfirm";

  // Loads the record, or creates the default one and saves it at once.
  void Init() {
    if (const auto stored = Store::template Load<Record>(SAVE_KEY)) {
      data_ = *stored;
    } else {
      data_ = Record{};
      Save();
    }
  }
  void Save() { Store::Save(SAVE_KEY, data_); }

  bool GetGDPRFirstShow() { return Current().firstShow; }
  void SetGDPRFirstShow(bool first) {
    Current().firstShow = first;
    Save();
  }
  bool GetGDPRAgreeState() { return Current().agree; }
  // The user's answer: agreed or not.
  void SetGDPRAgreeState(bool agree) {
    Record& record = Current();
    record.agree = agree;
    record.answered = true;
    Save();
  }
  bool GetGDPRAnswered() { return Current().answered; }
  // Whether ad requests may be personalised: only after the user agreed in the dialog.
  bool PersonalisedAdsAllowed() {
    const Record& record = Current();
    return record.answered && record.agree;
  }

 private:
  // The stored record (the other copy may have changed it); the held one when the
  // stored text cannot be read.
  Record& Current() {
    if (const auto stored = Store::template Load<Record>(SAVE_KEY)) data_ = *stored;
    return data_;
  }
  Record data_;
};

}  // namespace core

namespace game {

struct GDPRConfirm {
  bool firstShow = true;
  bool agree = true;
  bool answered = false;
  RECORD_JSON_FIELDS(GDPRConfirm, firstShow, agree, answered)
};

class DataGDPRConfirm : public ::Singleton<DataGDPRConfirm>,
                        public core::BasicDataGDPRConfirm<GDPRConfirm, ::GameSaveData> {
 protected:
  void Awake() override { Init(); }
};

}  // namespace game

namespace TesvoSDK {

struct GDPRConfirm {
  bool firstShow = true;
  bool agree = true;
  bool answered = false;
  RECORD_JSON_FIELDS(GDPRConfirm, firstShow, agree, answered)
};

class DataGDPRConfirm : public Singleton<DataGDPRConfirm>,
                        public core::BasicDataGDPRConfirm<GDPRConfirm, TesvoSDK::GameSaveData> {
 protected:
  void Awake() override { Init(); }
};

}  // namespace TesvoSDK
