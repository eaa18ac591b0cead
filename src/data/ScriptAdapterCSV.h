// A CSV table loaded into memory: a header row of column names and the data rows, each a row
// of text cells that consumers read by column name and convert with CVariant.
//
// The text format: lines end with CR LF and hold at most 8190 characters; a line that begins
// with "#" is a comment wherever it stands; the first line that is neither a comment nor
// empty is the header; every further line (comments excepted) is a data row, an empty one
// included. A header with a comma makes the table comma-separated (no quoting, no trimming,
// ",," an empty cell), otherwise it is separated by runs of spaces. At most 1024 cells a
// line; the two characters backslash and n in a cell become a line feed. Because reading
// appends CR LF to the text, a file that ends with CR LF yields one more row: a single empty
// cell with the empty name.
//
// CScriptAdapterCSV owns its rows; each row owns the text its cells point into.
//
// Blank lines before the header are skipped, so a file of comments alone fails to load
// whether or not it ends with CR LF (otherwise the empty line that the final CR LF makes
// would become an empty header). A line longer than 8190 characters fails the whole table,
// rather than being cut or skipped: a table silently shortened is harder to notice than one
// that is missing, and glimmer-data check names the line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/CSVIterator.h"

class CScriptAdapterCSV;
class CTextReader;

class CScriptAdapterCSVRow : public ICSVIterator {
 public:
  static constexpr int kMaxCells = 1024;

  explicit CScriptAdapterCSVRow(CScriptAdapterCSV* table) : m_pTable(table) {}
  ~CScriptAdapterCSVRow() override = default;

  // Splits one line as delivered by the text reader (ending with its LF) into text cells.
  // False for a null line.
  bool InitData(const char* line, bool commaSeparated);
  // Drops every cell.
  void Clear() {
    m_Cells.clear();
    m_Text.reset();
  }

  void Release() override {}
  int Size() override { return static_cast<int>(m_Cells.size()); }
  _VARIANT* GetData(int index) override;
  _VARIANT* operator[](int index) override { return GetData(index); }
  _VARIANT* GetData(const char* name) override;
  _VARIANT* operator[](const char* name) override { return GetData(name); }

 private:
  CScriptAdapterCSV* m_pTable;
  std::vector<_VARIANT> m_Cells;
  std::unique_ptr<char[]> m_Text;
};

class CScriptAdapterCSV : public ICSVIterator {
 public:
  static constexpr int kLineCapacity = 8192;

  CScriptAdapterCSV();
  ~CScriptAdapterCSV() override;
  CScriptAdapterCSV(const CScriptAdapterCSV&) = delete;
  CScriptAdapterCSV& operator=(const CScriptAdapterCSV&) = delete;

  // Reads the file (plain or enciphered, with the game's key) and parses it; true when it was
  // read and every line parsed. A missing or undecipherable file, no header line or a line
  // longer than the format allows answer false.
  bool LoadScript(const char* fileName);
  // The same over a plain text held in memory (not deciphered, byte-order mark kept).
  bool LoadBuffScript(const char* text, int length);
  ICSVIterator* GetScriptIterator() { return this; }

  // Frees the table with every row (the table must have been made with new).
  void Release() override;
  int Size() override { return m_nSize; }
  // The row at that index as a cell of type object, or empty_variant.
  _VARIANT* GetData(int index) override;
  _VARIANT* operator[](int index) override { return GetData(index); }
  // The first row whose first cell equals the name, or empty_variant.
  _VARIANT* GetData(const char* name) override;
  _VARIANT* operator[](const char* name) override { return GetData(name); }

  // Index of the first header cell equal to the name (exact bytes), or -1.
  int FindPropName(const char* name) const;
  // Index of the first row whose first cell equals the name, or -1.
  int FindObjectName(const char* name) const;

  // The header row (column names).
  CScriptAdapterCSVRow& GetHeader() { return m_Header; }
  // Line number in the file (from 1) of the header, or 0 when there is none.
  int GetHeaderLine() const { return m_nHeaderLine; }
  // Line number in the file (from 1) of a data row, or 0 for an index outside the rows.
  int GetRowLine(int index) const;
  // Line number of the line that stopped a failed load (too long), or 0.
  int GetFailedLine() const { return m_nFailedLine; }
  // False when the text read was not text (a NUL byte or bytes that are no UTF-8): random
  // bytes still split into lines and cells, and the loaders would take them for rows.
  bool IsText() const { return m_bText; }
  // The full path of the file the table was read from ("" for a text held in memory).
  const std::string& GetReadPath() const { return m_ReadPath; }

 private:
  // Parses the prepared text of `reader` from its start.
  bool Parse(CTextReader& reader);
  void ClearRows();

  std::vector<_VARIANT> m_Rows;
  std::vector<std::unique_ptr<CScriptAdapterCSVRow>> m_RowObjects;
  std::vector<std::string> m_RowNames;
  std::vector<int> m_RowLines;
  CScriptAdapterCSVRow m_Header;
  int m_nSize = 0;
  int m_nHeaderLine = 0;
  int m_nFailedLine = 0;
  bool m_bText = true;
  std::string m_ReadPath;
};
