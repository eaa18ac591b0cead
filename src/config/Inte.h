// A non-negative 32-bit integer that never lies in memory in plain form: it is kept as the
// value plus a random offset, and every write draws a fresh offset from the game's random
// fraction. Player properties, goods counts and level targets are held this way; files
// always hold the plain value.
#pragma once

#include <cstdint>

class inte {
 public:
  // Holds 0 under a freshly drawn offset.
  inte();
  explicit inte(int n);

  int GetNum() const;
  // Stores max(n, 0) under a freshly drawn offset.
  void SetNum(int n);

 private:
  // The masked value wraps modulo 2^32, so the whole non-negative range, 2147483647
  // included, reads back exactly.
  int32_t m_nMasked = 0;
  // Not part of the value; kept so that the holder has the three words of its layout.
  [[maybe_unused]] int32_t m_nReserved = 0;
  int32_t m_nOffset = 1;
};
