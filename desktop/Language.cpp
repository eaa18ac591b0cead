/*
 * Gathers the language variables and an ordered list of folders, then leaves choosing the language
 * and finding its catalogue to i18n::FindCatalogue.
 */
#include "Language.h"

#include <unistd.h>

#include <sys/stat.h>
#include <climits>
#include <cstdlib>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<std::string> LocaleDirs(const RunOptions& options) {
  if (!options.localeDir.empty()) return {options.localeDir};
  std::vector<std::string> dirs;
  char exe[PATH_MAX];
  // readlink writes no terminating zero, so one byte is held back for the one added below. On
  // failure n is -1 and only the build's folder is listed.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('/'));
    // A program at /opt/g/bin/game gives /opt/g/bin/../share/locale.
    const std::string installed = dir + "/../share/locale";
    // Installed beside its assets: the program's own share folder (a program in /usr/bin
    // finds /usr/share/locale, where the system's packages put their catalogues too).
    if (IsDir(dir + "/../share/glimmer") && IsDir(installed)) dirs.push_back(installed);
  }
  dirs.push_back(GLIMMER_LOCALE_DIR);
  return dirs;
}

std::shared_ptr<const i18n::Catalogue> LoadLanguage(const RunOptions& options, std::string& chosen,
                                                    std::string& problem) {
  i18n::LocaleEnvironment env;
  // When false, the process's variables are not read and env is passed on as constructed.
  if (options.environmentLanguage) {
    env.language = Env("LANGUAGE");
    env.lcAll = Env("LC_ALL");
    env.lcMessages = Env("LC_MESSAGES");
    env.lang = Env("LANG");
  }
  return i18n::FindCatalogue(i18n::LanguagesToTry(options.lang, env), LocaleDirs(options), chosen, problem);
}
