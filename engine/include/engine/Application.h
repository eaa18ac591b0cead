// The application: the three calls the engine makes into the game (launch, enter the
// background, return to the foreground) and the services of the host platform.
#pragma once

#include <string>

namespace ge {

class Application {
 public:
  // The one application of the process (the last one constructed), or null.
  static Application* getInstance();

  Application();
  virtual ~Application();

  // Asked before the view exists, so the view is made with these buffers.
  virtual void initGLContextAttrs() {}
  // The app has launched: configure the display and show the first scene. False stops the app.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // Opens an http or https address in the platform's browser. False for any other scheme or
  // when no opener is installed.
  bool openURL(const std::string& url);
  using UrlOpener = bool (*)(const std::string& url);
  static void setUrlOpener(UrlOpener opener);

  // The platform's clipboard, for a text the player copies or pastes. Without a platform's
  // own (tests, the headless runner) the engine keeps the text itself, for this process.
  struct Clipboard {
    bool (*set)(const std::string& text) = nullptr;
    bool (*get)(std::string& text) = nullptr;
  };
  static void setClipboard(Clipboard clipboard);
  static bool setClipboardText(const std::string& text);
  // False when the clipboard holds no text.
  static bool getClipboardText(std::string& text);
};

}  // namespace ge
