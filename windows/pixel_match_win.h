// The colour test of the screen searches: equal, or each channel within a variation, with only
// the upper five bits of a channel counting on a 16-bit screen.
#pragma once

#include <cstdint>

class PixelMatcher {
public:
    PixelMatcher(uint32_t colour, int variation) : colour_(colour & 0xFFFFFF), variation_(variation) { Prepare(); }

    void SetSixteenBit(bool sixteen_bit) {
        sixteen_bit_ = sixteen_bit;
        Prepare();
    }

    bool Matches(uint32_t pixel) const {
        if (sixteen_bit_)
            pixel &= 0xF8F8F8;
        if (variation_ == 0)
            return pixel == target_;
        for (int shift = 0; shift <= 16; shift += 8) {
            int channel = static_cast<int>((pixel >> shift) & 0xFF);
            if (channel < low_[shift / 8] || channel > high_[shift / 8])
                return false;
        }
        return true;
    }

private:
    void Prepare() {
        target_ = sixteen_bit_ ? colour_ & 0xF8F8F8 : colour_;
        for (int index = 0; index < 3; ++index) {
            int channel = static_cast<int>((target_ >> (index * 8)) & 0xFF);
            low_[index] = channel - variation_ < 0 ? 0 : channel - variation_;
            high_[index] = channel + variation_ > 255 ? 255 : channel + variation_;
        }
    }

    uint32_t colour_;
    uint32_t target_ = 0;
    int variation_;
    bool sixteen_bit_ = false;
    int low_[3] = {0, 0, 0};
    int high_[3] = {0, 0, 0};
};
