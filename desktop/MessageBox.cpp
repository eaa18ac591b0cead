/*
 * Wraps text greedily: Wrap splits it at line breaks and hands each piece to WrapParagraph, which
 * appends to the one shared output string.
 */
#include "MessageBox.h"

namespace message_box {
namespace {

// Characters, not bytes: a continuation byte of UTF-8 starts none.
std::size_t Characters(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void WrapParagraph(const std::string& paragraph, std::size_t width, std::string& out) {
  std::string line;
  std::size_t lineChars = 0;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    if (paragraph[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = paragraph.find(' ', i);
    if (end == std::string::npos) end = paragraph.size();
    const std::string word = paragraph.substr(i, end - i);
    const std::size_t wordChars = Characters(word);
    // The 1 is the joining space: at width 10, "hello" and "world" need 11, so "world" starts a
    // new line. An empty line takes any word, however long.
    if (!line.empty() && lineChars + 1 + wordChars > width) {
      out += line + '\n';
      line.clear();
      lineChars = 0;
    }
    if (!line.empty()) {
      line += ' ';
      ++lineChars;
    }
    line += word;
    lineChars += wordChars;
    i = end;
  }
  out += line;
}

}  // namespace

std::string Wrap(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    WrapParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start), width, out);
    // The piece after the last break is already wrapped here, even when empty, so "a\n" keeps its
    // final break.
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace message_box
