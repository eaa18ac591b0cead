/*
 * Parses a JSON text with an event handler that builds nothing, so that only the place and reason
 * of the first syntax error come out of it.
 */
#include "JsonSyntax.h"

#include <nlohmann/json.hpp>

namespace ge {
namespace {

using nlohmann::json;

// Accepts every event and keeps the first parse error.
class SyntaxErrorSax : public nlohmann::json_sax<json> {
 public:
  JsonSyntaxError error;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // Turns the exception into a plain record, and its false return stops the parse there, so no
  // later error can overwrite the first one.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    std::string what = ex.what();
    const size_t cut = what.find("] ");  // drops the library's "[json.exception...]" prefix
    if (cut != std::string::npos) what = what.substr(cut + 2);
    error.found = true;
    error.position = position;
    error.reason = what;
    return false;
  }
};

}  // namespace

JsonSyntaxError locateJsonSyntaxError(const std::string& text) {
  SyntaxErrorSax sax;
  // The final true demands that the whole text be consumed, so leftovers after a complete value,
  // as in "{} x", count as an error too.
  json::sax_parse(text, &sax, json::input_format_t::json, true);
  return sax.error;
}

}  // namespace ge
