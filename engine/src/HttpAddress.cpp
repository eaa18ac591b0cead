#include "HttpAddress.h"

namespace ge {
namespace http_address {
namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsFetchable(const std::string& url, std::string& why) {
  if (url.empty()) {
    why = "empty address";
    return false;
  }
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) {
      why = "address holds a space or a control character";
      return false;
    }
  }
  size_t schemeEnd = 0;
  if (startsWithNoCase(url, "http://")) {
    schemeEnd = 7;
  } else if (startsWithNoCase(url, "https://")) {
    schemeEnd = 8;
  } else {
    why = "only http and https addresses are fetched";
    return false;
  }
  if (url.size() == schemeEnd || url[schemeEnd] == '/') {
    why = "address without a host";
    return false;
  }
  return true;
}

}  // namespace http_address
}  // namespace ge
