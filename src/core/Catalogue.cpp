/*
 * Reads gettext binary catalogues (.mo) and translates the game's texts with them. LanguagesToTry
 * turns an override or the locale environment into an ordered list of codes, FindCatalogue loads
 * the first catalogue that parses, SetCurrent publishes it, and Tr looks keys up in it, answering
 * the key itself when there is no translation. Parsing checks table and string bounds against the
 * file size and drops a translation whose printf conversions differ from its key's. The published
 * catalogue is shared behind a mutex; a reader takes its own shared_ptr, so replacing the
 * catalogue does not free one in use.
 */
#include "core/Catalogue.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

namespace i18n {
namespace {

constexpr uint32_t kMagic = 0x950412de;
// What the magic number looks like when the file was written in the other byte order, as Parse
// first reads it as little-endian.
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr std::size_t kHeaderBytes = 28;  // magic, revision, count, two tables, hash size and offset
// A context is kept in front of the key, cut off by this byte.
constexpr char kContextEnd = '\x04';

// Whether `c` is one of `set` (never the NUL that ends it).
bool OneOf(const char* set, char c) {
  // strchr also finds the terminating NUL, so a NUL character in a format would otherwise count as
  // a member of every set.
  return c != '\0' && std::strchr(set, c) != nullptr;
}

// Reads words in the file's byte order. They are put together from single bytes, so neither the
// machine's byte order nor alignment matters. It keeps a reference, so the string must outlive it.
class Bytes {
 public:
  Bytes(const std::string& bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  // The 32-bit word at `at`; the caller has checked it lies in the file.
  uint32_t Word(std::size_t at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at);
    if (swapped_) return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }

  // The string that table entry `index` of the table at `table` describes.
  bool String(uint64_t table, uint32_t index, std::string& out, std::string& error) const {
    // An entry is 8 bytes, length then offset: entry 2 of a table at 28 has its length at 44 and
    // its offset at 48. Parse has checked that the whole table lies in the file. The sums are
    // 64-bit so that a huge offset cannot wrap past the check below.
    const uint64_t at = table + uint64_t(index) * 8;
    const uint32_t length = Word(static_cast<std::size_t>(at));
    const uint32_t offset = Word(static_cast<std::size_t>(at + 4));
    // The string is followed by its terminating NUL, which msgfmt always writes.
    if (uint64_t(offset) + length + 1 > bytes_.size()) {
      error = "string " + std::to_string(index) + " (" + std::to_string(length) + " bytes at " +
              std::to_string(offset) + ") runs past the end of the file (" + std::to_string(bytes_.size()) +
              " bytes)";
      return false;
    }
    out.assign(bytes_, offset, length);
    return true;
  }

