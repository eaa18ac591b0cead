// The game's random numbers. Every draw takes the next value of the POSIX generator lrand48,
// which the hub seeds once at start-up, and works in 32-bit float arithmetic, so a seeded run
// gives the same numbers on every machine.
#pragma once

class CMathUtil {
 public:
  // A random whole number from a to b: a when a equals b, 0 when a is greater than b.
  static int GetRandomInt(int a, int b);
  // A random fraction in [0, 1): the next lrand48 value as a float times 2^-31, taken
  // 0.000001 lower when that rounds to 1.
  static float GetRandomFloat();
};
