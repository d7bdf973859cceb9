// Where the tracing fairground's big wheel stands and where its seats hang. The asset kit draws
// the wheel and its stand around these same points, so they live apart from the screen's code.
#pragma once

#include "engine/Types.h"

/// Seats on the big wheel.
inline constexpr int kTracingWheelSeats = 12;

/// Where a seat hangs on the wheel picture, measured from its top edge.
struct WheelHook {
    float x, fromTop;
};
inline constexpr WheelHook kWheelHooks[kTracingWheelSeats] = {
    {10.58f, 140.982f},   {10.714f, 235.645f},  {57.71f, 319.263f},   {137.353f, 364.284f},
    {233.206f, 369.142f}, {316.656f, 318.627f}, {365.216f, 235.539f}, {365.644f, 140.685f},
    {317.278f, 56.988f},  {233.158f, 10.741f},  {139.429f, 10.837f},  {56.523f, 57.558f},
};

/// The wheel's hub and its stand's centre on the layer.
inline constexpr engine::Vec2 kWheelCentre{880.243f, 646.987f};
inline constexpr engine::Vec2 kWheelStand{874.367f, 526.814f};
