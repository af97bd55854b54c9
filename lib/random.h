// The program's one random generator: an MT19937 Mersenne Twister, seeded from the clock at
// start-up and reseeded by Random's NewSeed; Random and Sort's random order draw from it.
#pragma once

#include <cstdint>

class MersenneTwister {
public:
    // The standard MT19937 initialisation from a 32-bit seed.
    void Seed(uint32_t seed);
    // The next 32-bit output.
    uint32_t Next();
    bool IsSeeded() const { return index_ <= StateSize; }

private:
    static constexpr uint32_t StateSize = 624;
    uint32_t state_[StateSize] = {};
    uint32_t index_ = StateSize + 1;  // beyond the state: never seeded
};

void SeedRandomGenerator(uint32_t seed);
// A never-seeded generator seeds itself from the tick count first.
uint32_t NextRandomNumber();
// From 0 to 1 inclusive: the 32-bit output divided by 2 to the 32nd minus 1.
double NextRandomFraction();
