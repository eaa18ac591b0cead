// Builds widget trees from layout files, the engine's own JSON format
// (docs/layout-format.md describes it).
//
// The whole document is checked while the tree is built: a file that is not JSON, a
// missing root, an unknown widget type or field, a field of the wrong type or range, or
// widgets nested too deeply fail the load with one clear error naming the file and the
// JSON path of the problem (for example `$.root.children[2].size`). A failed load
// returns null and leaves nothing behind: never a partial tree.
#pragma once

#include <functional>
#include <string>

namespace ge {
namespace ui {

class Widget;

class LayoutReader {
 public:
  // The format version this reader understands.
  static constexpr int kFormatVersion = 1;
  // Deeper widget trees are refused; real screens use a handful of levels, and the limit
  // keeps a broken or hostile file from exhausting the stack.
  static constexpr int kMaxWidgetDepth = 32;
  // Brackets nested deeper than this anywhere in the file (also under "meta") are refused.
  static constexpr int kMaxJsonDepth = 96;

  // Loads a layout file found through FileUtils' search paths. The tree is
  // autoreleased: add it to a parent to keep it. Null after a reported error.
  static Widget* loadFile(const std::string& fileName);
  // The same from text in memory; `sourceName` names the text in error reports.
  static Widget* loadFromString(const std::string& text, const std::string& sourceName = "<memory>");

  // Every "text" of a Text or TextBMFont and every button "title" read from now on is shown
  // as `filter` answers it (a game shows them in the player's language this way); an
  // empty filter (the default) shows them as written. Set before layouts are read.
  using TextFilter = std::function<std::string(const std::string&)>;
  static void setTextFilter(TextFilter filter);
};

}  // namespace ui
}  // namespace ge
