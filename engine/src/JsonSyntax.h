// Why a text the JSON parser refused is not JSON. The parser's document mode only says
// that it failed; the readers of layout and armature files report where and why.
#pragma once

#include <cstddef>
#include <string>

namespace ge {

struct JsonSyntaxError {
  bool found = false;   // false: the parser gave no account (the caller says "not valid JSON")
  size_t position = 0;  // the byte at which the parser stopped
  std::string reason;   // the parser's own account, with line and column
};

// Parses `text` once more, event by event, and answers the first syntax error in it.
JsonSyntaxError locateJsonSyntaxError(const std::string& text);

}  // namespace ge
