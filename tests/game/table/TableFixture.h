// A table with the piles laid out in a row and helpers to put known cards on it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/base/Log.h"
#include "game/table/CardPiles.h"
#include "game/table/Table.h"

namespace game::testing {

// A card named like "5S" (rank then suit letter D/H/S/C), "KH", "AD", "TC"; a leading
// "_" marks it face down.
struct CardName {
  int suit, rank;
  bool up;
};

inline CardName Parse(const std::string& text) {
  bool up = text[0] != '_';
  std::string t = up ? text : text.substr(1);
  std::string ranks = "A23456789TJQK";
  std::string suits = "DHSC";
  return {static_cast<int>(suits.find(t[1])), static_cast<int>(ranks.find(t[0])) + 1, up};
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    // Piles at distinct points: foundations and stock along the top, columns below.
    for (int i = 0; i < 4; ++i) table.cardSiteList()[i]->SetParent({-0.5f + 0.15f * i, 0.8f, 0});
    table.cardDraw()->SetParent({0.35f, 0.8f, 0});
    table.cardDeck()->SetParent({0.5f, 0.8f, 0});
    for (int i = 0; i < 7; ++i) table.cardAnchorList()[i]->SetParent({-0.48f + 0.16f * i, 0.5f, 0});
  }

  // Puts the named cards (bottom first) on a pile, through the pile's own rules.
  void Put(CardSlot* pile, std::initializer_list<const char*> names) {
    std::vector<CardBase*> cards;
    for (const char* n : names) {
      CardName c = Parse(n);
      CardBase* card = table.Card(c.suit, c.rank);
      card->Flip(c.up, false);
      card->set_clickable(c.up);
      cards.push_back(card);
    }
    pile->AddCards(cards, -1);
    pile->SetRefresh();
  }
  CardBase* C(const char* name) {
    CardName c = Parse(name);
    return table.Card(c.suit, c.rank);
  }
  CardAnchor* Col(int i) { return table.cardAnchorList()[i]; }
  CardSite* Site(int i) { return table.cardSiteList()[i]; }
  CardDeck* Stock() { return table.cardDeck(); }
  CardDraw* Waste() { return table.cardDraw(); }

  // Frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) table.Update(1.0f / 60);
  }
  void Settle() { Frames(60); }

  std::string Names(const CardSlot* pile) {
    std::string out;
    std::string ranks = "A23456789TJQK", suits = "DHSC";
    for (const CardBase* c : pile->cardStack) {
      if (!out.empty()) out += ' ';
      if (!c->flip()) out += '_';
      out += ranks[c->rank - 1];
      out += suits[c->suit];
    }
    return out;
  }

  StandaloneHost host;
  Table table{host};
};

}  // namespace game::testing