 private:
  const std::string& bytes_;
  bool swapped_;
};

// The charset the header names, lower case ("" for none).
std::string HeaderCharset(const std::string& header) {
  // "text/plain; charset=UTF-8" gives "utf-8"; lower case lets Parse compare it with fixed names.
  const std::string field = "charset=";
  std::size_t at = header.find(field);
  if (at == std::string::npos) return "";
  at += field.size();
  std::string charset;
  for (; at < header.size() && header[at] != '\n' && header[at] != ' ' && header[at] != ';'; ++at)
    charset +=
        static_cast<char>(header[at] >= 'A' && header[at] <= 'Z' ? header[at] - 'A' + 'a' : header[at]);
  return charset;
}

// The header's "Language:" field, as its catalogue names its language ("pt_BR"); empty
// when it has none.
std::string HeaderLanguage(const std::string& header) {
  const std::string field = "Language:";
  std::size_t at = header.rfind('\n' + field);
  // The field counts only at the start of a line: at 0 when the header opens with it, else just
  // after the newline that was matched. npos is passed on unchanged, since adding 1 would wrap it
  // to 0.
  at = header.compare(0, field.size(), field) == 0 ? 0 : at == std::string::npos ? at : at + 1;
  if (at == std::string::npos) return "";
  at += field.size();
  while (at < header.size() && header[at] == ' ') ++at;
  std::string language;
  for (; at < header.size() && header[at] != '\n' && header[at] != ' '; ++at) language += header[at];
  return language;
}

std::string Strip(std::string code) {
  // Cuts the modifier, then the charset: "de_DE.UTF-8@euro" becomes "de_DE.UTF-8" and then
  // "de_DE".
  for (char cut : {'@', '.'}) {
    const std::size_t at = code.find(cut);
    if (at != std::string::npos) code.erase(at);
  }
  return code;
}

// Whether a locale name chooses the key texts.
bool IsKeyLocale(const std::string& value) {
  // Stripped first, so "C.UTF-8" counts as "C".
  const std::string code = Strip(value);
  return code == "C" || code == "POSIX";
}

// The code, then the shorter codes it falls back to ("zh_CN_#Hans", "zh_CN", "zh"). A value
// that could name another folder than a language's is none.
void AddWithFallback(const std::string& value, std::vector<std::string>& out) {
  std::string code = Strip(value);
  if (code.empty() || code.find('/') != std::string::npos) return;
  for (;;) {
    bool had = false;
    // A code already listed keeps its earlier, more preferred place: "pt_PT" and then "pt_BR" give
    // pt_PT, pt, pt_BR.
    for (const std::string& c : out) had = had || c == code;
    if (!had) out.push_back(code);
    const std::size_t cut = code.rfind('_');
    // A leading '_' also stops the walk, as cutting there would leave an empty code.
    if (cut == std::string::npos || cut == 0) return;
    code.erase(cut);
  }
}

// Guards the pointer below, not the catalogue, which is const once published.
std::mutex g_mutex;
std::shared_ptr<const Catalogue> g_current;

}  // namespace

// Reduces a format to the types of the arguments it consumes, in argument order, so formats with
// equal lists can be given the same arguments. Flags, width and precision digits leave no trace:
// "%-5.2f" gives "f", "%ld" gives "ld" and "%*d" gives "d", "d". False for an unfinished or
// unknown conversion, for positions mixed with plain conversions and for a gap in the positions;
// `out` may then be partly filled.
bool Conversions(const std::string& format, std::vector<std::string>& out) {
  out.clear();
  std::map<unsigned, std::string> positioned;
  bool plain = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i >= format.size()) return false;
    if (format[i] == '%') continue;
    // An argument position: digits and '$'.
    unsigned position = 0;
    // Looks ahead with `j`, because digits are a position only if '$' follows. In "%2$s" they are;
    // in "%5d" they are a width, so `i` stays put and they are skipped further on. The bound of
    // 1000 keeps the number from overflowing.
    std::size_t j = i;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9' && position < 1000)
      position = position * 10 + static_cast<unsigned>(format[j++] - '0');
    if (j < format.size() && format[j] == '$' && j > i) {
      if (position == 0) return false;
      i = j + 1;
    } else {
      position = 0;
    }
    while (i < format.size() && OneOf("-+ #0'I", format[i])) ++i;
    // A '*' takes an int argument of its own before the value, so it adds a "d" and counts as a
    // plain conversion.
    auto star = [&]() -> bool {
      if (i < format.size() && format[i] == '*') {
        if (position != 0) return false;  // "*N$" is not read here
        out.push_back("d");
        plain = true;
        ++i;
      }
      return true;
    };
    if (!star()) return false;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (!star()) return false;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    }
    // Part of the token, because "%d" and "%lld" read arguments of different sizes.
    std::string length;
    while (i < format.size() && OneOf("hlLqjzt", format[i])) length += format[i++];
    if (i >= format.size()) return false;
    const char c = format[i];
    // Conversions that read the same type share a letter: a translation may turn "%u" into "%x",
    // but not "%d" into "%u".
    const char* kind = OneOf("di", c)         ? "d"
                       : OneOf("ouxX", c)     ? "u"
                       : OneOf("eEfFgGaA", c) ? "f"
                       : c == 'c'             ? "c"
                       : c == 's'             ? "s"
                       : c == 'p'             ? "p"
                       : c == 'n'             ? "n"
                                              : nullptr;
    if (kind == nullptr) return false;
    std::string token = length + kind;
    if (position != 0) {
      if (!positioned.emplace(position, token).second) {
        // The same argument twice must read as the same type.
        if (positioned[position] != token) return false;
      }
    } else {
      out.push_back(token);
      plain = true;
    }
  }
  // The map yields positions in ascending order, so "%2$s %1$d" gives "d", "s", the same as "%d
  // %s"; this is how a translation may reorder its arguments. "%1$d %3$d" is refused, as nothing
  // tells the type of argument 2.
  if (!positioned.empty()) {
    if (plain) return false;
    unsigned expected = 1;
    for (const auto& p : positioned) {
      if (p.first != expected++) return false;
      out.push_back(p.second);
    }
  }
  return true;
}

