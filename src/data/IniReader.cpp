/*
 * Parses INI text into a map of sections whose values are typed once, while parsing, so that
 * lookups convert nothing. Both read entries first drop the results of the last parse, let the
 * base class load and decipher the bytes, then prepare the buffer and translate it line by line. A
 * failed read therefore leaves no old settings behind. Pointers handed out by the lookups reach
 * into the map and last only until the next read or parse.
 */
#include "data/IniReader.h"

#include <climits>
#include <cstring>

#include "data/StringUtil.h"

namespace {

void TrimSpaces(std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  size_t last = s.find_last_not_of(' ');
  s = s.substr(first, last - first + 1);
}

// Types a value: digits only (or nothing) within the signed 32-bit range is an integer.
void StoreValue(const std::string& value, SDataContent& out) {
  out.clear();
  bool digits = true;
  long long number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') {
      digits = false;
      break;
    }
    number = number * 10 + (c - '0');
    // Tested after each digit, so the sum stops long before it could overflow: 2147483647 stays an
    // integer, 2147483648 becomes a text. An empty value skips the loop and ends as the integer 0.
    if (number > INT_MAX) {
      digits = false;
      break;
    }
  }
  if (digits) {
    out.type = SDataContent::kInteger;
    out.size = 4;
    out.nValue = static_cast<int>(number);
  } else {
    out.type = SDataContent::kText;
    out.text = value;
    out.size = static_cast<int>(value.size()) + 1;
  }
}

}  // namespace

bool CIniReader::ReadFile(const basic_path& path) {
  m_Sections.clear();
  m_IgnoredLines.clear();
  m_nSettingLines = 0;
  m_bText = m_bEndsWithLineEnd = true;
  if (!CFileUtil::ReadFile(path)) {
    basic_path sister(path);
    if (sister.setFileExt("ine").empty() || !CFileUtil::ReadFile(sister)) return false;
  }
  return PrepareAndTranslate();
}

bool CIniReader::ReadMemory(const char* bytes, int length) {
  m_Sections.clear();
  m_IgnoredLines.clear();
  m_nSettingLines = 0;
  m_bText = m_bEndsWithLineEnd = true;
  if (!CFileUtil::ReadMemory(bytes, length)) return false;
  return PrepareAndTranslate();
}

bool CIniReader::PrepareAndTranslate() {
  int skip = (m_nLength > 3 && std::memcmp(m_pBuffer, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
  int textLength = m_nLength - skip;
  if (textLength > INT_MAX - 3) return false;
  const char* text = m_pBuffer ? m_pBuffer + skip : "";
  // This check and the next look at the text before CR LF and NUL are appended; afterwards the NUL
  // would fail the first and the added line end would upset the second.
  m_bText = CStringUtil::IsText(text, static_cast<size_t>(textLength));
  m_bEndsWithLineEnd =
      textLength == 0 || (textLength >= 2 && std::memcmp(text + textLength - 2, "\r\n", 2) == 0);
  char* prepared = new char[textLength + 3];
  if (textLength > 0) std::memcpy(prepared, m_pBuffer + skip, static_cast<size_t>(textLength));
  std::memcpy(prepared + textLength, "\r\n", 3);
  // Frees the old buffer, into which `text` still points, so the copy must be complete by now and
  // `text` must not be read after this.
  AdoptBuffer(prepared, textLength + 3);
  return Translate();
}

bool CIniReader::Translate() {
  m_Sections.clear();
  m_IgnoredLines.clear();
  m_nSettingLines = 0;
  if (!m_pBuffer || m_nLength <= 0) return true;
  const char* p = m_pBuffer;
  const char* end = m_pBuffer + m_nLength;
  Section* current = nullptr;
  int lineNumber = 0;
  for (;;) {
    // The next CR LF pair ends the line; text after the last pair is no line.
    const char* cr = p;
    for (;;) {
      cr = static_cast<const char*>(std::memchr(cr, '\r', static_cast<size_t>(end - cr)));
      // A lone CR stays part of its line. The bound is tested before cr[1], which keeps the
      // look-ahead inside the buffer.
      if (!cr || cr + 1 >= end || cr[1] == '\n') break;
      ++cr;
    }
    if (!cr || cr + 1 >= end) break;
    std::string line(p, static_cast<size_t>(cr - p));
    p = cr + 2;
    ++lineNumber;

    if (line.empty()) continue;
    // Comments are recognised on the raw line: an indented "#" is no comment.
    if (line[0] == '#' || line.compare(0, 2, "//") == 0) continue;
    TrimSpaces(line);
    if (line.empty()) continue;
    if (line[0] == '[') {
      if (line.size() >= 2 && line.back() == ']') {
        // Map nodes do not move on insertion, so `current` stays valid while other sections are
        // added. Spaces inside the brackets are kept: "[ a ]" is named " a ".
        current = &m_Sections[line.substr(1, line.size() - 2)];
        current->clear();
      } else {
        m_IgnoredLines.push_back(lineNumber);
      }
      continue;
    }
    // Only the first "=" splits the line: "a = b=c" stores "b=c" under "a".
    size_t eq = line.find('=');
    if (eq == std::string::npos || !current) {
      m_IgnoredLines.push_back(lineNumber);
      continue;
    }
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    TrimSpaces(key);
    TrimSpaces(value);
    StoreValue(value, (*current)[key]);
    ++m_nSettingLines;
  }
  return true;
}

const SDataContent* CIniReader::Find(const char* section, const char* key) const {
  if (!section || !key || !*section || !*key) return nullptr;
  auto s = m_Sections.find(section);
  if (s == m_Sections.end()) return nullptr;
  auto k = s->second.find(key);
  return k == s->second.end() ? nullptr : &k->second;
}

int CIniReader::getInt(const char* section, const char* key, int def) const {
  const SDataContent* v = Find(section, key);
  // A key written without a value answers 0 here, not `def`, because it was stored as an integer.
  return v && v->type == SDataContent::kInteger ? v->nValue : def;
}

const char* CIniReader::getString(const char* section, const char* key) const {
  const SDataContent* v = Find(section, key);
  return v && v->type == SDataContent::kText ? v->text.c_str() : nullptr;
}
