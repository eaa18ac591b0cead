// Which addresses the HTTP client fetches, one rule for every transport (curl on the
// desktop, the browser's fetch): web addresses with a host, nothing else.
#pragma once

#include <string>

namespace ge {
namespace http_address {

// True for an http or https address with a host and no space or control character;
// anything else (a file, another protocol, an address without a scheme a transport would
// guess at) is refused, with the reason in `why`.
bool IsFetchable(const std::string& url, std::string& why);

}  // namespace http_address
}  // namespace ge
