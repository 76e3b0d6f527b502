// Reading the developer configuration: what each member becomes, and a clear reason
// naming the member for every shape that cannot be used.
#include <gtest/gtest.h>

#include "game/sdk/startup/DevConfig.h"

namespace game {
namespace {

TEST(DevConfig, MembersAreReadAndDirNamesTheFilesFolder) {
  DevConfigData data;
  std::string error;
  ASSERT_TRUE(DevConfig::Parse(R"({"watchdog": {"is_hit": 0, "is_teu": 1},
      "networks": {"first": ["banner", "rewarded"], "second": []}, "advertSeconds": 1.5,
      "remoteConfig": {"own_opts": "conf={dir}/list.json;pic_url={dir}/pic/"}})",
                               "/home/dev/cfg", data, error))
      << error;
  // The object is written out again without spaces, as the text of a watchdog answer.
  EXPECT_EQ(data.watchdogAnswer, R"({"is_hit":0,"is_teu":1})");
  ASSERT_EQ(data.networks.size(), 2u);
  EXPECT_EQ(data.networks[0].name, "first");
  // The two listed formats switch on slots 0 and 2, and the one not listed leaves slot 1 off. An
  // empty list is valid and leaves all three off.
  EXPECT_TRUE(data.networks[0].fill[0]);
  EXPECT_FALSE(data.networks[0].fill[1]);
  EXPECT_TRUE(data.networks[0].fill[2]);
  EXPECT_FALSE(data.networks[1].fill[0] || data.networks[1].fill[1] || data.networks[1].fill[2]);
  EXPECT_DOUBLE_EQ(data.advertSeconds, 1.5);
  EXPECT_EQ(data.remoteValues.at("own_opts"),
            "conf=file:///home/dev/cfg/list.json;pic_url=file:///home/dev/cfg/pic/");
}

TEST(DevConfig, UnusableShapesAreRefusedWithTheirMemberNamed) {
  struct Case {
    const char* text;
    // A part of the error text that must appear, not the whole message.
    const char* named;
  };
  // Parsing is strict: a member it does not know, such as "remote", is an error too. advertSeconds
  // has limits on both sides, since 1.5 passes above while -1 and 3600 fail.
  const Case cases[] = {
      {"[1]", "not a JSON object"},
      {"{", "not a JSON object"},
      {R"({"remoteConfig": {"ad_opts": 1}})", "ad_opts"},
      {R"({"remoteConfig": []})", "remoteConfig"},
      {R"({"networks": {"first": ["popup"]}})", "popup"},
      {R"({"networks": {"first": "banner"}})", "first"},
      {R"({"watchdog": "yes"})", "watchdog"},
      {R"({"advertSeconds": -1})", "advertSeconds"},
      {R"({"advertSeconds": 3600})", "advertSeconds"},
      {R"({"remote": {}})", "remote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DevConfigData data;
    std::string error;
    EXPECT_FALSE(DevConfig::Parse(c.text, "/x", data, error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game
