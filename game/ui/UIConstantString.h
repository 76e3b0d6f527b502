// Fixed texts of the game. Most are localisation keys, looked up where they are used.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace UITesvo {

struct UIConstantString {
  static constexpr const char* Version = "1.10.014";
  static constexpr const char* RATE_3_STAR_TIP = "Thanks for your rating.";
  static constexpr const char* RATE_5_STAR_TIP = "Congratulation! Check new card back in option";
  static constexpr const char* DAILY_SOLVED = "solved";
  static constexpr const char* DAILY_UNSOLVED = "unsolved";
  static constexpr const char* NOTIFICATION_UNFINISH = "You are running an unfinished game.";
  static constexpr const char* NOTIFICATION_DAILY_GAME = "New Daily Challenge is ready.";
  static constexpr const char* STATS_RESET_TIP = "Are you sure you want to reset statistics?";
  static constexpr const char* GAME_NAME = "solitaire";
  static constexpr const char* INVITE_TITLE = "Invite Title";
  static constexpr const char* INVITE_FRIENDS_MESSAGE = "Invite Friends to unlock new card back style?";
  static constexpr const char* DAILY_CHALLENGE_NO_NET = "nonet";
  static constexpr const char* QUIT_GAME = "quit game";
  static constexpr const char* APPLY_BACKDROP = "apply backdrop";
  static constexpr const char* VIDEO_NOT_READY = "Video isn't ready yet.\nPlease try again later.";
  static const std::vector<std::string> INVITE_MESSAGE;
  static const std::vector<std::string> NOTIFICATION_BACK2GAME;

  // Language name -> that language's own name for itself (the table's "language"
  // row), filled on first use; "" for a language the table does not know.
  static std::string GetCountyLanguage(const std::string& country);
  static const std::map<std::string, std::string>& COUNTRY_LANGUAGE();
};

}  // namespace UITesvo
