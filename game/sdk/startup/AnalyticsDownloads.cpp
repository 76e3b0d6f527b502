/*
 * Adapts the SDK's download queue to the analytics' single-callback downloader, turning its
 * separate success and failure callbacks into one done(ok, text) call.
 */
#include "game/sdk/startup/AnalyticsDownloads.h"

#include <memory>
#include <string>
#include <utility>

#include "game/core/Format.h"
#include "game/sdk/services/AssetDownloader.h"
#include "game/sdk/services/TesvoUtils.h"

namespace game {

using TesvoGame::TAEvent;

TAEvent::Downloader SdkTextDownloader() {
  // The queue is looked up on each request rather than captured, so the downloader can be made
  // before the queue exists.
  return [](const std::string& url, TAEvent::DownloadDone done) {
    TesvoSDK::AssetDownloader* queue = TesvoSDK::AssetDownloader::Instance();
    if (!queue) {
      TesvoSDK::TesvoUtils::Log("analytics download skipped: the download queue is gone");
      done(false, "");
      return;
    }
    // One of the two callbacks runs, once; both hold the caller's `done`.
    auto shared = std::make_shared<TAEvent::DownloadDone>(std::move(done));
    queue->DownloadContent(
        url, 0, TAEvent::kDownloadRetries,
        [shared](const std::string& text) {
          // The size is checked after the text has arrived; a text of exactly the limit is
          // accepted.
          if (text.size() > TAEvent::kMaxDownloadBytes) {
            TesvoSDK::TesvoUtils::Log(
                core::Format("analytics download refused: {0} bytes is over the limit", text.size()));
            (*shared)(false, "");
            // Without this return, done would run again with true.
            return;
          }
          (*shared)(true, text);
        },
        [shared](const std::string&) { (*shared)(false, ""); });
  };
}

}  // namespace game
