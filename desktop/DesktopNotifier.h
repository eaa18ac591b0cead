// Notifications on the desktop's notification service: the freedesktop interface
// org.freedesktop.Notifications, method Notify, on the session bus.
//
// libdbus-1 is loaded at run time (dlopen of libdbus-1.so.3), so the program neither
// builds nor starts against it: a machine without the library, without a session bus or
// without a service on it shows nothing, and says nothing. The game's thread never waits
// for the bus: Post queues the notification and a worker thread of the notifier's own
// connects (once, and again after the bus went away), says hello with a short reply
// timeout, and sends Notify without asking for a reply.
#pragma once

#include <memory>
#include <string>

class DesktopNotifier {
 public:
  // The name and icon the notifications carry ("" for no icon).
  DesktopNotifier(std::string appName, std::string iconName);
  // Returns at once: a notification still on its way may be dropped.
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Queues a notification for the session bus. False when it cannot go anywhere: no
  // session bus is named, or libdbus-1 cannot be loaded. True says nothing of whether a
  // service shows it.
  bool Post(const std::string& title, const std::string& text);

  // The session bus's address: DBUS_SESSION_BUS_ADDRESS less its "autolaunch:" entries
  // (which would start a bus of their own), else the user bus $XDG_RUNTIME_DIR/bus when
  // that socket exists; "" when there is none.
  static std::string SessionBusAddress();
  // The text made valid UTF-8, as the bus requires of a string: every byte that begins no
  // well-formed character becomes U+FFFD; all else is kept as it is.
  static std::string ValidUtf8(const std::string& text);

 private:
  struct Queue;
  // The worker thread: sends the queued notifications in order until the notifier goes.
  static void Work(const std::shared_ptr<Queue>& queue);

  std::shared_ptr<Queue> queue_;  // shared with the worker, which may outlive this
  std::string appName_, iconName_;
};
