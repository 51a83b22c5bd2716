#include "traffic/RoadPlacement.h"

#include <cmath>

namespace road_placement {
namespace {
// The squid is expected a little slower than its base speed: players rarely hold without a break.
constexpr float kArrivalSpeedFactor = 0.96f;
// Each earlier pause row keeps the squid waiting about this long.
constexpr float kSecondsPerPause = 0.5f;
// A pause row draws its traffic nearer the squid's column: its lanes are T/8 narrower.
constexpr float kPauseShrinkSeconds = 0.5f;
}  // namespace

float LaneWidth(const Inputs& in) {
  const float px = in.squidX, pw = in.squidWidth, h = in.halfRoadWidth;
  float d = px - 2 * pw;
  if (in.pauseRow) d -= kPauseShrinkSeconds * in.speed;
  return (d + h + (h - (2 * pw + px))) * 0.25f;
}

std::array<float, kSlots> SlotOffsets(const Inputs& in) {
  const float e = LaneWidth(in);
  std::array<float, kSlots> slots{};
  for (int k = 0; k < kSlots; ++k) slots[k] = in.squidWidth + e * static_cast<float>(k) + e / 2;
  return slots;
}

float ExpectedArrival(const Inputs& in) {
  const float climb = in.playerSpeed > 0 ? (in.vehicleY - in.initialPlayerY) /
                                               (kArrivalSpeedFactor * in.playerSpeed)
                                         : 0.0f;
  return climb + kSecondsPerPause * in.pausesBefore;
}

float StartX(const Inputs& in, float target) {
  const float h = in.halfRoadWidth;
  const float elapsed = in.speed * (in.now - in.initialTime);
  const float shift = in.speed * ExpectedArrival(in);
  float a = std::fmod(elapsed + (target - shift), 2 * h);
  if (a < in.squidX - h) {
    a += 2 * h;
  } else if (a > in.squidX + h) {
    a -= 2 * h;
  }
  return a;
}

float WorldX(const Inputs& in, int sign, float startX, float seconds) {
  const float h = in.halfRoadWidth;
  const float loop = 2 * h;
  float x = static_cast<float>(sign) * (startX + in.speed * seconds);
  if (sign > 0 && x > in.squidX + h) {
    x -= loop * std::ceil((x - (in.squidX + h)) / loop);
  } else if (sign < 0 && x < in.squidX - h) {
    x += loop * std::ceil(((in.squidX - h) - x) / loop);
  }
  return x;
}

}  // namespace road_placement
