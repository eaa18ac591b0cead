// A whole-file buffer: reads a file through the engine's file utilities, recognises the
// enciphered form by its 5-byte marker and deciphers it, and writes the buffer back, plain or
// enciphered. Base of the text, INI and save-file readers. Owns its buffer; the key text is
// borrowed and must outlive the object.
//
// The enciphered form is the marker "%$@3^" followed by the plain bytes, each XORed with the
// key byte at the same position modulo the key's length. It has no length field, checksum or
// version: any file that begins with the marker is taken as enciphered.
#pragma once

#include <string>

#include "data/BasicPath.h"

class CFileUtil {
 public:
  static constexpr int kMarkerLength = 5;
  static constexpr const char kMarker[kMarkerLength + 1] = "%$@3^";

  // The key defaults to the game's build key.
  explicit CFileUtil(const char* key = nullptr);
  virtual ~CFileUtil();
  CFileUtil(const CFileUtil&) = delete;
  CFileUtil& operator=(const CFileUtil&) = delete;

  // Frees the buffer; the length becomes 0.
  virtual void Clear();
  // True when the file exists and was read, and deciphered when it begins with the marker.
  // A missing file leaves the buffer as it was.
  virtual bool ReadFile(const basic_path& path);
  // Hands the buffer (enciphered when asked) to the engine's atomic whole-file write; true
  // when it was written. The object's own buffer stays plain.
  virtual bool WriteFile(const basic_path& path, bool encrypt);
  // Replaces the buffer by a copy of the bytes; nothing for null bytes or a length <= 0.
  virtual void SetBuffer(const char* bytes, int length);
  // Copies the buffer out and sets `capacity` to its length; false for a null destination, a
  // capacity below the length, or an empty object.
  virtual bool GetBuffer(char* dest, int& capacity) const;
  virtual int GetBufferLength() const;
  // True when the buffer holds at least the marker and begins with it.
  virtual bool IsEncrypt() const;
  // Writes marker + enciphered body of `plain` into `dest`; `capacity` becomes n + 5. False
  // (nothing written) for null input, n <= 0, a null destination or a capacity below n + 5.
  virtual bool Encrypt(const char* plain, int n, char* dest, int& capacity) const;
  // Deciphers `input` (marker included, not checked here) into `dest`; `capacity` becomes
  // length - 5. False for null input, a length below 6, a null destination or a capacity
  // below length - 5.
  virtual bool Decode(const char* input, int length, char* dest, int& capacity) const;
  // Takes `length` bytes as if they had just been read from a file: deciphered when they
  // begin with the marker. True on success; on failure the object is empty.
  virtual bool ReadMemory(const char* bytes, int length);

  const char* GetBuffer() const { return m_pBuffer; }
  const char* GetKey() const { return m_pKey; }
  // The full path of the file the buffer was read from, so that a reader that fell back to
  // a sister file can say which one it read; "" when the buffer came from memory.
  const std::string& GetReadPath() const { return m_ReadPath; }

 protected:
  // Takes ownership of `bytes` (allocated with new[]) as the buffer.
  void AdoptBuffer(char* bytes, int length);

  const char* m_pKey;
  char* m_pBuffer = nullptr;
  int m_nLength = 0;
  std::string m_ReadPath;

 private:
  int KeyLength() const;
};
