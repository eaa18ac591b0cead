// The glimmer page: the game in a browser tab, on the desktop's window (an SDL window is
// the page's canvas there) and the desktop's host stand-ins.
//
// The page (page.js) takes the tab's lock on the save first and loads this program only
// when it has it, with the player's folder read from the browser's IndexedDB into the
// program's files. Then the game starts: the window opens on the canvas,
// the game launches with the folder as its writable directory, and the browser runs one
// frame of it per animation frame. After every frame whose save files changed the folder
// is written back to IndexedDB; a page that is hidden or closed sends the game to the
// background first (it saves), and the folder is written back at once.
//
// The page reads the game through the functions below (the state dump, where a widget or a
// board cell is on the canvas, the frame times).
#include <dirent.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "GameHost.h"
#include "Options.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/SimpleAudio.h"
#include "port/Screen.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlWindow.h"

namespace {

// Where the page's files and the player's folder are in the program's file system.
constexpr const char* kAssets = "/assets";
constexpr const char* kLocale = "/locale";
constexpr const char* kSaveFolder = "/save";

struct Page {
  RunOptions options;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GameHost> host;
  bool audio = false;
  bool running = false;
  // What the save folder held after the last write-back: each file's inode, size and time.
  std::map<std::string, std::string> saved;
  bool writing = false;     // a write-back to IndexedDB is under way
  bool writeAgain = false;  // and another was asked for meanwhile
  long writes = 0;          // write-backs finished
  std::string lastWriteError;
  std::string answer;  // what the last query function answered (kept for the page)
  // How long each frame's work took (milliseconds), since the page started or the last
  // reset of the figures.
  std::vector<double> frameMs;
};
Page& page() {
  static Page* p = new Page;  // lives as long as the page
  return *p;
}

// Each file of the save folder with what tells a rewrite: a save writes a new file and
// renames it over the old one, which gives it a new inode.
std::map<std::string, std::string> SaveFolderFiles() {
  std::map<std::string, std::string> files;
  DIR* dir = ::opendir(kSaveFolder);
  if (!dir) return files;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = std::string(kSaveFolder) + "/" + entry->d_name;
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files[name] = std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
                  std::to_string(static_cast<long long>(st.st_mtime));
  }
  ::closedir(dir);
  return files;
}

void WriteBack();

}  // namespace

extern "C" {

// The browser finished writing the folder to IndexedDB (error "" when it worked).
EMSCRIPTEN_KEEPALIVE void glimmer_written(const char* error) {
  Page& p = page();
  p.writing = false;
  ++p.writes;
  p.lastWriteError = error ? error : "";
  if (!p.lastWriteError.empty())
    fprintf(stderr, "glimmer: the save could not be kept in the browser: %s\n", error);
  if (p.writeAgain) {
    p.writeAgain = false;
    WriteBack();
  }
}

}  // extern "C"

