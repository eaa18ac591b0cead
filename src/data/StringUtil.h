// Trimming and tokenising for the table cells that hold lists ("1000=50+1001=1"), the test
// that tells a text from other bytes, and the one printf-style formatting of the game.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CStringUtil {
 public:
  // Remove leading / trailing spaces (0x20 only; tabs stay), in place.
  static void leftTrim(std::string& text);
  static void rightTrim(std::string& text);
  // Empties `out`, splits `text` at any of the delimiter characters (runs of delimiters
  // count as one, empty pieces are skipped) and appends each piece converted by the atoi
  // rule. Answers the number of pieces; 0 for a null or empty text.
  static int ToIntKenize(const char* text, const char* delimiters, std::vector<int>& out);
  // The same, appending the pieces as texts.
  static int ToStrKenize(const char* text, const char* delimiters, std::vector<std::string>& out);
  // True when the bytes are a text as the game's files hold one: UTF-8 without a NUL byte.
  // Random bytes, a file cut inside a character or one saved in another encoding fail.
  // Strict UTF-8: no overlong forms, surrogates or code points beyond U+10FFFF. Random bytes
  // nearly always fail it while every script a player can type passes, and a file in another
  // encoding would show its names as garbage in the game's fonts anyway. The table and INI
  // readers still read such a file as before; only the start-up check and glimmer-data
  // check act on the answer.
  static bool IsText(const char* bytes, size_t length);
  // A printf-style text as long as it needs to be ("%d Blocks %d points").
  static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
