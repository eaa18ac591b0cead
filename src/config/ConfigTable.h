// What the four table loaders share: which rows of a table file hold data, and the hub's
// script loader through which they load their files.
//
// Every table file carries two rows of its own after the header (a description and a type
// row) and ends with CR LF, whose empty extra row is the last one: the rows read are those
// with index 2 to size - 2, in file order.
#pragma once

#include "data/CSVIterator.h"
#include "data/Variant.h"

class IScriptLoader;
class IScriptLoadSink;

namespace config_table {

constexpr int kFirstDataRow = 2;

// Calls `fn(row, index)` for every data row of the table, in file order.
template <typename Fn>
void ForEachDataRow(ICSVIterator* table, Fn fn) {
  int size = table->Size();
  for (int i = kFirstDataRow; i <= size - 2; ++i) {
    _VARIANT* cell = table->GetData(i);
    if (cell->type != _VARIANT::VT_OBJECT || !cell->pObj) continue;
    fn(cell->pObj, i);
  }
}

// The hub's script loader, or null when there is no hub or no loader.
IScriptLoader* ScriptLoader();

// Asks the hub's script loader to load `file` for `sink`; true when there is no loader.
bool Load(const char* file, IScriptLoadSink* sink);

// Takes `sink` off the hub's script loader, so that a table that goes away is never handed
// a file again.
void Forget(const char* file, IScriptLoadSink* sink);

}  // namespace config_table
