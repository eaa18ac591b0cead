#include "config/ConfigTable.h"

#include <climits>
#include <string>
#include <vector>

#include "core/Services.h"
#include "data/ScriptLoader.h"
#include "data/StringUtil.h"

namespace config_table {

bool IsEmptyRow(ICSVIterator* row) {
  _VARIANT* cell = row->GetData(0);
  return row->Size() == 1 && cell->type == _VARIANT::VT_STRING && cell->pStr && !*cell->pStr;
}

const char* CellText(ICSVIterator* row, const char* column) {
  _VARIANT* cell = row->GetData(column);
  return cell->type == _VARIANT::VT_STRING ? cell->pStr : nullptr;
}

bool IsWholeNumber(const char* text) {
  if (!text) return false;
  while (*text == ' ') ++text;
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  if (*text < '0' || *text > '9') return false;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (!negative && value > INT_MAX) return false;
  while (*text == ' ') ++text;
  return *text == '\0';
}

bool IsNumberCell(ICSVIterator* row, const char* column) {
  // A cell that an earlier sink of the same file has read as a number holds that number now,
  // no longer its text; the earlier sink has told of it.
  if (row->GetData(column)->type == _VARIANT::VT_LONG) return true;
  return IsWholeNumber(CellText(row, column));
}

bool IsGoodsPair(const char* text) {
  // Split as the loaders split it, so "1000==50" is the pair they read.
  std::vector<std::string> pieces;
  return CStringUtil::ToStrKenize(text, "=", pieces) == 2 && IsWholeNumber(pieces[0].c_str()) &&
         IsWholeNumber(pieces[1].c_str());
}

bool Load(const char* file, IScriptLoadSink* sink) {
  IScriptLoader* loader = services::Scripts();
  if (!loader) return true;
  return loader->LoadFile(basic_path(file), sink);
}

void Forget(const char* file, IScriptLoadSink* sink) {
  if (IScriptLoader* loader = services::Scripts()) loader->UnRegisterSink(basic_path(file), sink);
}

}  // namespace config_table
