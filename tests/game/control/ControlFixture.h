// A game controller on in-memory services, with deal tables generated from a seed and
// helpers that play frames and arrange the table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/control/GameControl.h"
#include "game/table/CardPiles.h"

namespace game::testing {

// A layout string for a shuffled deck: seven columns of 1..7 cards, in table codes.
inline std::string MakeLayout(std::mt19937& rng) {
  std::vector<int> cards(52);
  for (int i = 0; i < 52; ++i) cards[i] = i;
  std::shuffle(cards.begin(), cards.end(), rng);
  std::string out;
  int next = 0;
  for (int col = 0; col < 7; ++col) {
    if (col) out += "|";
    for (int k = 0; k <= col; ++k, ++next)
      out += std::to_string(cards[next] / 13) + "-" + std::to_string(cards[next] % 13 + 1) + " ";
  }
  return out;
}

// The three deal tables: levels 0 (with the novice deals) to 4, 20 daily and 10 random deals.
struct DealTables {
  std::string levels, daily, random;
};

inline DealTables MakeTables(unsigned seed) {
  std::mt19937 rng(seed);
  nlohmann::json levels = nlohmann::json::object(), daily = nlohmann::json::object(),
                 random = nlohmann::json::object();
  int n = 0;
  for (int i = 0; i < 10; ++i)
    levels["k" + std::to_string(n++)] = {{"id", 200001 + i}, {"data", MakeLayout(rng)}, {"lv", 0}};
  for (int lv = 1; lv <= 4; ++lv)
    for (int i = 0; i < 6; ++i)
      levels["k" + std::to_string(n++)] = {
          {"id", 300000 + lv * 100 + i}, {"data", MakeLayout(rng)}, {"lv", lv}};
  for (int i = 0; i < 20; ++i)
    daily["d" + std::to_string(i)] = {{"id", 210000 + i}, {"data", MakeLayout(rng)}};
  for (int i = 0; i < 10; ++i)
    random["r" + std::to_string(i)] = {{"id", 220000 + i}, {"data", MakeLayout(rng)}};
  return {levels.dump(), daily.dump(), random.dump()};
}

class ControlTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    DealTables t = MakeTables(7);
    deals.Load(t.daily, t.random, t.levels);
    Make();
  }

  void Make() {
    control.reset();
    control = std::make_unique<GameControl>(GameControl::Services{
        store, stats, records, settings, deals,
        [this](const std::string& e, int v) { events.push_back(e + ":" + std::to_string(v)); },
        [this](const std::string& s) { sounds.push_back(s); }, [this] { return today; },
        [this] { return now; }});
    control->SetScreenSize({720, 1280});
  }

  // Frames of 1/60 s; the clock of whole seconds follows.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      elapsed += 1.0 / 60;
      now = 1'700'000'000 + static_cast<std::int64_t>(elapsed);
      control->Update(1.0f / 60);
    }
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  // Plays frames until no deal, restore or restart runs and every card rests.
  void Settle() {
    for (int i = 0; i < 2000 && (control->Busy() || Moving()); ++i) Frames(1);
    Frames(30);
  }
  bool Moving() {
    for (CardBase* c : control->deck())
      if (c->moving()) return true;
    return false;
  }
  void StartFirstGame() {
    control->Start();
    Seconds(1.3f);
    Settle();
  }

  Table& T() { return control->table(); }
  CardAnchor* Col(int i) { return T().cardAnchorList()[i]; }
  CardSite* Site(int i) { return T().cardSiteList()[i]; }

  // Empties every pile and places the cards given per pile (bottom first) as "suit:rank:up".
  struct Placed {
    CardSlot* pile;
    std::vector<std::tuple<int, int, bool>> cards;
  };
  void Arrange(const std::vector<Placed>& piles) {
    T().ResetAll();
    for (const Placed& p : piles) {
      std::vector<CardBase*> cards;
      for (auto [s, r, up] : p.cards) {
        CardBase* c = T().Card(s, r);
        c->Flip(up, false);
        c->set_clickable(up);
        cards.push_back(c);
      }
      p.pile->AddCards(cards, -1);
      p.pile->SetRefresh();
    }
    Frames(2);
  }

  std::string TableText() {
    std::string out;
    for (CardSlot* p : T().PlayPiles()) out += p->type + "=" + p->ToJsonString() + "\n";
    return out;
  }

  MemoryStore store;
  std::int64_t now = 1'700'000'000;
  double elapsed = 0;
  BasicGameStats stats{[this] { return now; }};
  MemoryRecords records;
  TableSettings settings;
  SolvableData deals{1234};
  engine::DateTime today{2026, 12, 22};
  std::vector<std::string> events, sounds;
  std::unique_ptr<GameControl> control;
};

}  // namespace game::testing
