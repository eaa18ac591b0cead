/*
 * Shows desktop notifications through the session bus without making the caller wait for the bus.
 * Post looks up the bus address, repairs the texts and queues a note; the first one also starts a
 * detached worker thread. Work takes the notes one by one, connects when it has to and sends each
 * as a Notify call. The notifier and its worker share only the queue, which both own, so the
 * notifier can be destroyed while the worker is still busy. libdbus is looked up at run time, and
 * without it Post returns false.
 */
#include "DesktopNotifier.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The few parts of libdbus-1's stable interface used here, as its public header declares
// them. The iterator is opaque to its users: libdbus fills what it needs of the space.
struct DBusConnection;
struct DBusMessage;
// Filled by libdbus in the caller's memory, so size and layout must match the library's own
// struct. Its one-bit fields share a single unsigned int, which `dummy` stands for.
struct DBusError {
  const char* name;
  const char* message;
  unsigned int dummy;
  void* padding;
};
struct DBusMessageIter {
  alignas(void*) unsigned char space[128];
};
using dbus_bool_t = uint32_t;

constexpr int kTypeString = 's', kTypeUint32 = 'u', kTypeInt32 = 'i', kTypeArray = 'a';

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kBusService = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
// The bus answers its hello at once; one that does not within this is taken as absent.
constexpr int kHelloTimeoutMs = 250;

// The pointers may be called only when `loaded` is true. Each type must match the library's
// function exactly, because the cast in Find checks nothing.
struct Library {
  bool loaded = false;
  dbus_bool_t (*threadsInitDefault)();
  void (*errorInit)(DBusError*);
  void (*errorFree)(DBusError*);
  DBusConnection* (*connectionOpenPrivate)(const char*, DBusError*);
  void (*connectionSetExitOnDisconnect)(DBusConnection*, dbus_bool_t);
  dbus_bool_t (*connectionGetIsConnected)(DBusConnection*);
  DBusMessage* (*connectionSendWithReplyAndBlock)(DBusConnection*, DBusMessage*, int, DBusError*);
  dbus_bool_t (*connectionSend)(DBusConnection*, DBusMessage*, uint32_t*);
  void (*connectionFlush)(DBusConnection*);
  DBusMessage* (*connectionPopMessage)(DBusConnection*);
  void (*connectionClose)(DBusConnection*);
  void (*connectionUnref)(DBusConnection*);
  DBusMessage* (*messageNewMethodCall)(const char*, const char*, const char*, const char*);
  void (*messageSetNoReply)(DBusMessage*, dbus_bool_t);
  void (*messageUnref)(DBusMessage*);
  void (*iterInitAppend)(DBusMessage*, DBusMessageIter*);
  dbus_bool_t (*iterAppendBasic)(DBusMessageIter*, int, const void*);
  dbus_bool_t (*iterOpenContainer)(DBusMessageIter*, int, const char*, DBusMessageIter*);
  dbus_bool_t (*iterCloseContainer)(DBusMessageIter*, DBusMessageIter*);
};

template <typename F>
bool Find(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  return out != nullptr;
}

// Loaded once, on the first notification; never unloaded.
const Library& Dbus() {
  // A static local is set up once even if several threads arrive together. The chain of && stops
  // at the first name not found, so a single missing function leaves the whole library marked as
  // not loaded.
  static const Library library = [] {
    Library l{};
#ifdef __EMSCRIPTEN__
    return l;  // a browser page has no session bus (and loads no library)
#endif
    void* h = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!h) return l;
    l.loaded = Find(h, "dbus_threads_init_default", l.threadsInitDefault) &&
               Find(h, "dbus_error_init", l.errorInit) && Find(h, "dbus_error_free", l.errorFree) &&
               Find(h, "dbus_connection_open_private", l.connectionOpenPrivate) &&
               Find(h, "dbus_connection_set_exit_on_disconnect", l.connectionSetExitOnDisconnect) &&
               Find(h, "dbus_connection_get_is_connected", l.connectionGetIsConnected) &&
               Find(h, "dbus_connection_send_with_reply_and_block", l.connectionSendWithReplyAndBlock) &&
               Find(h, "dbus_connection_send", l.connectionSend) &&
               Find(h, "dbus_connection_flush", l.connectionFlush) &&
               Find(h, "dbus_connection_pop_message", l.connectionPopMessage) &&
               Find(h, "dbus_connection_close", l.connectionClose) &&
               Find(h, "dbus_connection_unref", l.connectionUnref) &&
               Find(h, "dbus_message_new_method_call", l.messageNewMethodCall) &&
               Find(h, "dbus_message_set_no_reply", l.messageSetNoReply) &&
               Find(h, "dbus_message_unref", l.messageUnref) &&
               Find(h, "dbus_message_iter_init_append", l.iterInitAppend) &&
               Find(h, "dbus_message_iter_append_basic", l.iterAppendBasic) &&
               Find(h, "dbus_message_iter_open_container", l.iterOpenContainer) &&
               Find(h, "dbus_message_iter_close_container", l.iterCloseContainer);
    // The connections live on the notifiers' threads, and SDL may use the library on its own.
    if (l.loaded) l.loaded = l.threadsInitDefault() != 0;
    return l;
  }();
  return library;
}

