// The hub's cache of INI readers: each INI file is read and parsed once, on first request,
// and kept until the hub is released.
#include "app/ClientGlobal.h"
#include "data/BasicPath.h"
#include "data/CipherKey.h"
#include "data/IniReader.h"

CIniReader* CClientGlobal::GetIniConfig(const char* name) {
  if (!name) return nullptr;
  auto it = m_IniReaders.find(name);
  if (it != m_IniReaders.end()) return it->second;
  CIniReader* reader = new CIniReader(GetCipherKey());
  if (!reader->ReadFile(basic_path(name))) {
    // Nothing is cached, so the next request reads the file again.
    delete reader;
    return nullptr;
  }
  m_IniReaders[name] = reader;
  return reader;
}

void CClientGlobal::ReleaseIniReaders() {
  for (auto& entry : m_IniReaders) delete entry.second;
  m_IniReaders.clear();
}
