// A consumer of a data file: the script loader hands it the parsed content of every file it
// was registered for. For a CSV file `table` is the loaded table and `doc` null; for an XML
// file `table` is null and `doc` the parsed document. Both belong to the loader and live only
// during the call: a sink copies what it needs.
#pragma once

#include "data/BasicPath.h"

namespace tinyxml2 {
class XMLDocument;
}

class ICSVIterator;

class IScriptLoadSink {
 public:
  // First load of the file; false refuses the content (later sinks are then not called).
  virtual bool OnFileLoad(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) = 0;
  // The file was read again; the game's sinks simply load it anew.
  virtual bool OnFileUpdate(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) = 0;

 protected:
  virtual ~IScriptLoadSink() = default;
};
