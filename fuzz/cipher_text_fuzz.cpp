// Feeds arbitrary bytes to the file cipher and the text reader: reading must never crash or
// read out of bounds, every delivered line must fit its capacity, and enciphering then
// reading any bytes must give them back.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/FileUtil.h"
#include "data/TextReader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Reads every line at `capacity`, checking each one's shape; stops after a bounded number
// of calls, since a capacity of 1 refuses every line without moving on.
void ReadAllLines(CTextReader& reader, int capacity, size_t bound) {
  const size_t guard = 16;
  std::vector<char> line(static_cast<size_t>(capacity) + guard);
  for (size_t calls = 0; calls < bound && !reader.AtEnd(); ++calls) {
    std::memset(line.data(), '\x7F', line.size());
    if (!reader.ReadLine(line.data(), capacity)) continue;
    // The line (which may hold NULs of its own) ends with LF and NUL inside the capacity,
    // and nothing past the capacity was touched.
    bool ended = false;
    for (int i = 0; i + 1 < capacity && !ended; ++i) ended = line[i] == '\n' && line[i + 1] == '\0';
    Check(ended);
    for (size_t i = static_cast<size_t>(capacity); i < line.size(); ++i) Check(line[i] == '\x7F');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  int n = static_cast<int>(size);

  // The bytes as a file: deciphered when they begin with the marker, then read by line.
  CTextReader reader;
  if (reader.ReadMemory(bytes, n)) {
    int capacity = size > 0 ? 1 + data[0] % 40 : 8;
    ReadAllLines(reader, capacity, size + 8);
  }
  CTextReader big;
  if (big.ReadMemory(bytes, n)) ReadAllLines(big, 8192, size + 8);
  CTextReader plain;
  Check(plain.SetText(bytes, n));
  ReadAllLines(plain, 8192, size + 8);

  // Enciphering then reading gives the bytes back, whatever they are.
  if (n > 0) {
    CFileUtil util;
    std::vector<char> sealed(size + CFileUtil::kMarkerLength);
    int capacity = static_cast<int>(sealed.size());
    Check(util.Encrypt(bytes, n, sealed.data(), capacity));
    Check(capacity == n + CFileUtil::kMarkerLength);
    CFileUtil back;
    Check(back.ReadMemory(sealed.data(), capacity));
    Check(back.GetBufferLength() == n && std::memcmp(back.GetBuffer(), bytes, size) == 0);
  }

  // Deciphering never writes past its capacity.
  CFileUtil util;
  std::vector<char> out(size + 1, '\0');
  int capacity = static_cast<int>(size);
  if (util.Decode(bytes, n, out.data(), capacity)) Check(capacity == n - CFileUtil::kMarkerLength);
  return 0;
}
