#include "data/FileUtil.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "data/CipherKey.h"
#include "engine/FileUtils.h"

namespace {

// Room kept below INT_MAX so that readers may append their line ends to a buffer.
constexpr size_t kMaxFileBytes = INT_MAX - 16;

// out[i] = in[i] ^ key[i % k] without a division per byte: the key is laid out eight
// times over (a whole number of keys that is also a whole number of 64-bit words), and
// each block of that length is XORed a word at a time. A save file of 34 KB enciphers in a
// few microseconds instead of tens.
void XorWithKey(const char* in, int n, char* out, const char* key, int k) {
  constexpr int kMaxWordKey = 64;
  int i = 0;
  if (k <= kMaxWordKey) {
    const int block = 8 * k;
    uint64_t pattern[kMaxWordKey];
    unsigned char bytes[8 * kMaxWordKey];
    for (int b = 0; b < block; ++b) bytes[b] = static_cast<unsigned char>(key[b % k]);
    std::memcpy(pattern, bytes, static_cast<size_t>(block));
    for (; i + block <= n; i += block) {
      for (int w = 0; w < k; ++w) {
        uint64_t word;
        std::memcpy(&word, in + i + 8 * w, 8);
        word ^= pattern[w];
        std::memcpy(out + i + 8 * w, &word, 8);
      }
    }
  }
  for (int j = i % k; i < n; ++i) {
    out[i] = static_cast<char>(in[i] ^ key[j]);
    if (++j == k) j = 0;
  }
}

}  // namespace

CFileUtil::CFileUtil(const char* key) : m_pKey(key ? key : GetCipherKey()) {}

CFileUtil::~CFileUtil() {
  delete[] m_pBuffer;
}

void CFileUtil::Clear() {
  delete[] m_pBuffer;
  m_pBuffer = nullptr;
  m_nLength = 0;
  m_ReadPath.clear();
}

int CFileUtil::KeyLength() const {
  return m_pKey ? static_cast<int>(std::strlen(m_pKey)) : 0;
}

void CFileUtil::AdoptBuffer(char* bytes, int length) {
  delete[] m_pBuffer;
  m_pBuffer = bytes;
  m_nLength = bytes ? length : 0;
}

bool CFileUtil::ReadFile(const basic_path& path) {
  ge::FileUtils& files = ge::FileUtils::getInstance();
  if (path.empty() || !files.isFileExist(path.str())) return false;
  Clear();
  std::string bytes;
  if (!files.getContents(path.str(), bytes)) return false;
  if (bytes.size() > kMaxFileBytes) return false;
  // The base step only: a reader that prepares its text does so once, in its own ReadFile.
  if (!CFileUtil::ReadMemory(bytes.data(), static_cast<int>(bytes.size()))) return false;
  m_ReadPath = files.fullPathForFilename(path.str());
  return true;
}

bool CFileUtil::ReadMemory(const char* bytes, int length) {
  Clear();
  if (!bytes || length <= 0) return length == 0;
  SetBuffer(bytes, length);
  if (!IsEncrypt()) return true;
  int plainLength = m_nLength - kMarkerLength;
  char* plain = new char[plainLength > 0 ? plainLength : 1];
  int capacity = plainLength;
  if (!Decode(m_pBuffer, m_nLength, plain, capacity)) {
    delete[] plain;
    Clear();
    return false;
  }
  AdoptBuffer(plain, capacity);
  return true;
}

bool CFileUtil::WriteFile(const basic_path& path, bool encrypt) {
  if (path.empty() || !m_pBuffer || m_nLength <= 0) return false;
  std::string out;
  if (encrypt) {
    out.resize(static_cast<size_t>(m_nLength) + kMarkerLength);
    int capacity = static_cast<int>(out.size());
    if (!Encrypt(m_pBuffer, m_nLength, &out[0], capacity)) return false;
  } else {
    out.assign(m_pBuffer, static_cast<size_t>(m_nLength));
  }
  return ge::FileUtils::getInstance().writeStringToFile(out, path.str());
}

void CFileUtil::SetBuffer(const char* bytes, int length) {
  if (!bytes || length <= 0) return;
  char* copy = new char[length];
  std::memcpy(copy, bytes, static_cast<size_t>(length));
  AdoptBuffer(copy, length);
}

bool CFileUtil::GetBuffer(char* dest, int& capacity) const {
  if (!dest || !m_pBuffer || m_nLength <= 0 || capacity < m_nLength) return false;
  std::memcpy(dest, m_pBuffer, static_cast<size_t>(m_nLength));
  capacity = m_nLength;
  return true;
}

int CFileUtil::GetBufferLength() const {
  return m_nLength;
}

bool CFileUtil::IsEncrypt() const {
  return m_pBuffer && m_nLength >= kMarkerLength && std::memcmp(m_pBuffer, kMarker, kMarkerLength) == 0;
}

bool CFileUtil::Encrypt(const char* plain, int n, char* dest, int& capacity) const {
  int k = KeyLength();
  if (!plain || n <= 0 || !dest || k == 0 || n > INT_MAX - kMarkerLength || capacity < n + kMarkerLength) {
    return false;
  }
  std::memcpy(dest, kMarker, kMarkerLength);
  XorWithKey(plain, n, dest + kMarkerLength, m_pKey, k);
  capacity = n + kMarkerLength;
  return true;
}

bool CFileUtil::Decode(const char* input, int length, char* dest, int& capacity) const {
  int k = KeyLength();
  if (!input || length < kMarkerLength + 1 || !dest || k == 0 || capacity < length - kMarkerLength)
    return false;
  int n = length - kMarkerLength;
  XorWithKey(input + kMarkerLength, n, dest, m_pKey, k);
  capacity = n;
  return true;
}
