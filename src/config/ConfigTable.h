// What the four table loaders share: which rows of a table file hold data, how a loader
// tells which of them it could read, and the hub's script loader through which they load
// their files.
//
// Every table file carries two rows of its own after the header (a description and a type
// row) and ends with CR LF, whose empty extra row is the last one: the rows read are those
// with index 2 to size - 2, in file order.
#pragma once

#include "data/CSVIterator.h"
#include "data/Variant.h"

class IScriptLoader;
class IScriptLoadSink;

// What a loader made of the last table it was handed: the data rows it met and how many of
// them it could not read in whole or in part. Such a row is taken as it always was (a cell
// that holds no number reads as 0, a reward item that is no id=count pair is left out, a
// missing cell reads as empty, a last row without its line end is never read); the report
// only tells of it, so that a damaged file can be named. Empty lines are no rows; coin and
// diamond columns left out of the bundle table read as 0 by design, and values a player may
// choose (any target, price or count) are not judged. A row already read as numbers by an
// earlier sink of the same file counts as read.
struct STableReport {
  int rows = 0;        // data rows, a last row that holds data included
  int unreadable = 0;  // of them, rows with a cell the loader could not read, or never read
};

namespace config_table {

constexpr int kFirstDataRow = 2;

// True for the row of one empty cell that an empty line makes (the final CR LF makes one).
bool IsEmptyRow(ICSVIterator* row);
// The text of the row's cell under that column as the file holds it; null when the header
// has no such column or the row ends before it. Asked before the cell is read as a number,
// which turns it into one.
const char* CellText(ICSVIterator* row, const char* column);
// True for a whole number as a table author writes one: spaces, an optional sign, digits and
// spaces, within the 32-bit range. "12abc", "" or "1.5" still read (as 12, 0 and 1), but not
// as what was written.
bool IsWholeNumber(const char* text);
// True when the row's cell under that column holds a whole number (or is one already).
bool IsNumberCell(ICSVIterator* row, const char* column);
// True for a goods id and a count, both whole numbers, joined by "=" ("1000=50").
bool IsGoodsPair(const char* text);

// Calls `fn(row, index)` for every data row of the table, in file order; `fn` answers whether
// it could read the whole row. `report` is made anew; an empty line is no row of it. A last
// row that holds data (the file lost its final line end, or was cut short) counts as a row
// that was never read.
template <typename Fn>
void ForEachDataRow(ICSVIterator* table, STableReport& report, Fn fn) {
  report = STableReport();
  int size = table->Size();
  for (int i = kFirstDataRow; i <= size - 2; ++i) {
    _VARIANT* cell = table->GetData(i);
    if (cell->type != _VARIANT::VT_OBJECT || !cell->pObj) continue;
    const bool empty = IsEmptyRow(cell->pObj);
    const bool whole = fn(cell->pObj, i);
    if (empty) continue;
    ++report.rows;
    if (!whole) ++report.unreadable;
  }
  _VARIANT* last = table->GetData(size - 1);
  if (size - 1 >= kFirstDataRow && last->type == _VARIANT::VT_OBJECT && last->pObj &&
      !IsEmptyRow(last->pObj)) {
    ++report.rows;
    ++report.unreadable;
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
