#include "config/ConfigTable.h"

#include "app/ClientGlobal.h"
#include "data/ScriptLoader.h"

namespace config_table {

IScriptLoader* ScriptLoader() {
  IClientGlobal* hub = GetClientGlobal();
  return hub ? hub->GetScriptLoader() : nullptr;
}

bool Load(const char* file, IScriptLoadSink* sink) {
  IScriptLoader* loader = ScriptLoader();
  if (!loader) return true;
  return loader->LoadFile(basic_path(file), sink);
}

void Forget(const char* file, IScriptLoadSink* sink) {
  if (IScriptLoader* loader = ScriptLoader()) loader->UnRegisterSink(basic_path(file), sink);
}

}  // namespace config_table
