#include "data/CipherKey.h"

#ifndef GLIMMER_CIPHER_KEY
#error "GLIMMER_CIPHER_KEY must be defined by the build"
#endif

// An empty key would make the cipher divide by its length; the build must give a real one.
static_assert(sizeof(GLIMMER_CIPHER_KEY) > 1, "GLIMMER_CIPHER_KEY must not be empty");

const char* GetCipherKey() {
  return GLIMMER_CIPHER_KEY;
}
