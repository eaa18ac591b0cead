// The player's language as a platform reaches it: the game's catalogues and Tr()
// (core/Catalogue.h), and a printf format translated before it is filled in.
#pragma once

#include <string>

#include "core/Catalogue.h"
#include "data/StringUtil.h"

namespace port {

// The translation of the format `key` (marked with TrNoop where it is written), filled in.
template <class... Args>
std::string TrFormat(const char* key, Args... args) {
  return CStringUtil::Format(Tr(key).c_str(), args...);
}

}  // namespace port
