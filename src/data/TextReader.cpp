/*
 * Turns a loaded buffer into text that ReadLine can walk. Each loading method resets the cursor,
 * fills the buffer and calls Prepare, so after a failed load AtEnd answers true.
 */
#include "data/TextReader.h"

#include <climits>
#include <cstring>

namespace {

// The UTF-8 byte-order mark that text editors put before a text.
constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

}  // namespace

bool CTextReader::ReadFile(const basic_path& path) {
  m_pCursor = nullptr;
  if (!CFileUtil::ReadFile(path)) return false;
  return Prepare(true);
}

bool CTextReader::ReadMemory(const char* bytes, int length) {
  m_pCursor = nullptr;
  if (!CFileUtil::ReadMemory(bytes, length)) return false;
  return Prepare(true);
}

bool CTextReader::SetText(const char* text, int length) {
  m_pCursor = nullptr;
  Clear();
  if (!text || length < 0) return false;
  SetBuffer(text, length);
  return Prepare(false);
}

bool CTextReader::Prepare(bool dropByteOrderMark) {
  int skip = 0;
  if (dropByteOrderMark && m_nLength > 3 && std::memcmp(m_pBuffer, kByteOrderMark, 3) == 0) skip = 3;
  int textLength = m_nLength - skip;
  // Keeps the three added bytes from overflowing the int length.
  if (textLength > INT_MAX - 3) return false;
  char* prepared = new char[textLength + 3];
  if (textLength > 0) std::memcpy(prepared, m_pBuffer + skip, static_cast<size_t>(textLength));
  prepared[textLength] = '\r';
  prepared[textLength + 1] = '\n';
  prepared[textLength + 2] = '\0';
  AdoptBuffer(prepared, textLength + 3);
  // The cursor must be set after the new buffer is adopted, as it points into it.
  m_pCursor = m_pBuffer;
  return true;
}

bool CTextReader::AtEnd() const {
  if (!m_pBuffer || !m_pCursor) return true;
  const char* end = m_pBuffer + m_nLength;
  return m_pCursor >= end || *m_pCursor == '\0';
}

int CTextReader::ReadLine(char* dest, int capacity) {
  if (AtEnd() || !dest) return 0;
  const char* end = m_pBuffer + m_nLength;
  // The line ends at the next CR LF pair; a CR without its LF stays in the line's text.
  const char* cr = m_pCursor;
  for (;;) {
    cr = static_cast<const char*>(std::memchr(cr, '\r', static_cast<size_t>(end - cr)));
    if (!cr || cr + 1 >= end) return 0;  // only the prepared text's own end lies beyond
    if (cr[1] == '\n') break;
    ++cr;
  }
  int n = static_cast<int>(cr - m_pCursor);
  // The LF and the NUL need two bytes beyond the text: with a capacity of 8192, 8190 characters
  // fit and 8191 do not.
  if (n + 1 >= capacity) {
    // Stopping on the CR keeps AtEnd false, which lets a caller tell a line that is too long from
    // the end of the text.
    m_pCursor = const_cast<char*>(cr);
    return 0;
  }
  std::memcpy(dest, m_pCursor, static_cast<size_t>(n));
  dest[n] = '\n';
  dest[n + 1] = '\0';
  m_pCursor = const_cast<char*>(cr + 2);
  return 1;
}
