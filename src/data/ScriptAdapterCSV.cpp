#include "data/ScriptAdapterCSV.h"

#include <algorithm>
#include <cstring>

#include "data/CipherKey.h"
#include "data/StringUtil.h"
#include "data/TextReader.h"

namespace {

// The length of the line's text: up to its LF, or to a stray CR, LF or NUL before it.
size_t LineTextLength(const char* line) {
  size_t n = 0;
  while (line[n] != '\0' && line[n] != '\r' && line[n] != '\n') ++n;
  return n;
}

// Turns every backslash-n pair of a NUL-terminated cell into a line feed, in place.
void UnescapeNewlines(char* cell) {
  char* out = cell;
  for (const char* in = cell; *in; ++in) {
    if (in[0] == '\\' && in[1] == 'n') {
      *out++ = '\n';
      ++in;
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';
}

}  // namespace

bool CScriptAdapterCSVRow::InitData(const char* line, bool commaSeparated) {
  Clear();
  if (!line) return false;
  size_t n = LineTextLength(line);
  m_Text.reset(new char[n + 1]);
  std::memcpy(m_Text.get(), line, n);
  m_Text[n] = '\0';
  char* text = m_Text.get();

  // Cells point into the row's own copy of the line; each is cut out of it in place.
  auto addCell = [this](char* start) {
    _VARIANT cell;
    cell.type = _VARIANT::VT_STRING;
    cell.pStr = start;
    m_Cells.push_back(cell);
  };
  if (commaSeparated) {
    // Every comma ends a cell and the line's end ends the last one, so "a,,b" is three cells
    // and an empty line is one empty cell.
    size_t commas = 0;
    for (size_t i = 0; i < n; ++i) commas += text[i] == ',';
    m_Cells.reserve(std::min<size_t>(commas + 1, kMaxCells));
    addCell(text);
    for (size_t i = 0; i < n && m_Cells.size() < kMaxCells; ++i) {
      if (text[i] == ',') {
        text[i] = '\0';
        addCell(text + i + 1);
      }
    }
    // The last cell kept ends at the next comma, if the line goes on.
    if (char* comma = static_cast<char*>(std::memchr(text, ',', n))) *comma = '\0';
  } else {
    // Runs of spaces separate cells; no empty cell is made.
    size_t i = 0;
    while (i < n) {
      while (i < n && text[i] == ' ') text[i++] = '\0';
      if (i >= n) break;
      if (m_Cells.size() == kMaxCells) {
        text[i] = '\0';  // the rest of the line is dropped
        break;
      }
      addCell(text + i);
      while (i < n && text[i] != ' ') ++i;
    }
  }
  for (_VARIANT& cell : m_Cells) UnescapeNewlines(const_cast<char*>(cell.pStr));
  return true;
}

_VARIANT* CScriptAdapterCSVRow::GetData(int index) {
  if (index < 0 || index >= Size()) return &empty_variant;
  return &m_Cells[static_cast<size_t>(index)];
}

_VARIANT* CScriptAdapterCSVRow::GetData(const char* name) {
  return GetData(m_pTable ? m_pTable->FindPropName(name) : -1);
}

CScriptAdapterCSV::CScriptAdapterCSV() : m_Header(this) {}

CScriptAdapterCSV::~CScriptAdapterCSV() = default;

void CScriptAdapterCSV::Release() {
  delete this;
}

void CScriptAdapterCSV::ClearRows() {
  m_Rows.clear();
  m_RowObjects.clear();
  m_RowNames.clear();
  m_RowLines.clear();
  m_Header.Clear();
  m_nSize = 0;
  m_nHeaderLine = 0;
  m_nFailedLine = 0;
  m_bText = true;
  m_ReadPath.clear();
}

bool CScriptAdapterCSV::LoadScript(const char* fileName) {
  ClearRows();
  CTextReader reader(GetCipherKey());
  if (!fileName || !reader.ReadFile(basic_path(fileName))) return false;
  m_ReadPath = reader.GetReadPath();
  return Parse(reader);
}

bool CScriptAdapterCSV::LoadBuffScript(const char* text, int length) {
  ClearRows();
  CTextReader reader(GetCipherKey());
  if (!reader.SetText(text, length)) return false;
  return Parse(reader);
}

bool CScriptAdapterCSV::Parse(CTextReader& reader) {
  // The prepared text ends with the reader's own CR LF and NUL; the NUL is no part of it.
  int length = reader.GetBufferLength();
  m_bText = CStringUtil::IsText(reader.GetBuffer(), length > 0 ? static_cast<size_t>(length - 1) : 0);
  std::unique_ptr<char[]> line(new char[kLineCapacity]);
  int lineNumber = 0;

  // The header: the first line that is neither a comment nor empty.
  for (;;) {
    if (!reader.ReadLine(line.get(), kLineCapacity)) {
      if (!reader.AtEnd()) m_nFailedLine = lineNumber + 1;
      return false;
    }
    ++lineNumber;
    if (line[0] != '#' && line[0] != '\n') break;
  }
  size_t headerLength = LineTextLength(line.get());
  bool commaSeparated = std::memchr(line.get(), ',', headerLength) != nullptr;
  m_Header.InitData(line.get(), commaSeparated);
  m_nHeaderLine = lineNumber;

  bool ok = true;
  while (!reader.AtEnd()) {
    if (!reader.ReadLine(line.get(), kLineCapacity)) {
      if (reader.AtEnd()) break;
      // A line longer than the format allows: the file is broken there.
      m_nFailedLine = lineNumber + 1;
      ok = false;
      break;
    }
    ++lineNumber;
    if (line[0] == '#') continue;
    std::unique_ptr<CScriptAdapterCSVRow> row(new CScriptAdapterCSVRow(this));
    if (!row->InitData(line.get(), commaSeparated)) {
      ok = false;
      break;
    }
    if (row->Size() == 0) continue;
    _VARIANT cell;
    cell.type = _VARIANT::VT_OBJECT;
    cell.pObj = row.get();
    m_Rows.push_back(cell);
    m_RowNames.emplace_back(row->GetData(0)->pStr);
    m_RowLines.push_back(lineNumber);
    m_RowObjects.push_back(std::move(row));
  }
  m_nSize = static_cast<int>(m_Rows.size());
  return ok;
}

_VARIANT* CScriptAdapterCSV::GetData(int index) {
  if (index < 0 || index >= m_nSize) return &empty_variant;
  return &m_Rows[static_cast<size_t>(index)];
}

_VARIANT* CScriptAdapterCSV::GetData(const char* name) {
  return GetData(FindObjectName(name));
}

int CScriptAdapterCSV::FindPropName(const char* name) const {
  if (!name) return -1;
  CScriptAdapterCSVRow& header = const_cast<CScriptAdapterCSVRow&>(m_Header);
  for (int i = 0; i < header.Size(); ++i) {
    const char* text = header.GetData(i)->pStr;
    if (header.GetData(i)->type == _VARIANT::VT_STRING && text && std::strcmp(text, name) == 0) return i;
  }
  return -1;
}

int CScriptAdapterCSV::FindObjectName(const char* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < m_RowNames.size(); ++i) {
    if (m_RowNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int CScriptAdapterCSV::GetRowLine(int index) const {
  if (index < 0 || index >= static_cast<int>(m_RowLines.size())) return 0;
  return m_RowLines[static_cast<size_t>(index)];
}
