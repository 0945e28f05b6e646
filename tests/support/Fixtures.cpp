#include "engine/assets/AssetsFolder.h"

// Every test program finds the levels made for tests (tests/fixtures) after the game's assets,
// which ship without them.
namespace {

const bool g_fixtures = (engine::AssetsFolder::SetFixtures(THRONG_SOURCE_DIR "/tests/fixtures"), true);

}  // namespace
