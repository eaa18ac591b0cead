#include "data/BasicPath.h"

#include "engine/FileUtils.h"

basic_path::basic_path(const char* text) : text_(text ? text : "") {
  normalize();
}

basic_path::basic_path(const std::string& text) : text_(text) {
  normalize();
}

void basic_path::normalize() {
  for (char& c : text_) {
    if (c == '\\') c = '/';
  }
}

std::string basic_path::getFullPath() const {
  if (text_.empty()) return text_;
  if (text_[0] == '/' || text_.compare(0, 7, "assets/") == 0) return text_;
  std::string full = ge::FileUtils::getInstance().fullPathForFilename(text_);
  // A file that no search path holds keeps its name, so that a later read can still try the
  // sister extension through the search paths.
  return full.empty() ? text_ : full;
}

std::string basic_path::getFileName() const {
  size_t slash = text_.rfind('/');
  return slash == std::string::npos ? text_ : text_.substr(slash + 1);
}

size_t basic_path::extDot() const {
  size_t slash = text_.rfind('/');
  size_t dot = text_.rfind('.');
  if (dot == std::string::npos) return dot;
  // A dot in a directory name ("../scp/config") is no extension.
  if (slash != std::string::npos && dot < slash) return std::string::npos;
  return dot;
}

std::string basic_path::getFileExt() const {
  size_t dot = extDot();
  return dot == std::string::npos ? std::string() : text_.substr(dot + 1);
}

std::string basic_path::setFileExt(const char* ext) {
  size_t dot = extDot();
  if (dot == std::string::npos) return std::string();
  text_.erase(dot + 1);
  text_ += ext ? ext : "";
  normalize();
  return text_;
}
