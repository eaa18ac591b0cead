// The texts a player reads, in the player's language: a catalogue of translations read
// from a GNU message catalogue (.mo) file, and one process-wide current catalogue that
// Tr() answers from.
//
// The texts in the code (and in the layout files) are the keys: Tr(key) answers the
// translation, or the key itself when the current catalogue has none (or there is no
// catalogue, the key texts' own language). TrNoop(key) only marks a key for the template
// (tools/po/make-template.py), for tables of keys translated where they are shown.
// docs/translations.md tells how the catalogues are made.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Marks a key for the template without translating it.
#define TrNoop(text) text

namespace i18n {

class Catalogue {
 public:
  // The largest file read (a catalogue of every text of the game is a few tens of KB).
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  // Reads the bytes of a .mo file, of either byte order. Every offset and length is checked
  // against the size; a damaged file is refused with the reason in `error`, and leaves the
  // catalogue as it was. Entries with a context are skipped, of a plural entry the singular
  // key and first form are kept, and a translation whose printf conversions differ from its
  // key's is dropped (its key is shown), so a careless translation never breaks a format.
  bool Parse(const std::string& bytes, std::string& error);
  // The same from a file.
  bool Load(const std::string& path, std::string& error);

  // The translation of `key`, or null.
  const std::string* Find(const std::string& key) const;
  std::size_t Size() const { return texts_.size(); }
  // The language its header names ("de", "pt_BR"), or empty.
  const std::string& Language() const { return language_; }

 private:
  std::unordered_map<std::string, std::string> texts_;
  std::string language_;
};

// The printf conversions of a format text, in argument order, each as the type it takes
// ("%2$s %1$ld" gives {"ld", "s"}; %i reads as %d, %x as %u, %g as %f); "%%" is none.
// False for a text whose conversions cannot be told (a '%' ending the text, an unknown
// conversion, positions mixed with plain ones or with a gap).
bool Conversions(const std::string& format, std::vector<std::string>& out);

// The language codes to try, best first, for the process's choice: `override` (the
// command line's) alone when given; else the entries of LANGUAGE (a colon-separated list)
// in turn, then the first set of LC_ALL, LC_MESSAGES and LANG. "C", "POSIX" and "C.UTF-8"
// choose the key texts: such an entry ends the list. ".UTF-8" and "@modifier" are
// stripped, and a code is followed by the shorter ones it falls back to ("pt_BR" by "pt",
// a phone's "zh_CN_#Hans" by "zh_CN" and "zh"). An empty list shows the key texts.
struct LocaleEnvironment {
  std::string language, lcAll, lcMessages, lang;
};
std::vector<std::string> LanguagesToTry(const std::string& override, const LocaleEnvironment& env);

// Where a language's catalogue lies under a locale folder: DIR/LANG/LC_MESSAGES/glimmer.mo.
std::string CataloguePath(const std::string& localeDir, const std::string& language);

// The first of `languages` whose catalogue is found in one of `localeDirs` (in order);
// null when none is (the key texts). `chosen` names it (empty for none); a catalogue
// found but damaged is skipped and named in `problem`.
std::shared_ptr<const Catalogue> FindCatalogue(const std::vector<std::string>& languages,
                                               const std::vector<std::string>& localeDirs,
                                               std::string& chosen, std::string& problem);

// The catalogue Tr() answers from; null (the default) shows the keys. Set once at
// start-up, before the game shows anything.
void SetCurrent(std::shared_ptr<const Catalogue> catalogue);
std::shared_ptr<const Catalogue> Current();

// What separates the groups of three digits of a number in the current catalogue's
// language: "," for the key texts and the languages that write 12,345, "." or " " for
// the others.
std::string ThousandsSeparator();

}  // namespace i18n

// The current catalogue's translation of `key`, or `key`. "" stays "".
std::string Tr(const std::string& key);
std::string Tr(const char* key);
