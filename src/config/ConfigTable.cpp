/*
 * Passes table files to the script loader, which is looked up on every call, so tables can be
 * loaded and destroyed without one.
 */
#include "config/ConfigTable.h"

#include "core/Services.h"
#include "data/ScriptLoader.h"

namespace config_table {

bool Load(const char* file, IScriptLoadSink* sink) {
  IScriptLoader* loader = services::Scripts();
  if (!loader) return true;
  return loader->LoadFile(basic_path(file), sink);
}

void Forget(const char* file, IScriptLoadSink* sink) {
  if (IScriptLoader* loader = services::Scripts()) loader->UnRegisterSink(basic_path(file), sink);
}

}  // namespace config_table
