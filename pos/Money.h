// Money is kept in floating columns but compared and stored in whole cents.
#pragma once

#include <QtGlobal>
#include <cmath>

namespace money {

// The amount in cents, half away from zero. A tiny nudge keeps amounts such as
// 1.005, whose binary value lies just below the half, on the side they are written.
inline qint64 Cents(double amount)
{
    const double scaled = amount * 100.0;
    return qint64(std::llround(scaled + (scaled > 0 ? 1e-7 : scaled < 0 ? -1e-7 : 0.0)));
}

// The amount rounded to cents.
inline double Round(double amount)
{
    return double(Cents(amount)) / 100.0;
}

// Amounts from here on are refused before they are stored: cents of every
// total stay far inside 64 bits.
constexpr double kMaxAmount = 1e12;

inline bool WithinLimit(double amount)
{
    return std::isfinite(amount) && std::fabs(amount) < kMaxAmount;
}

// Equal in cents.
inline bool Same(double a, double b)
{
    return Cents(a) == Cents(b);
}

}  // namespace money
