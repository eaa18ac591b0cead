/*
 * Reads CSV and XML data files and passes the parsed content to the sinks registered under the
 * file's name. Loading registers a sink, reads the file and dispatches it; updating reads the file
 * again for the sinks already registered. Either way the table or document is freed as soon as the
 * dispatch returns. The registry holds plain sink pointers and does not own them, so a sink has to
 * be unregistered before it is destroyed.
 */
#include "data/ScriptLoader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

#include "data/CSVIterator.h"
#include "data/CipherKey.h"
#include "data/ScriptAdapterCSV.h"
#include "data/ScriptLoadSink.h"
#include "data/TextReader.h"

bool CScriptLoader::Create() {
  m_Registry.clear();
  return true;
}

bool CScriptLoader::Release() {
  m_Registry.clear();
  // The loader must have been made with new, and no member may be touched after this.
  delete this;
  return true;
}

void CScriptLoader::RegisterSink(const basic_path& path, IScriptLoadSink* sink) {
  if (!sink) return;
  std::string name = path.getFileName();
  if (name.empty()) return;
  // Only the file name is the key, so equal names in different directories share one list.
  // Duplicates are not filtered: a sink registered twice is called twice per dispatch, and one
  // UnRegisterSink removes both entries.
  m_Registry[name].push_back(sink);
}

void CScriptLoader::UnRegisterSink(const basic_path& path, IScriptLoadSink* sink) {
  auto it = m_Registry.find(path.getFileName());
  if (it == m_Registry.end()) return;
  auto& sinks = it->second;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
  // UpdateFile takes a present entry to mean that someone wants the file, so an empty list is not
  // kept.
  if (sinks.empty()) m_Registry.erase(it);
}

std::vector<IScriptLoadSink*> CScriptLoader::GetSinks(const std::string& fileName) const {
  auto it = m_Registry.find(fileName);
  return it == m_Registry.end() ? std::vector<IScriptLoadSink*>() : it->second;
}

bool CScriptLoader::IsRegistered(const std::string& name, IScriptLoadSink* sink) const {
  auto it = m_Registry.find(name);
  return it != m_Registry.end() && std::find(it->second.begin(), it->second.end(), sink) != it->second.end();
}

bool CScriptLoader::Dispatch(const std::string& name, ICSVIterator* table, tinyxml2::XMLDocument* doc,
                             Kind kind) {
  // A copy, so that a sink may register or unregister sinks while it is called; a sink that
  // was unregistered before its turn is not called.
  std::vector<IScriptLoadSink*> sinks = GetSinks(name);
  basic_path path(name);
  bool ok = true;
  for (IScriptLoadSink* sink : sinks) {
    if (!IsRegistered(name, sink)) continue;
    bool accepted = false;
    try {
      accepted =
          kind == Kind::Load ? sink->OnFileLoad(path, table, doc) : sink->OnFileUpdate(path, table, doc);
    } catch (...) {
      // A sink that throws counts as a refusal, but the others still get the file.
      ok = false;
      continue;
    }
    // A refusal ends the round, while an exception only spoils the result: if the first of two
    // sinks throws and the second accepts, both were called and the answer is false.
    if (!accepted) return false;
  }
  return ok;
}

bool CScriptLoader::LoadFile(const basic_path& path, IScriptLoadSink* sink) {
  std::string name = path.getFileName();
  if (!sink || name.empty()) return false;
  // Registered before reading because Dispatch finds its receivers in the registry. Sinks
  // registered earlier for the same name get OnFileLoad again too.
  RegisterSink(path, sink);

  std::string ext = path.getFileExt();
  ICSVIterator* table = nullptr;
  tinyxml2::XMLDocument* doc = nullptr;
  if (ext == "csv") {
    table = LoadCSVFile(basic_path(name), false);
  } else if (ext == "xml") {
    doc = LoadXmlFile(basic_path(name));
  }
  if (!table && !doc) {
    // Nothing was read, or the extension is neither csv nor xml, so the registration is taken
    // back. After a refusal by a sink it stays, and later updates still reach that sink.
    UnRegisterSink(path, sink);
    return false;
  }
  bool ok = Dispatch(name, table, doc, Kind::Load);
  if (table) table->Release();
  delete doc;
  return ok;
}

bool CScriptLoader::UpdateFile(const basic_path& path) {
  std::string name = path.getFileName();
  if (m_Registry.find(name) == m_Registry.end()) return false;
  std::string ext = path.getFileExt();
  // Reads from the path's full form, whereas LoadFile reads by bare file name; the sinks are given
  // the bare name in both cases.
  basic_path full(path.getFullPath());
  ICSVIterator* table = nullptr;
  tinyxml2::XMLDocument* doc = nullptr;
  if (ext == "csv") {
    table = LoadCSVFile(full, false);
  } else if (ext == "xml") {
    doc = LoadXmlFile(full);
  }
  if (!table && !doc) return false;
  bool ok = Dispatch(name, table, doc, Kind::Update);
  if (table) table->Release();
  delete doc;
  return ok;
}

ICSVIterator* CScriptLoader::LoadCSVFile(const basic_path& path, bool /*unused*/) {
  CScriptAdapterCSV* table = ReadCSVTable(path);
  return table ? table->GetScriptIterator() : nullptr;
}

CScriptAdapterCSV* CScriptLoader::ReadCSVTable(const basic_path& path) {
  CScriptAdapterCSV* table = new CScriptAdapterCSV();
  basic_path file(path);
  if (!table->LoadScript(file.c_str())) {
    // The "cse" sister is tried after any failure, a table that was found but did not parse
    // included. LoadScript clears the table first, so no rows of the failed attempt remain.
    if (file.setFileExt("cse").empty() || !table->LoadScript(file.c_str())) {
      table->Release();
      return nullptr;
    }
  }
  return table;
}

ICSVIterator* CScriptLoader::LoadCSVFile(const basic_path& /*path*/, const char* text, int length) {
  CScriptAdapterCSV* table = new CScriptAdapterCSV();
  if (!table->LoadBuffScript(text, length)) {
    table->Release();
    return nullptr;
  }
  return table->GetScriptIterator();
}

tinyxml2::XMLDocument* CScriptLoader::LoadXmlFile(const basic_path& path) {
  CTextReader reader(GetCipherKey());
  basic_path file(path);
  if (!reader.ReadFile(file)) {
    if (file.setFileExt("xme").empty() || !reader.ReadFile(file)) return nullptr;
  }
  // The prepared text ends with the appended CR LF and NUL; the parser is given it without
  // the NUL.
  int length = reader.GetBufferLength();
  // The parser copies the text into the document, so the reader may go out of scope on return.
  return LoadXmlFile(path, reader.GetBuffer(), length > 0 ? length - 1 : 0);
}

tinyxml2::XMLDocument* CScriptLoader::LoadXmlFile(const basic_path& /*path*/, const char* text, int length) {
  if (!text || length < 0) return nullptr;
  auto* doc = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
  // Malformed XML still yields a non-null document that carries tinyxml2's error state, and it is
  // dispatched like any other. Null means only a null text or a negative length.
  doc->Parse(text, static_cast<size_t>(length));
  return doc;
}
