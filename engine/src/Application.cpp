#include "engine/Application.h"

namespace ge {
namespace {
Application* g_app = nullptr;
Application::UrlOpener g_opener = nullptr;
Application::Clipboard g_clipboard;
std::string g_ownClipboard;
bool g_ownHasText = false;
}  // namespace

Application* Application::getInstance() {
  return g_app;
}

Application::Application() {
  g_app = this;
}

Application::~Application() {
  if (g_app == this) g_app = nullptr;
}

bool Application::openURL(const std::string& url) {
  // Only web addresses are opened: anything else (file:, javascript:, a bare path) could
  // make the opener run or show something it should not.
  bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!web || !g_opener) return false;
  return g_opener(url);
}

void Application::setUrlOpener(UrlOpener opener) {
  g_opener = opener;
}

void Application::setClipboard(Clipboard clipboard) {
  g_clipboard = clipboard;
}

bool Application::setClipboardText(const std::string& text) {
  if (g_clipboard.set) return g_clipboard.set(text);
  g_ownClipboard = text;
  g_ownHasText = true;
  return true;
}

bool Application::getClipboardText(std::string& text) {
  if (g_clipboard.get) return g_clipboard.get(text);
  if (!g_ownHasText) return false;
  text = g_ownClipboard;
  return true;
}

}  // namespace ge
