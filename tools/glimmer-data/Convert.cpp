// encipher and decipher: the plain and enciphered forms of one data file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tool.h"
#include "data/BasicPath.h"
#include "data/CipherKey.h"
#include "data/FileUtil.h"
#include "engine/FileUtils.h"

namespace glimmer_data {
namespace {

namespace fs = std::filesystem;

// Extensions are stored without their dot, the form Extension returns. SisterPath matches on one
// side and writes the other, so a new pair here serves both directions.
struct Sister {
  const char* plain;
  const char* sealed;
};
// The game's loaders try the plain extension first and then its sister.
const Sister kSisters[] = {{"csv", "cse"}, {"xml", "xme"}, {"ini", "ine"}};

// Drops the leading dot so that the result compares with kSisters: "a/t.csv" gives "csv". A name
// without an extension stays empty, which also keeps substr(1) off an empty string.
std::string Extension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

// The output path for `input` when it is turned into its other form; "" when its extension
// has no sister.
std::string SisterPath(const std::string& input, bool toSealed) {
  std::string ext = Extension(input);
  for (const Sister& s : kSisters) {
    // The match is exact in case, so "CSV" finds no sister and the user has to name the output.
    if (ext == (toSealed ? s.plain : s.sealed)) {
      return fs::path(input).replace_extension(toSealed ? s.sealed : s.plain).string();
    }
  }
  return std::string();
}

std::string ExpectedExtensions(bool toSealed) {
  std::string list;
  for (const Sister& s : kSisters)
    list += std::string(list.empty() ? "" : ", ") + "." + (toSealed ? s.plain : s.sealed);
  return list;
}

// Works out where to write; "" (with a message) when the output cannot be used.
std::string OutputPath(const Options& options, const std::string& input, bool toSealed) {
  // A name given with -o is taken with whatever extension it has; kSisters matters just for a
  // derived name, which lands beside the input.
  std::string output = options.output.empty() ? SisterPath(input, toSealed) : ResolvePath(options.output);
  if (options.output.empty() && output.empty()) {
    Fail(input + ": the extension ." + Extension(input) + " has no " + (toSealed ? "enciphered" : "plain") +
         " sister (expected " + ExpectedExtensions(toSealed) + "); name the output with -o");
    return std::string();
  }
  // Reached with an empty name when ResolvePath refused the -o name; it has printed its own
  // message, so none is added.
  if (output.empty()) return output;
  std::error_code ec;
  // equivalent compares the files behind the names, so a link to the input is caught as well. The
  // test comes before the --force test, so --force cannot override it.
  if (fs::exists(output, ec) && fs::equivalent(output, input, ec)) {
    Fail(output + ": the output would replace the input");
    return std::string();
  }
  if (fs::is_directory(output, ec)) {
    Fail(output + ": is a directory");
    return std::string();
  }
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing and needs --force.
  if (!options.force && fs::exists(fs::symlink_status(output, ec))) {
    Fail(output + ": already exists (use --force to replace it)");
    return std::string();
  }
  return output;
}

bool Write(const std::string& path, const std::string& bytes) {
  if (!ge::FileUtils::getInstance().writeStringToFile(bytes, path)) {
    Fail(path + ": cannot be written");
    return false;
  }
  return true;
}

}  // namespace

// The refusals come before Write, so input that is rejected leaves no output file behind.
// RunDecipher keeps the same order.
int RunEncipher(const Options& options) {
  std::string input = ResolvePath(options.files[0]);
  std::string plain;
  if (input.empty() || !ReadBytes(input, plain)) return kExitProblem;
  CFileUtil cipher(GetCipherKey());
  cipher.SetBuffer(plain.data(), static_cast<int>(plain.size()));
  if (cipher.IsEncrypt()) {
    Fail(input + ": is already enciphered (it begins with the marker)");
    return kExitProblem;
  }
  if (plain.empty()) {
    // The enciphered form of nothing is the bare marker, which the game refuses to read.
    Fail(input + ": is empty; an empty file has no enciphered form the game can read");
    return kExitProblem;
  }
  std::string output = OutputPath(options, input, true);
  if (output.empty()) return kExitProblem;
  // The enciphered form is the marker plus one byte for each plain byte. capacity goes in as the
  // room in the buffer, and the length to write is taken from it after the call.
  std::vector<char> sealed(plain.size() + CFileUtil::kMarkerLength);
  int capacity = static_cast<int>(sealed.size());
  if (!cipher.Encrypt(plain.data(), static_cast<int>(plain.size()), sealed.data(), capacity)) {
    Fail(input + ": cannot be enciphered");
    return kExitProblem;
  }
  // The explicit length keeps zero bytes in the data; building the string from the pointer alone
  // would stop at the first one.
  if (!Write(output, std::string(sealed.data(), static_cast<size_t>(capacity)))) return kExitProblem;
  std::printf("%s -> %s (%zu bytes enciphered)\n", input.c_str(), output.c_str(), plain.size());
  return kExitOk;
}

int RunDecipher(const Options& options) {
  std::string input = ResolvePath(options.files[0]);
  std::string sealed;
  if (input.empty() || !ReadBytes(input, sealed)) return kExitProblem;
  CFileUtil cipher(GetCipherKey());
  cipher.SetBuffer(sealed.data(), static_cast<int>(sealed.size()));
  if (!cipher.IsEncrypt()) {
    Fail(input + ": is not enciphered (it does not begin with the marker \"%$@3^\")");
    return kExitProblem;
  }
  // Besides refusing a bare marker, this keeps the subtraction below from reaching zero: a file
  // one byte longer than the marker gives a buffer of one byte.
  if (sealed.size() <= static_cast<size_t>(CFileUtil::kMarkerLength)) {
    Fail(input + ": holds the marker and nothing else; the game cannot read it");
    return kExitProblem;
  }
  std::string output = OutputPath(options, input, false);
  if (output.empty()) return kExitProblem;
  std::vector<char> plain(sealed.size() - CFileUtil::kMarkerLength);
  int capacity = static_cast<int>(plain.size());
  if (!cipher.Decode(sealed.data(), static_cast<int>(sealed.size()), plain.data(), capacity)) {
    Fail(input + ": cannot be deciphered");
    return kExitProblem;
  }
  if (!Write(output, std::string(plain.data(), static_cast<size_t>(capacity)))) return kExitProblem;
  std::printf("%s -> %s (%d bytes deciphered)\n", input.c_str(), output.c_str(), capacity);
  return kExitOk;
}

}  // namespace glimmer_data
