// One parsed INI file: sections of keys with integer or text values. The hub loads each INI
// file once by name (CClientGlobal::GetIniConfig) and keeps the reader for the process.
//
// The text format: only CR LF ends a line. Empty lines and lines whose raw text begins with
// "//" or "#" are skipped; the rest is trimmed of spaces (0x20 only). "[name]" opens a section
// (a section that occurs again starts empty); "key = value" stores a value in the current
// section, the last one of a key winning; key lines before the first section and every other
// line are ignored. A value of digits only (or an empty value) is an integer when it fits in
// 2147483647; every other value, a sign or a larger number included, is a text. A value of
// ten or more digits is a number while it fits (leading zeros are fine); a larger one stays
// a text, so a setting that wants a number uses its default, as for a negative number or a
// decimal: a clamped value would silently mean something else than what was written.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/FileUtil.h"

// One value of an INI file.
struct SDataContent {
  enum : int { kEmpty = 0, kInteger = 1, kText = 4 };

  int type = kEmpty;
  int size = 0;  // 4 for an integer, the text length + 1 for a text
  int nValue = 0;
  std::string text;

  void clear() {
    type = kEmpty;
    size = 0;
    nValue = 0;
    text.clear();
  }
};

class CIniReader : public CFileUtil {
 public:
  explicit CIniReader(const char* key = nullptr) : CFileUtil(key) {}

  // Reads the file (else its "ine" sister), plain or enciphered, and parses it.
  bool ReadFile(const basic_path& path) override;
  // Parses bytes held in memory as if they had been read from a file.
  bool ReadMemory(const char* bytes, int length) override;
  // Parses the prepared buffer; malformed lines are ignored one by one, so it answers true.
  bool Translate();

  // The integer under section/key; `def` when either is empty or absent or the value is a text.
  int getInt(const char* section, const char* key, int def) const;
  // The text under section/key; null when either is absent or the value is an integer.
  const char* getString(const char* section, const char* key) const;

  using Section = std::map<std::string, SDataContent>;
  const std::map<std::string, Section>& GetSections() const { return m_Sections; }
  // Line numbers (from 1) of the lines that were neither empty, comments, headers nor stored
  // keys, for the data tool's report.
  const std::vector<int>& GetIgnoredLines() const { return m_IgnoredLines; }
  // The number of key = value lines stored, a key given twice counted twice.
  int GetSettingLines() const { return m_nSettingLines; }
  // False when the text read was not text (a NUL byte or bytes that are no UTF-8).
  bool IsText() const { return m_bText; }
  // False when the text's last line has no CR LF of its own: it was cut short, or written
  // by an editor that drops the final line end. The line is read all the same.
  bool EndsWithLineEnd() const { return m_bEndsWithLineEnd; }

 private:
  // Drops a byte-order mark, appends CR LF NUL and parses.
  bool PrepareAndTranslate();
  const SDataContent* Find(const char* section, const char* key) const;

  std::map<std::string, Section> m_Sections;
  std::vector<int> m_IgnoredLines;
  int m_nSettingLines = 0;
  bool m_bText = true;
  bool m_bEndsWithLineEnd = true;
};
