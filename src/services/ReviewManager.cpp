/*
 * Runs one review prompt through the installed dialog, sends the answer to analytics and then
 * calls done, or calls done at once when the token or dialog is missing.
 */
#include "services/Analytics.h"
#include "services/ServiceScreens.h"

void ReviewManager::LaunchReviewFlow(const std::shared_ptr<PlayReviewInfo>& info,
                                     std::function<void()> done) {
  if (!info || !present) {
    done();
    return;
  }
  present([done = std::move(done)](int stars) {
    if (stars > 0) {
      Analytics::CustomEvent("ReviewAnswer", {{"stars", stars}});
    } else {
      Analytics::CustomEvent("ReviewAnswer", {{"answer", "Not now"}});
    }
    done();
  });
}
