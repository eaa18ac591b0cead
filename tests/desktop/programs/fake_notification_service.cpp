// A stand-in for the desktop's notification service, for the contract test of the
// desktop host's notifications (tests/desktop/DesktopHost_test.cpp): on the bus at ADDRESS
// it takes the name org.freedesktop.Notifications, prints "ready", and then one line for
// every Notify call it gets, its arguments tab-separated in their order (the arrays as
// their lengths, then whether the caller wants a reply), with control characters and
// backslashes escaped. Other calls get an error. It ends on SIGTERM or after a minute.
//
//   fake_notification_service ADDRESS
//
// Built against libdbus-1's own header, so that the desktop's declarations of the library
// are checked against it.
#include <dbus/dbus.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

volatile std::sig_atomic_t stopped = 0;

std::string Escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The Notify call's arguments as one line, or "" when they are not Notify's
// (susssasa{sv}i).
std::string Describe(DBusMessage* call) {
  if (std::string(dbus_message_get_signature(call)) != "susssasa{sv}i") return "";
  DBusMessageIter args;
  dbus_message_iter_init(call, &args);
  std::string line = "Notify";
  for (int i = 0; i < 8; ++i, dbus_message_iter_next(&args)) {
    line += '\t';
    const int type = dbus_message_iter_get_arg_type(&args);
    if (type == DBUS_TYPE_STRING) {
      const char* s = nullptr;
      dbus_message_iter_get_basic(&args, &s);
      line += Escaped(s);
    } else if (type == DBUS_TYPE_UINT32) {
      dbus_uint32_t u = 0;
      dbus_message_iter_get_basic(&args, &u);
      line += std::to_string(u);
    } else if (type == DBUS_TYPE_INT32) {
      dbus_int32_t n = 0;
      dbus_message_iter_get_basic(&args, &n);
      line += std::to_string(n);
    } else {
      DBusMessageIter items;
      dbus_message_iter_recurse(&args, &items);
      int count = 0;
      while (dbus_message_iter_get_arg_type(&items) != DBUS_TYPE_INVALID) {
        ++count;
        dbus_message_iter_next(&items);
      }
      line += std::to_string(count);
    }
  }
  line += dbus_message_get_no_reply(call) ? "\tno reply" : "\treply";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fake_notification_service ADDRESS\n");
    return 2;
  }
  std::signal(SIGTERM, [](int) { stopped = 1; });
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_connection_open_private(argv[1], &error);
  if (!bus || !dbus_bus_register(bus, &error)) {
    std::fprintf(stderr, "fake_notification_service: %s\n", error.message ? error.message : "no bus");
    return 1;
  }
  if (dbus_bus_request_name(bus, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
      DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    std::fprintf(stderr, "fake_notification_service: the name is taken\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  dbus_uint32_t id = 0;
  const std::time_t end = std::time(nullptr) + 60;
  while (!stopped && std::time(nullptr) < end && dbus_connection_read_write(bus, 100)) {
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
      if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
        const std::string line =
            dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")
                ? Describe(message)
                : "";
        DBusMessage* answer = nullptr;
        if (!line.empty()) {
          std::printf("%s\n", line.c_str());
          std::fflush(stdout);
          ++id;
          answer = dbus_message_new_method_return(message);
          dbus_message_append_args(answer, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        } else {
          answer = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not served here");
        }
        if (!dbus_message_get_no_reply(message)) dbus_connection_send(bus, answer, nullptr);
        dbus_message_unref(answer);
      }
      dbus_message_unref(message);
    }
  }
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return 0;
}