// The address travels with the note, so the worker never reads the environment and can tell when
// the bus has changed.
struct Note {
  std::string address, appName, iconName, title, text;
};

// A private connection to the bus at `address`, said hello to; null when there is none.
DBusConnection* Connect(const Library& dbus, const std::string& address) {
  DBusError error;
  dbus.errorInit(&error);
  DBusConnection* connection = dbus.connectionOpenPrivate(address.c_str(), &error);
  if (!connection) {
    dbus.errorFree(&error);
    return nullptr;
  }
  // With this flag on, libdbus would end the whole process when the bus goes away.
  dbus.connectionSetExitOnDisconnect(connection, 0);
  // A bus accepts no other call until a connection has said Hello. The wait for the answer blocks,
  // but on the worker's thread and not the game's.
  DBusMessage* hello = dbus.messageNewMethodCall(kBusService, kBusPath, kBusService, "Hello");
  DBusMessage* reply =
      hello ? dbus.connectionSendWithReplyAndBlock(connection, hello, kHelloTimeoutMs, &error) : nullptr;
  if (hello) dbus.messageUnref(hello);
  // Covers a message that could not be made, an error and a timeout alike. A private connection
  // has to be closed before its last reference is given up, here as in Drop.
  if (!reply) {
    dbus.errorFree(&error);
    dbus.connectionClose(connection);
    dbus.connectionUnref(connection);
    return nullptr;
  }
  dbus.messageUnref(reply);
  return connection;
}

bool AppendString(const Library& dbus, DBusMessageIter* iter, const std::string& text) {
  // For a string libdbus wants the address of the char pointer, not the pointer itself, and the
  // bytes must be valid UTF-8, which Post has seen to.
  const char* value = text.c_str();
  return dbus.iterAppendBasic(iter, kTypeString, &value) != 0;
}

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout),
// asking for no reply: the bus hands it on and nobody waits.
void Send(const Library& dbus, DBusConnection* connection, const Note& note) {
  DBusMessage* message = dbus.messageNewMethodCall(kService, kPath, kService, "Notify");
  if (!message) return;
  DBusMessageIter args, actions, hints;
  dbus.iterInitAppend(message, &args);
  const uint32_t replaces = 0;
  const int32_t expires = -1;  // the service's own time
  // The order of the appends is the signature of the call, "susssasa{sv}i". The first failure
  // stops the rest, and a message built only in part is released without being sent.
  bool built = AppendString(dbus, &args, note.appName) &&
               dbus.iterAppendBasic(&args, kTypeUint32, &replaces) &&
               AppendString(dbus, &args, note.iconName) && AppendString(dbus, &args, note.title) &&
               AppendString(dbus, &args, note.text);
  // No actions and no hints are given, but both arrays must still be opened and closed, or their
  // types would be missing from the signature.
  built = built && dbus.iterOpenContainer(&args, kTypeArray, "s", &actions) &&
          dbus.iterCloseContainer(&args, &actions);
  built = built && dbus.iterOpenContainer(&args, kTypeArray, "{sv}", &hints) &&
          dbus.iterCloseContainer(&args, &hints);
  built = built && dbus.iterAppendBasic(&args, kTypeInt32, &expires);
  if (built) {
    dbus.messageSetNoReply(message, 1);
    dbus.connectionSend(connection, message, nullptr);
    dbus.connectionFlush(connection);
  }
  dbus.messageUnref(message);
  // What the bus sent meanwhile (its greeting signal) is not read.
  while (DBusMessage* unread = dbus.connectionPopMessage(connection)) dbus.messageUnref(unread);
}

void Drop(const Library& dbus, DBusConnection*& connection) {
  if (!connection) return;
  dbus.connectionClose(connection);
  dbus.connectionUnref(connection);
  connection = nullptr;
}

}  // namespace

