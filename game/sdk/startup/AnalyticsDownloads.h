// The analytics' small downloads (the event allow-list and its version) through the
// SDK's one download queue, so they wait their turn behind the SDK's own requests and
// obey its address rules (https://, file://, this machine).
//
//   TesvoGame::TAEvent::SetDownloader(game::SdkTextDownloader());
#pragma once

#include "game/analytics/TAEvent.h"

namespace game {

// A downloader for TAEvent: the queue's text download with the analytics' retries.
// An answer larger than TAEvent::kMaxDownloadBytes, a failed last try or a missing
// queue (the process is quitting) is reported as `done(false, "")`.
TesvoGame::TAEvent::Downloader SdkTextDownloader();

}  // namespace game
