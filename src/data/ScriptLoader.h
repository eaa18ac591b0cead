// The core service through which every content table reaches its consumer. A consumer asks
// the loader to load a file for it; the loader registers it as a sink of that file name,
// reads the file (a CSV table or an XML document), hands the content to every sink of that
// name in registration order and frees the content again. Each file may ship plain under its
// own extension or under its sister extension ("cse" for "csv", "xme" for "xml"); either may
// be enciphered. The loader owns the registry and the content it reads, never the sinks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/BasicPath.h"

namespace tinyxml2 {
class XMLDocument;
}

class CScriptAdapterCSV;
class ICSVIterator;
class IScriptLoadSink;

class IScriptLoader {
 public:
  // Empties the registry; true.
  virtual bool Create() = 0;
  // Empties the registry and frees the loader; true.
  virtual bool Release() = 0;
  // Registers `sink` for the file, reads it and hands it to every sink of that name; true
  // when the file was read and every sink accepted it. A failed load leaves no registration
  // of `sink` behind.
  virtual bool LoadFile(const basic_path& path, IScriptLoadSink* sink) = 0;
  // Reads a file again and hands it to its sinks (OnFileUpdate); false when the file has no
  // sinks, cannot be read or a sink refuses it.
  virtual bool UpdateFile(const basic_path& path) = 0;
  // A new table read from the file (else from its "cse" sister), or null. The caller
  // releases it. `unused` has no effect.
  virtual ICSVIterator* LoadCSVFile(const basic_path& path, bool unused) = 0;
  // A new table parsed from a plain text, or null.
  virtual ICSVIterator* LoadCSVFile(const basic_path& path, const char* text, int length) = 0;
  // A new document read from the file (else from its "xme" sister), or null. The caller
  // deletes it. A malformed document is still answered.
  virtual tinyxml2::XMLDocument* LoadXmlFile(const basic_path& path) = 0;
  // A new document parsed from a text, or null for a null text.
  virtual tinyxml2::XMLDocument* LoadXmlFile(const basic_path& path, const char* text, int length) = 0;
  // Adds `sink` at the end of the file name's list.
  virtual void RegisterSink(const basic_path& path, IScriptLoadSink* sink) = 0;
  // Removes every occurrence of `sink` from the file name's list, and the entry with its last sink.
  virtual void UnRegisterSink(const basic_path& path, IScriptLoadSink* sink) = 0;

 protected:
  virtual ~IScriptLoader() = default;
};

class CScriptLoader : public IScriptLoader {
 public:
  CScriptLoader() = default;
  ~CScriptLoader() override = default;

  bool Create() override;
  bool Release() override;
  bool LoadFile(const basic_path& path, IScriptLoadSink* sink) override;
  bool UpdateFile(const basic_path& path) override;
  ICSVIterator* LoadCSVFile(const basic_path& path, bool unused) override;
  ICSVIterator* LoadCSVFile(const basic_path& path, const char* text, int length) override;
  tinyxml2::XMLDocument* LoadXmlFile(const basic_path& path) override;
  tinyxml2::XMLDocument* LoadXmlFile(const basic_path& path, const char* text, int length) override;
  void RegisterSink(const basic_path& path, IScriptLoadSink* sink) override;
  void UnRegisterSink(const basic_path& path, IScriptLoadSink* sink) override;

  // The sinks registered for a file name, in order (empty when it has none).
  std::vector<IScriptLoadSink*> GetSinks(const std::string& fileName) const;
  // The table LoadCSVFile reads (the file, else its "cse" sister), as the table itself, which
  // also tells which file it read and whether that was text; null when neither loads. The
  // caller releases it.
  static CScriptAdapterCSV* ReadCSVTable(const basic_path& path);

 private:
  enum class Kind { Load, Update };
  // Calls every sink of `name` that is still registered when its turn comes; false at the
  // first refusal.
  bool Dispatch(const std::string& name, ICSVIterator* table, tinyxml2::XMLDocument* doc, Kind kind);
  bool IsRegistered(const std::string& name, IScriptLoadSink* sink) const;

  std::map<std::string, std::vector<IScriptLoadSink*>> m_Registry;
};
