#include "BoardInput.h"

namespace bot {
namespace {

// The byte length of the UTF-8 character that begins with `lead` (1 for a byte that
// begins none, so that every byte is counted once).
size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// The characters of a line as strings of their bytes (an ill-formed byte alone).
std::vector<std::string> Characters(const std::string& line) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < line.size();) {
    size_t n = CharLength(static_cast<unsigned char>(line[i]));
    for (size_t k = 1; k < n; ++k)
      if (i + k >= line.size() || (static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) n = 1;
    chars.push_back(line.substr(i, n));
    i += n;
  }
  return chars;
}

// How a character is shown in a message: itself when printable, else its bytes in hex.
std::string Shown(const std::string& c) {
  const unsigned char b = static_cast<unsigned char>(c[0]);
  if (c.size() == 1 && (b < 0x20 || b >= 0x7F)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    return hex;
  }
  return c;
}

enum class Line { kRead, kEnd, kTooLong };

// Reads one line without its LF (and without the CR of a CR LF); at most kMostLineBytes
// bytes of it.
Line ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  int c = std::fgetc(in);
  if (c == EOF) return Line::kEnd;
  while (c != EOF && c != '\n') {
    if (line.size() == kMostLineBytes) return Line::kTooLong;
    line.push_back(static_cast<char>(c));
    c = std::fgetc(in);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return Line::kRead;
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool ReadBoard(std::FILE* in, Board& board, std::string& error) {
  std::vector<std::string> rows;
  std::string line;
  for (int number = 1;; ++number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    const Line got = ReadLine(in, line);
    if (got == Line::kEnd) break;
    const bool inBoard = rows.size() < static_cast<size_t>(kSize);
    if (got == Line::kTooLong) {
      error = where + (inBoard ? "expected ten digits, found more than " +
                                     Count(Characters(line).size(), "character", "characters")
                               : "a board has only ten lines");
      return false;
    }
    if (!inBoard) {
      if (!line.empty()) {
        error = where + "a board has only ten lines";
        return false;
      }
      if (number > kSize + kMostBlankLinesAfter) {
        error = where + "more than " + std::to_string(kMostBlankLinesAfter) + " blank lines after the board";
        return false;
      }
      continue;
    }
    const std::vector<std::string> chars = Characters(line);
    if (chars.size() != static_cast<size_t>(kSize)) {
      error = where + "expected ten digits, found " + Count(chars.size(), "character", "characters");
      return false;
    }
    for (size_t x = 0; x < chars.size(); ++x) {
      const std::string& c = chars[x];
      if (c.size() != 1 || c[0] < '0' || c[0] > '0' + kColours) {
        error = where + "column " + std::to_string(x + 1) + ": '" + Shown(c) +
                "' is not a colour (0 empty, 1 to 5 the colours)";
        return false;
      }
    }
    rows.push_back(line);
  }
  // The lines are whole; what is left is a missing line or a board that is not settled.
  return Board::Parse(rows, board, error);
}

}  // namespace bot