bool Catalogue::Parse(const std::string& bytes, std::string& error) {
  // Must come before the first Word call, which checks no bounds itself; the header words below
  // rely on it.
  if (bytes.size() < kHeaderBytes) {
    error = "not a message catalogue: " + std::to_string(bytes.size()) + " bytes, shorter than the header";
    return false;
  }
  if (bytes.size() > kMaxFileBytes) {
    error = "larger than a catalogue can be (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  const Bytes little(bytes, false);
  const uint32_t magic = little.Word(0);
  if (magic != kMagic && magic != kMagicSwapped) {
    error = "not a message catalogue (no .mo magic number)";
    return false;
  }
  const Bytes file(bytes, magic == kMagicSwapped);
  const uint32_t revision = file.Word(4);
  // The upper 16 bits are the major revision: 0 and 1 are read, and the minor part is ignored.
  if ((revision >> 16) > 1) {
    error = "a catalogue of revision " + std::to_string(revision >> 16) + ", newer than this reader knows";
    return false;
  }
  const uint32_t count = file.Word(8);
  const uint64_t keys = file.Word(12);
  const uint64_t translations = file.Word(16);
  for (uint64_t table : {keys, translations}) {
    // Widened before multiplying: a count of 536870912 times 8 is 2^32, which would wrap to 0 in
    // 32 bits and pass.
    if (table + uint64_t(count) * 8 > bytes.size()) {
      error = "its table of " + std::to_string(count) + " strings at " + std::to_string(table) +
              " runs past the end of the file (" + std::to_string(bytes.size()) + " bytes)";
      return false;
    }
  }
  // Gathered in locals and moved into the members after the last entry, so a failed parse leaves
  // the earlier content as it was.
  std::unordered_map<std::string, std::string> texts;
  std::string language;
  for (uint32_t n = 0; n < count; ++n) {
    std::string key, text;
    if (!file.String(keys, n, key, error) || !file.String(translations, n, text, error)) {
      error = "key table: " + error;
      return false;
    }
    if (key.empty()) {
      // The header: only its charset matters, the fonts draw UTF-8.
      const std::string charset = HeaderCharset(text);
      // A header that names no charset is accepted, and ASCII is a subset of UTF-8.
      if (!charset.empty() && charset != "utf-8" && charset != "ascii" && charset != "us-ascii") {
        error = "its texts are in " + charset + ", not UTF-8";
        return false;
      }
      language = HeaderLanguage(text);
      continue;
    }
    if (key.find(kContextEnd) != std::string::npos) continue;  // the game asks for no context
    // A plural entry: the singular key, and its first form.
    const std::size_t keyEnd = key.find('\0');
    if (keyEnd != std::string::npos) key.erase(keyEnd);
    const std::size_t textEnd = text.find('\0');
    if (textEnd != std::string::npos) text.erase(textEnd);
    // An untranslated entry is left out, so that Tr shows the key rather than a blank.
    if (text.empty()) continue;
    // Runs after the plural cut, so the singular key is compared with the first form. A mismatch
    // would make printf read wrong arguments, so the entry is dropped and the key shows instead. A
    // key that is no valid format, such as "100%", is dropped too.
    if (key.find('%') != std::string::npos) {
      std::vector<std::string> want, got;
      if (!Conversions(key, want) || !Conversions(text, got) || want != got) continue;
    }
    texts[key] = std::move(text);
  }
  texts_ = std::move(texts);
  language_ = std::move(language);
  return true;
}

bool Catalogue::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string bytes;
  char chunk[65536];
  // The last, short read fails but still delivers bytes, which gcount tells: 70000 bytes come as
  // 65536 and then 4464.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Stops reading just past the limit; Parse then refuses the file by its size.
    if (bytes.size() > kMaxFileBytes) break;
  }
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  if (!Parse(bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// The pointer leads into the catalogue's own map, so the caller must keep the catalogue alive
// while using it.
const std::string* Catalogue::Find(const std::string& key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? nullptr : &it->second;
}

std::vector<std::string> LanguagesToTry(const std::string& override, const LocaleEnvironment& env) {
  std::vector<std::string> out;
  if (!override.empty()) {
    // An override decides alone; one that names the key texts leaves the list empty, so no
    // catalogue is looked for.
    if (!IsKeyLocale(override)) AddWithFallback(override, out);
    return out;
  }
  // LANGUAGE's entries in turn, up to one that chooses the key texts; then the locale.
  std::size_t start = 0;
  // "de_AT:fr" gives de_AT, de, fr and then the locale's codes. "fr:C:de" ends after fr, leaving
  // out the locale as well.
  while (!env.language.empty() && start <= env.language.size()) {
    std::size_t end = env.language.find(':', start);
    if (end == std::string::npos) end = env.language.size();
    const std::string entry = env.language.substr(start, end - start);
    if (!entry.empty() && IsKeyLocale(entry)) return out;
    AddWithFallback(entry, out);
    start = end + 1;
  }
  // The first variable that is set wins, even when it chooses the key texts.
  const std::string& locale = !env.lcAll.empty()        ? env.lcAll
                              : !env.lcMessages.empty() ? env.lcMessages
                                                        : env.lang;
  if (!IsKeyLocale(locale)) AddWithFallback(locale, out);
  return out;
}

std::string CataloguePath(const std::string& localeDir, const std::string& language) {
  std::string dir = localeDir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + language + "/LC_MESSAGES/glimmer.mo";
}

std::shared_ptr<const Catalogue> FindCatalogue(const std::vector<std::string>& languages,
                                               const std::vector<std::string>& localeDirs,
                                               std::string& chosen, std::string& problem) {
  chosen.clear();
  // Languages are the outer loop, so a preferred language in the last folder beats a second choice
  // in the first.
  for (const std::string& language : languages) {
    for (const std::string& dir : localeDirs) {
      if (dir.empty()) continue;
      const std::string path = CataloguePath(dir, language);
      std::ifstream probe(path, std::ios::binary);
      // A missing file is the normal case and goes unreported; one that opens but does not load is
      // a problem.
      if (!probe) continue;
      probe.close();
      auto catalogue = std::make_shared<Catalogue>();
      std::string error;
      if (!catalogue->Load(path, error)) {
        // Keeps the first problem only, and may be set even though a later catalogue is returned.
        // It is not cleared here, so text already in it stays.
        if (problem.empty()) problem = "the catalogue " + error + "; it is not used";
        continue;
      }
      chosen = language;
      return catalogue;
    }
  }
  return nullptr;
}

void SetCurrent(std::shared_ptr<const Catalogue> catalogue) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_current = std::move(catalogue);
}

std::shared_ptr<const Catalogue> Current() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_current;
}

}  // namespace i18n

