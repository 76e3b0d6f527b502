/*
 * Reads keyframe clips from JSON and writes their values at a given time onto a node's subtree.
 * Load and FromLayoutValue both end in FromJson, which drops malformed tracks and keys and sorts
 * the rest by time; Sample depends on that order for its binary search. A finished clip is handed
 * out as shared and const, and sampling stores nothing in it, so one clip can drive several nodes
 * at once with the play time kept by the caller.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <map>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Layout.h"

namespace engine {
namespace {

// The match is exact and case-sensitive. An unknown name leaves `p` as it was and returns false,
// which makes FromJson skip the track.
bool ParseProperty(const std::string& s, AnimationClip::Property& p) {
  static const std::pair<const char*, AnimationClip::Property> kNames[] = {
      {"position", AnimationClip::Property::Position},
      {"scale", AnimationClip::Property::Scale},
      {"rotation", AnimationClip::Property::Rotation},
      {"alpha", AnimationClip::Property::Alpha},
      {"active", AnimationClip::Property::Active}};
  for (const auto& [name, prop] : kNames)
    if (s == name) {
      p = prop;
      return true;
    }
  return false;
}

// An alpha group wins over a coloured component wherever it stands in the list, so a node with
// both fades as a group. Null when the node has neither.
Behaviour* AlphaTarget(Node& node) {
  for (const auto& c : node.Components())
    if (c->IsAlphaGroup()) return c.get();
  for (const auto& c : node.Components())
    if (c->HasColor()) return c.get();
  return nullptr;
}

// Linear value of component `i` at `time`; steps for the active property.
float ValueAt(const AnimationClip::Track& track, float time, int i) {
  // Needs at least one key, in rising time order. Times outside the keys hold the first or last
  // value.
  const auto& keys = track.keys;
  if (time <= keys.front().time) return keys.front().v[i];
  if (time >= keys.back().time) return keys.back().v[i];
  // The first key later than `time`. The two returns above rule out both ends of the list, so `hi`
  // can be dereferenced and `hi - 1` exists. With keys at 0, 0.5 and 1, time 0.5 gives hi = 1 and
  // lo = 0.5.
  const auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                                   [](float t, const AnimationClip::Key& k) { return t < k.time; });
  const auto lo = hi - 1;
  if (track.property == AnimationClip::Property::Active) return lo->v[i];
  const float span = hi->time - lo->time;
  // With keys at 0.2 and 0.6, time 0.3 gives a span of 0.4 and u = 0.25.
  const float u = span > 0 ? (time - lo->time) / span : 1.f;
  return Lerp(lo->v[i], hi->v[i], u);
}

}  // namespace

void AnimationClip::Sample(Node& root, float time) const {
  time = std::clamp(time, 0.f, length);
  for (const Track& track : tracks) {
    // FromJson keeps a track even when all its keys were malformed, and ValueAt reads the front
    // key without a check.
    if (track.keys.empty()) continue;
    // A path that this tree lacks is skipped without a log line, and the other tracks still apply.
    Node* node = root.Find(track.path);
    if (!node) continue;
    const float a = ValueAt(track, time, 0);
    // One value per key scales x and y alike, while a one-value position track moves x and keeps
    // the node's current y.
    const float b = track.components > 1 ? ValueAt(track, time, 1) : a;
    switch (track.property) {
      case Property::Position:
        node->SetAnchoredPosition({a, track.components > 1 ? b : node->AnchoredPosition().y});
        break;
      case Property::Scale:
        node->SetLocalScale(Vec3{a, b, node->LocalScale().z});
        break;
      case Property::Rotation:
        node->SetLocalRotation(a);
        break;
      case Property::Alpha:
        if (Behaviour* target = AlphaTarget(*node)) {
          Color c = target->GetColor();
          c.a = a;
          target->SetColor(c);
        }
        break;
      case Property::Active:
        // Active values step from key to key instead of blending, so the threshold just turns the
        // stored number into a flag.
        node->SetActive(a >= 0.5f);
        break;
    }
  }
}

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const nlohmann::json& j,
                                                             std::string_view source) {
  if (!j.is_object()) {
    log::Error("clip " + std::string(source) + ": not a JSON object");
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = layout::ReadString(j, "name", std::string(source));
  clip->loop = layout::ReadBool(j, "loop", false);
  float last = 0;
  if (const auto tracks = j.find("tracks"); tracks != j.end() && tracks->is_array()) {
    for (const auto& t : *tracks) {
      Track track;
      track.path = t.is_object() ? layout::ReadString(t, "path") : std::string();
      if (!t.is_object() || !t.contains("property") || !t["property"].is_string() ||
          !ParseProperty(t["property"].get<std::string>(), track.property)) {
        log::Warning("clip " + clip->name + ": track with a missing or unknown property skipped");
        continue;
      }
      const auto keys = t.find("keys");
      if (keys == t.end() || !keys->is_array()) {
        log::Warning("clip " + clip->name + ": track without keys skipped");
        continue;
      }
      for (const auto& k : *keys) {
        if (!k.is_array() || k.size() < 2 ||
            !std::all_of(k.begin(), k.end(), [](const auto& x) { return x.is_number(); })) {
          log::Warning("clip " + clip->name + ": malformed key skipped");
          continue;
        }
        Key key;
        key.time = k[0].get<float>();
        key.v[0] = k[1].get<float>();
        // A two-number key fills both components. In a track that mixes [0, 1] with [1, 2, 3], the
        // first key then reads as (1, 1).
        key.v[1] = k.size() > 2 ? k[2].get<float>() : key.v[0];
        // A single three-number key makes the whole track two-component.
        track.components = std::max(track.components, k.size() > 2 ? 2 : 1);
        track.keys.push_back(key);
        last = std::max(last, key.time);
      }
      // Stable, so keys with equal times stay in file order. Two mid-track keys at 0.5 make a
      // jump: the first ends the blend before 0.5 and the second holds from 0.5 on.
      std::stable_sort(track.keys.begin(), track.keys.end(),
                       [](const Key& a, const Key& b) { return a.time < b.time; });
      clip->tracks.push_back(std::move(track));
    }
  }
  if (const auto events = j.find("events"); events != j.end() && events->is_array())
    for (const auto& e : *events)
      if (e.is_object() && e.contains("name") && e["name"].is_string())
        clip->events.push_back({layout::ReadFloat(e, "time", 0), e["name"].get<std::string>()});
  // Without an explicit length the clip ends at its latest key. Event times don't count, so an
  // event placed after the last key doesn't extend the clip.
  clip->length = j.contains("length") && j["length"].is_number() ? j["length"].get<float>() : last;
  return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
  // Lives as long as the process and hands the same clip to each caller of a path. A failed load
  // isn't stored, so the next call tries again.
  static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto clip = FromJson(Resources::LoadJson(path), path);
  if (clip) cache.emplace(std::string(path), clip);
  return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::FromLayoutValue(const nlohmann::json& value,
                                                                    std::string_view source) {
  // A string is a resource path and shares the cached clip; an inline object is parsed anew at
  // each call.
  if (value.is_string()) return Load(value.get<std::string>());
  return FromJson(value, source);
}

}  // namespace engine
