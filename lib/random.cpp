// The Mersenne Twister and the program's generator.
#include "lib/random.h"

#include "platform/platform.h"

namespace {

// Keeps one shared generator state and turns it into 32-bit outputs. Seeding fills the 624 words
// and marks them as used up, so the next draw first renews the whole block; each draw then mixes
// the bits of one word. NextRandomFraction draws through NextRandomNumber and so gets its seeding
// too.
MersenneTwister g_generator;

}  // namespace

void MersenneTwister::Seed(uint32_t seed) {
    state_[0] = seed;
    for (uint32_t i = 1; i < StateSize; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
    index_ = StateSize;
}

uint32_t MersenneTwister::Next() {
    constexpr uint32_t Shift = 397;
    constexpr uint32_t Matrix = 0x9908B0DFu;
    constexpr uint32_t Upper = 0x80000000u;
    constexpr uint32_t Lower = 0x7FFFFFFFu;
    if (index_ > StateSize)
        Seed(5489u);
    if (index_ == StateSize) {
        // Renewed in place and in ascending order: from i = 227 on, (i + 397) % 624 reaches words
        // already renewed in this pass.
        for (uint32_t i = 0; i < StateSize; ++i) {
            uint32_t bits = (state_[i] & Upper) | (state_[(i + 1) % StateSize] & Lower);
            state_[i] = state_[(i + Shift) % StateSize] ^ (bits >> 1) ^ ((bits & 1) ? Matrix : 0);
        }
        index_ = 0;
    }
    uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void SeedRandomGenerator(uint32_t seed) { g_generator.Seed(seed); }

uint32_t NextRandomNumber() {
    if (!g_generator.IsSeeded())
        g_generator.Seed(platform::TickCount());
    return g_generator.Next();
}

double NextRandomFraction() { return NextRandomNumber() / 4294967295.0; }
