// A whole-file buffer prepared for reading line by line. Lines end with CR LF; a bare LF or
// CR is part of the line's text. Reading drops a UTF-8 byte-order mark and appends CR LF and a
// NUL, so the last line needs no line end and a text that already ends with CR LF yields one
// more, empty, line before the end.
#pragma once

#include "data/FileUtil.h"

class CTextReader : public CFileUtil {
 public:
  explicit CTextReader(const char* key = nullptr) : CFileUtil(key) {}

  // Reads (and deciphers) the file, then prepares it for line reading.
  bool ReadFile(const basic_path& path) override;
  // The same for bytes held in memory (deciphered when they begin with the marker).
  bool ReadMemory(const char* bytes, int length) override;
  // Takes a plain text as it stands, without deciphering or dropping a byte-order mark, and
  // prepares it for line reading. False for a null text or a negative length.
  bool SetText(const char* text, int length);

  // Copies the next line with a single LF and a NUL after it into `dest` and answers non-zero.
  // Answers 0 at the end of the text, and when the line needs `capacity` bytes or more
  // counting its LF (the cursor then stops on the line's CR).
  int ReadLine(char* dest, int capacity);
  // True when no further line can be read.
  bool AtEnd() const;
  // The reading position, in bytes from the start of the prepared text.
  int Offset() const { return m_pCursor && m_pBuffer ? static_cast<int>(m_pCursor - m_pBuffer) : 0; }

 private:
  // Drops a leading byte-order mark when asked, appends CR LF NUL and rewinds the cursor.
  bool Prepare(bool dropByteOrderMark);

  char* m_pCursor = nullptr;
};
