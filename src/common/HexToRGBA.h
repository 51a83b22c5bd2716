// Colours written as hex literals ("#RRGGBB" or "#RRGGBBAA") in the game's tables.
#pragma once

#include <string_view>

#include "engine/core/Math.h"

/// "#RRGGBB" or "#RRGGBBAA" (either case) to a colour with components from 0 to 1, alpha 1 when
/// absent. Anything else gives opaque white and one log line per distinct bad string.
engine::Color HexToRGBA(std::string_view hexString);
