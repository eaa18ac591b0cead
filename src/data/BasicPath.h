// The path value passed between the data classes: always forward slashes, with the few name
// operations the loaders need (file name, extension, swapping the extension, full path).
#pragma once

#include <string>

class basic_path {
 public:
  basic_path() = default;
  // Both constructors copy the text and turn every backslash into a forward slash. A null
  // text gives an empty path.
  basic_path(const char* text);         // NOLINT: implicit on purpose, paths are passed as texts
  basic_path(const std::string& text);  // NOLINT

  // Turns backslashes into forward slashes again (for texts changed after construction).
  void normalize();

  // The text unchanged when it begins with "/" or "assets/"; otherwise the engine's full-path
  // lookup through the app's search paths, or the text itself when no search path holds it.
  std::string getFullPath() const;
  // The text after the last "/"; the whole text when there is none.
  std::string getFileName() const;
  // The text after the last "." of the file name; empty when the file name has no ".".
  std::string getFileExt() const;
  // Replaces the extension (everything after the last "." of the file name) by `ext` and
  // answers the new text; answers "" and changes nothing when the file name has no ".".
  std::string setFileExt(const char* ext);

  const std::string& str() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }

 private:
  // Index of the "." that starts the extension, or npos.
  size_t extDot() const;

  std::string text_;
};
