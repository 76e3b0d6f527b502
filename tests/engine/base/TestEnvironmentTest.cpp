// Every test program runs headless: CTest must hand each one both dummy SDL drivers.
// A test that sees a real driver (or none) would open windows or sound devices in CI,
// or skip the cases that need the dummy drivers without saying so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

TEST(TestEnvironment, CTestSetsBothDummyDrivers) {
  EXPECT_EQ(Env("SDL_VIDEODRIVER"), "dummy");
  EXPECT_EQ(Env("SDL_AUDIODRIVER"), "dummy");
}

}  // namespace
