// Helpers for the table tests: a hub that hands out only a script loader and INI readers,
// and table files written into a temporary search folder.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "TestHub.h"
#include "TestSupport.h"
#include "app/ClientGlobal.h"
#include "data/BasicPath.h"
#include "data/IniReader.h"
#include "data/ScriptLoader.h"
#include "engine/FileUtils.h"

namespace config_test {

// Installed as the hub for its lifetime; the previous hub comes back afterwards.
class FakeHub : public glimmer_test::TestHub {
 public:
  FakeHub() : TestHub(kInstallLater), m_pLoader(new CScriptLoader()) {
    m_pLoader->Create();
    slots.scripts = m_pLoader;
    slots.ini = [this](const char* name) { return Ini(name); };
    Install();
  }
  ~FakeHub() override {
    Uninstall();
    for (auto& e : m_Readers) delete e.second;
    if (m_pLoader) m_pLoader->Release();
  }
  // Drops the script loader, as a hub that has none.
  void DropLoader() {
    m_pLoader->Release();
    m_pLoader = nullptr;
    slots.scripts = nullptr;
  }
  CScriptLoader* Loader() { return m_pLoader; }

 private:
  // Reads an INI file of the resource root once.
  CIniReader* Ini(const char* name) {
    auto it = m_Readers.find(name);
    if (it != m_Readers.end()) return it->second;
    auto* reader = new CIniReader();
    if (!reader->ReadFile(basic_path(name))) {
      delete reader;
      return nullptr;
    }
    return m_Readers[name] = reader;
  }

  CScriptLoader* m_pLoader;
  std::map<std::string, CIniReader*> m_Readers;
};

// A temporary folder that is the engine's only search root while the object lives.
class Files {
 public:
  Files() {
    ge::FileUtils::getInstance().reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(dir_.Path());
  }
  ~Files() { ge::FileUtils::getInstance().reset(); }
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir_.File(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // A table file: the header, the two rows every table carries before its data, the data
  // lines, each ended by CR LF (so the file ends with one).
  void WriteTable(const std::string& name, const std::string& header, std::initializer_list<std::string> rows,
                  bool finalLineEnd = true) const {
    std::string text = header + "\r\ndescription\r\ntype\r\n";
    size_t i = 0;
    for (const std::string& row : rows) {
      text += row;
      if (++i < rows.size() || finalLineEnd) text += "\r\n";
    }
    Write(name, text);
  }
  const std::string& Path() const { return dir_.Path(); }

 private:
  glimmer_test::TempDir dir_;
};

}  // namespace config_test