namespace {

void WriteBack() {
  Page& p = page();
  p.saved = SaveFolderFiles();
  if (p.writing) {
    p.writeAgain = true;
    return;
  }
  p.writing = true;
  // The page writes the folder's files to IndexedDB in one transaction, all of it asked for
  // before this returns (so a page that is closing still sends it).
  EM_ASM({ Module.glimmerWriteBack($0); }, kSaveFolder);
}

void WriteBackIfSaved() {
  Page& p = page();
  if (SaveFolderFiles() != p.saved) WriteBack();
}

bool OpenInNewTab(const std::string& url);

// The desktop host's helper program stand-in: its pages ("xdg-open" of a web address, or of
// a page the game ships, which the site holds under pages/) open in a new tab.
bool OpenForHost(const std::vector<std::string>& argv) {
  if (argv.size() != 2 || argv[0] != "xdg-open") return false;
  const std::string shipped = std::string("file://") + kAssets + "/";
  const std::string& url = argv[1];
  if (url.rfind(shipped, 0) == 0) {
    // The address of a shipped page, as the host writes it (its path percent-encoded).
    const std::string page = "pages/" + url.substr(shipped.size());
    for (unsigned char c : page)
      if (!(std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-')) return false;
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, page.c_str());
    return true;
  }
  return OpenInNewTab(url);
}

bool OpenInNewTab(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  // clang-format off
  return EM_ASM_INT({
    window.open(UTF8ToString($0), "_blank", "noopener");
    return 1;
  }, url.c_str()) != 0;
  // clang-format on
}

void Frame() {
  Page& p = page();
  if (!p.running) return;
  const double start = emscripten_get_now();
  const bool goOn = p.window->RunBrowserFrame(*p.host);
  if (goOn && !p.host->InBackground()) p.frameMs.push_back(emscripten_get_now() - start);
  if (!goOn) {
    // The quit dialog's "Yes": the game saved on its way out; the page says goodbye.
    p.running = false;
    emscripten_cancel_main_loop();
    WriteBack();
    EM_ASM({
      if (Module.onGameLeft) Module.onGameLeft();
    });
    return;
  }
  WriteBackIfSaved();
}

// The canvas's size on the page, in CSS pixels.
void CanvasSize(int& width, int& height) {
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  width = std::max(1, static_cast<int>(std::lround(w)));
  height = std::max(1, static_cast<int>(std::lround(h)));
}

// The browser's languages, best first, as the desktop's LANGUAGE list ("de_DE:fr").
void TakeBrowserLanguages() {
  // clang-format off
  const int address = EM_ASM_INT({
    var langs = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
    var text = langs.filter(function(l) { return /^[A-Za-z]{2,3}(-[A-Za-z0-9]+)*$/.test(l); })
                    .map(function(l) { var parts = l.split("-"); return parts[0].toLowerCase() +
                                       (parts[1] && parts[1].length == 2 ? "_" + parts[1].toUpperCase() : ""); })
                    .join(":");
    var n = lengthBytesUTF8(text) + 1; var ptr = _malloc(n);
    stringToUTF8(text, ptr, n);
    return ptr;
  });
  // clang-format on
  char* list = reinterpret_cast<char*>(static_cast<intptr_t>(address));
  if (list && *list) {
    setenv("LANGUAGE", list, 1);
    std::string first(list, std::find(list, list + std::strlen(list), ':'));
    setenv("LANG", (first + ".UTF-8").c_str(), 1);
  }
  free(list);
}

// A point of design space on the canvas, in CSS pixels, as JSON ({"x":..,"y":..}).
std::string CanvasPoint(const ge::Vec2& design) {
  ge::GLView* view = page().host ? page().host->View() : nullptr;
  if (!view) return "null";
  const ge::Vec2 w = view->designToWindow(design);
  nlohmann::json point = {{"x", w.x}, {"y", w.y}};
  return point.dump();
}

const char* Keep(std::string text) {
  page().answer = std::move(text);
  return page().answer.c_str();
}

// The game starts (the player's folder is in place).
void StartGame() {
  Page& p = page();
  if (p.running || p.host) return;
  TakeBrowserLanguages();
  RunOptions& options = p.options;
  options.assetDir = kAssets;
  options.localeDir = kLocale;
  options.dataDir = kSaveFolder;
  options.environmentLanguage = true;
  options.hasSize = true;
  CanvasSize(options.width, options.height);

  std::string error, warning;
  // The page's canvas is the window's display.
  setenv("SDL_VIDEODRIVER", "emscripten", 1);
  p.window = std::make_unique<SdlWindow>();
  if (!p.window->Open(options, true, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    EM_ASM(
        {
          if (Module.onGameFailed) Module.onGameFailed(UTF8ToString($0));
        },
        error.c_str());
    return;
  }
  options.width = p.window->Width();
  options.height = p.window->Height();
  p.host = std::make_unique<GameHost>(options);
  if (!p.host->Launch(error, warning)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    EM_ASM(
        {
          if (Module.onGameFailed) Module.onGameFailed(UTF8ToString($0));
        },
        error.c_str());
    return;
  }
  if (!warning.empty()) fprintf(stderr, "glimmer: %s\n", warning.c_str());
  // Pages open in a new tab of this browser.
  ge::Application::setUrlOpener(&OpenInNewTab);
  DesktopHost::SetProgramStandIn(&OpenForHost);
  if (!p.window->Attach(*p.host, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    EM_ASM(
        {
          if (Module.onGameFailed) Module.onGameFailed(UTF8ToString($0));
        },
        error.c_str());
    return;
  }
  // The first picture, before anything else loads.
  p.window->ShowFirstFrame();
  EM_ASM({
    if (Module.onFirstPicture) Module.onFirstPicture();
  });
  // The sound device opens now; the browser lets it play from the first touch or key on
  // (the page resumes it then).
  std::string why;
  std::unique_ptr<SdlAudio> audio = SdlAudio::Create(why);
  if (audio) {
    ge::SimpleAudioEngine::getInstance()->setBackend(std::move(audio));
    p.audio = true;
  } else {
    fprintf(stderr, "glimmer: %s; playing silently\n", why.c_str());
  }
  // The page has no account to sign in to: the login is done at once.
  p.host->ReportLogin();
  // The first save (a new player's) goes to IndexedDB too.
  WriteBackIfSaved();
  p.running = true;
  emscripten_set_main_loop(&Frame, 0, 0);
}

}  // namespace

extern "C" {

// The state dump, as the headless runner's `dump` writes it.
EMSCRIPTEN_KEEPALIVE const char* glimmer_state() {
  Page& p = page();
  if (!p.host) return "null";
  nlohmann::json state;
  state["time"] = std::round(emscripten_get_now()) / 1000.0;
  state["frame"] = static_cast<long>(p.window ? p.window->FramesRun() : 0);
  state["background"] = p.host->InBackground();
  port::AddToState(state);
  const bool video = p.host->Host() != nullptr && p.host->Host()->VideoPlaying();
  if (state["board"].is_object() && video) state["board"]["input_open"] = false;
  return Keep(state.dump(2) + "\n");
}

// Where the front-most visible widget of that name is on the canvas (CSS pixels), or null.
EMSCRIPTEN_KEEPALIVE const char* glimmer_widget_point(const char* name) {
  ge::Vec2 centre;
  if (!page().host || !name || !port::FindVisibleWidget(name, centre)) return "null";
  return Keep(CanvasPoint(centre));
}

// Where board cell (x, y) is on the canvas (CSS pixels), or null without a board.
EMSCRIPTEN_KEEPALIVE const char* glimmer_cell_point(int x, int y) {
  ge::Vec2 centre;
  std::string error;
  if (!page().host || !port::CellCentre(x, y, centre, error)) return "null";
  return Keep(CanvasPoint(centre));
}

// The frames' figures since the start or the last reset: how many, how many took longer
// than the frame interval (1/60 s), the mean, the 95th percentile and the longest frame's
// work in milliseconds; and the write-backs of the save to IndexedDB.
EMSCRIPTEN_KEEPALIVE const char* glimmer_frame_stats() {
  Page& p = page();
  std::vector<double> sorted = p.frameMs;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  long slow = 0;
  for (double ms : sorted) {
    sum += ms;
    if (ms > 1000.0 / 60.0) ++slow;
  }
  const size_t n = sorted.size();
  const auto round2 = [](double v) { return std::round(v * 100) / 100; };
  nlohmann::json stats = {{"frames", n},
                          {"slow_frames", slow},
                          {"mean_ms", n ? round2(sum / static_cast<double>(n)) : 0.0},
                          {"p95_ms", n ? round2(sorted[std::min(n - 1, n * 95 / 100)]) : 0.0},
                          {"longest_ms", n ? round2(sorted.back()) : 0.0},
                          {"save_writes", p.writes},
                          {"save_write_error", p.lastWriteError}};
  return Keep(stats.dump());
}

// Starts the frames' figures afresh.
EMSCRIPTEN_KEEPALIVE void glimmer_frame_stats_reset() {
  page().frameMs.clear();
}

// The browser's Back button (the page keeps one step of history for it).
EMSCRIPTEN_KEEPALIVE void glimmer_back() {
  Page& p = page();
  if (p.running) p.window->PressBack();
}

// The page was hidden or closed (1), or is seen again (0).
EMSCRIPTEN_KEEPALIVE void glimmer_page_hidden(int hidden) {
  Page& p = page();
  if (!p.running) return;
  if (hidden) {
    p.window->PageHidden(*p.host, "page hidden");
    WriteBack();
  } else {
    p.window->PageShown(*p.host, "page shown");
  }
}

}  // extern "C"

int main() {
  // The page has put the player's folder, kept in IndexedDB, in place before this runs.
  StartGame();
  return 0;
}