std::string Tr(const std::string& key) {
  if (key.empty()) return key;
  // Held until the text has been copied, so a SetCurrent on another thread cannot free it
  // meanwhile.
  std::shared_ptr<const i18n::Catalogue> catalogue = i18n::Current();
  if (catalogue == nullptr) return key;
  const std::string* text = catalogue->Find(key);
  return text != nullptr ? *text : key;
}

std::string Tr(const char* key) {
  // A null key is treated as empty and gives an empty text.
  return Tr(std::string(key != nullptr ? key : ""));
}

namespace i18n {

std::string ThousandsSeparator() {
  // As each language writes 12,345: a point where the comma is the decimal sign, a space
  // where the norm is a thin space (the fonts' plain space, which the number fonts have too).
  struct Group {
    const char* language;
    const char* separator;
  };
  static const Group kGroups[] = {{"de", "."}, {"es", "."}, {"it", "."}, {"pt", "."}, {"nl", "."},
                                  {"da", "."}, {"fr", " "}, {"pl", " "}, {"ru", " "}, {"uk", " "},
                                  {"cs", " "}, {"sv", " "}, {"fi", " "}, {"nb", " "}};
  const std::shared_ptr<const Catalogue> catalogue = Current();
  if (catalogue == nullptr) return ",";
  // The language comes from the catalogue's header, not from the code it was found under; without
  // that field the comma is used.
  const std::string& language = catalogue->Language();
  // The code must end or go on with '_' after the prefix: "pt_BR" matches "pt", but "fil" does not
  // match "fi".
  for (const Group& g : kGroups)
    if (language.compare(0, std::strlen(g.language), g.language) == 0 &&
        (language.size() == std::strlen(g.language) || language[std::strlen(g.language)] == '_'))
      return g.separator;
  return ",";
}

}  // namespace i18n
