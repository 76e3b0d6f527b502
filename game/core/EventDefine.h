// Names of the game's bus events (Messenger).
#pragma once

struct EventDefine {
  static constexpr const char* ShowFinishRateMessage = "ShowFinishRateMessage";
  static constexpr const char* ShowFinishInviteMessage = "ShowFinishInviteMessage";
  static constexpr const char* ShowTableMessage = "ShowTableMessage";                        // bool show
  static constexpr const char* ShowDailyWinCrownAniMessage = "ShowDailyWinCrownAniMessage";  // date, bool
  static constexpr const char* Show7DayWinCrownAniMessage = "Show7DayWinCrownAniMessage";    // int
  static constexpr const char* ShowDailyWinMedalAniMessage = "ShowDailyWinMedalAniMessage";  // int
  static constexpr const char* SelfAdIconRefresh = "SelfAdIconRefresh";
  static constexpr const char* BACKDROP_CHANGED = "backdrop_changed";
  static constexpr const char* CARD_FRONT_CHANGED = "card_front_changed";
  static constexpr const char* CARD_BACK_CHANGED = "card_back_changed";
  static constexpr const char* LANGUAGE_CHANGED = "language_changed";
  static constexpr const char* ORIENTATION_CHANGED = "orientation_changed";
  static constexpr const char* UI_LAYOUT_CHANGED =
      "ui_layout_changed";  // int orientation (0 portrait, 1 landscape)
  static constexpr const char* ON_DAILY_ITEM_CLICK = "on_daily_item_click";  // calendar cell
  static constexpr const char* THEME_CHANGED = "theme_changed";
  // The same text as THEME_CHANGED: broadcasting either reaches the same listeners.
  static constexpr const char* SHOW_THEMEITEM = "theme_changed";
  static constexpr const char* QUIT_GAME = "quit_game";
  static constexpr const char* LAYOUT_READY = "layout_ready";
  static constexpr const char* START_GAME = "start_game";
  static constexpr const char* FINISH_GAME = "finish_game";
  static constexpr const char* GA_READY = "ga_ready";
  static constexpr const char* DEAL_INFO = "deal_info";  // the game type
  static constexpr const char* STAREXP = "star_exp";
  static constexpr const char* UPDATETOPMEDAL = "updateMedal";
  static constexpr const char* UIBUTTONGOALSANIM = "uibuttonGoalanim";  // two strings

  // Gift progress (goals screen) and magic wand events.
  static constexpr const char* GIFT_PROGRESS_ANIM_COMPLETED = "gift_progress_anim_completed";
  static constexpr const char* GIFT_PROGRESS_FULL = "gift_progress_full";
  static constexpr const char* GIFT_REWARD_CLAIM = "gift_reward_claim";
  static constexpr const char* MAGIC_WAND_COUNT_UPDATED = "magic_wand_count_updated";  // int
  static constexpr const char* AFTER_FETCH_MAGIC_WAND = "after_fetch_magic_wand";

  // Kinds of the utilities' debug lines; the name appears in the line.
  enum class DebugType { Log, Warning, Error, Ad, Net, Data };
};

// The debug kind's name ("Log", "Warning", ...).
const char* DebugTypeName(EventDefine::DebugType type);
