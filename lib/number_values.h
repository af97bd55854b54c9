// Number helpers shared by the rounding of the Round function and of Transform Round.
#pragma once

#include <cmath>
#include <cstdint>

// 10 to the power `exponent`. A negative power is taken as the reciprocal of a positive one,
// which is correctly rounded everywhere, where pow's own result for it differs by a unit in
// the last place between C libraries and would round 1250 to -2 places as 1299 on some.
inline double PowerOfTen(int64_t exponent) {
    if (exponent >= 0)
        return std::pow(10.0, static_cast<double>(exponent));
    return 1.0 / std::pow(10.0, static_cast<double>(-exponent));
}