// The mutex guards all the other fields. `working` is never set back, since the worker ends only
// once `stop` is set.
struct DesktopNotifier::Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Note> notes;
  bool stop = false;
  bool working = false;  // the worker has been started
};

DesktopNotifier::DesktopNotifier(std::string appName, std::string iconName)
    : queue_(std::make_shared<Queue>()), appName_(std::move(appName)), iconName_(std::move(iconName)) {}

// Does not wait for the worker, which may be blocked on the bus. Notes still queued are dropped,
// while one already taken may yet be sent. `stop` is set under the lock so that a worker about to
// wait cannot miss it.
DesktopNotifier::~DesktopNotifier() {
  std::lock_guard<std::mutex> lock(queue_->mutex);
  queue_->stop = true;
  queue_->notes.clear();
  queue_->wake.notify_all();
}

bool DesktopNotifier::Post(const std::string& title, const std::string& text) {
  Note note{SessionBusAddress(), ValidUtf8(appName_), ValidUtf8(iconName_), ValidUtf8(title),
            ValidUtf8(text)};
  // With no address the library is not even loaded. True means that the note was queued, not that
  // it was shown.
  if (note.address.empty() || !Dbus().loaded) return false;
  std::lock_guard<std::mutex> lock(queue_->mutex);
  queue_->notes.push_back(std::move(note));
  if (!queue_->working) {
    queue_->working = true;
    // The thread captures its own share of the queue and not `this`, because it may outlive the
    // notifier.
    std::thread([queue = queue_] { Work(queue); }).detach();
  }
  queue_->wake.notify_all();
  return true;
}

// One connection serves the notifications, made again when the bus's address changes or
// the bus went away.
void DesktopNotifier::Work(const std::shared_ptr<Queue>& queue) {
  const Library& dbus = Dbus();
  DBusConnection* connection = nullptr;
  std::string connectedTo;
  for (;;) {
    Note note;
    {
      // The lock covers only taking a note, so Post is never held up by a slow bus.
      std::unique_lock<std::mutex> lock(queue->mutex);
      queue->wake.wait(lock, [&] { return queue->stop || !queue->notes.empty(); });
      if (queue->stop) break;
      note = std::move(queue->notes.front());
      queue->notes.pop_front();
    }
    if (connection && (connectedTo != note.address || !dbus.connectionGetIsConnected(connection)))
      Drop(dbus, connection);
    // If connecting fails, this note is lost and the next one tries again.
    if (!connection) {
      connection = Connect(dbus, note.address);
      connectedTo = note.address;
    }
    if (connection) Send(dbus, connection, note);
  }
  Drop(dbus, connection);
}

std::string DesktopNotifier::SessionBusAddress() {
  if (const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    // The variable may list several addresses separated by ';'. Entries that would have libdbus
    // launch a bus are left out: "autolaunch:;unix:path=/tmp/b" gives "unix:path=/tmp/b". If
    // nothing remains the result is empty, and the socket below is not tried. The loop ends
    // because the last entry sets `start` to one past the size.
    std::string address, list = given;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      const std::string entry = list.substr(start, end - start);
      if (!entry.empty() && entry.rfind("autolaunch:", 0) != 0)
        address += (address.empty() ? "" : ";") + entry;
      start = end + 1;
    }
    return address;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return "";
  const std::string socket = std::string(runtime) + "/bus";
  struct stat st;
  if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return "";
  // The address syntax escapes every byte outside a few safe ones as %XX.
  std::string address = "unix:path=";
  for (unsigned char c : socket) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
    if (plain) {
      address += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 15];
    }
  }
  return address;
}

// Copies whole, valid sequences and puts U+FFFD in place of each byte that begins none, moving on
// by that one byte so that good text after it is kept. A three-byte character cut after two bytes
// at the end therefore gives two replacements.
std::string DesktopNotifier::ValidUtf8(const std::string& text) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t code = 0, least = 0;
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2, code = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, code = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, code = c & 0x07, least = 0x10000;
    }
    bool whole = length != 0 && i + length <= n;
    for (size_t k = 1; whole && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) whole = false;
      code = (code << 6) | (next & 0x3F);
    }
    // `least` refuses a character written in more bytes than it needs: E0 80 80 decodes to 0,
    // below 0x800. The other tests refuse surrogates, such as ED A0 80 (0xD800), and values past
    // the end of Unicode, such as F4 90 80 80 (0x110000). C3 A9 passes as 0xE9.
    if (whole && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
      out.append(text, i, length);
      i += length;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}
