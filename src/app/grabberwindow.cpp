/*
 * Asks an X server whether a window's title begins with a fixed text. GrabberRunning opens a
 * connection for each call, walks the children of the screens' roots and their children until one
 * matches, and disconnects. TWindowTitles makes the queries over that borrowed connection, with
 * two atoms looked up once on creation.
 */
#include "app/grabberwindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char kGrabberTitle[] = "Korvex Grabber";
const uint32_t kTitleLongs = 1024 / 4;  // property length is counted in 32-bit units

// The 1 asks only for an existing atom, so a name the server does not know gives XCB_ATOM_NONE, as
// a failed request does.
xcb_atom_t internAtom(xcb_connection_t* AConn, const char* AName) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(AConn, 1, uint16_t(std::strlen(AName)), AName);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(AConn, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

class TWindowTitles {
public:
  explicit TWindowTitles(xcb_connection_t* AConn)
      : FConn(AConn), FNetWmName(internAtom(AConn, "_NET_WM_NAME")), FUtf8(internAtom(AConn, "UTF8_STRING")) {}

  // The window's title (_NET_WM_NAME, else WM_NAME) begins with the grabber's.
  bool IsGrabber(xcb_window_t AWindow) const {
    if (FNetWmName != XCB_ATOM_NONE && FUtf8 != XCB_ATOM_NONE && titleMatches(AWindow, FNetWmName, FUtf8)) return true;
    return titleMatches(AWindow, XCB_ATOM_WM_NAME, XCB_ATOM_ANY);
  }

  std::vector<xcb_window_t> Children(xcb_window_t AWindow) const {
    std::vector<xcb_window_t> children;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(FConn, xcb_query_tree(FConn, AWindow), nullptr);
    // A window can vanish between being listed and being asked about; it then counts as having no
    // children.
    if (!tree) return children;
    const xcb_window_t* list = xcb_query_tree_children(tree);
    // The list lies inside the reply, so it is copied before the reply is freed.
    children.assign(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
    return children;
  }

private:
  bool titleMatches(xcb_window_t AWindow, xcb_atom_t AProperty, xcb_atom_t AType) const {
    const xcb_get_property_cookie_t cookie = xcb_get_property(FConn, 0, AWindow, AProperty, AType, 0, kTitleLongs);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(FConn, cookie, nullptr);
    if (!reply) return false;
    const int length = xcb_get_property_value_length(reply);
    const size_t prefix = sizeof(kGrabberTitle) - 1;
    // The value need not end in a zero byte, so its length is checked before 14 bytes are
    // compared: "Korvex Grabber 2" matches, a title of 13 bytes does not.
    const bool match = reply->format == 8 && length >= int(prefix) &&
                       std::memcmp(xcb_get_property_value(reply), kGrabberTitle, prefix) == 0;
    std::free(reply);
    return match;
  }

  xcb_connection_t* FConn;
  xcb_atom_t FNetWmName, FUtf8;
};

}  // namespace

bool GrabberRunning(const QString& ADisplay) {
  const QByteArray display = ADisplay.toLocal8Bit();
  xcb_connection_t* conn = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
  // xcb_connect returns an object even when it fails, and that one has to be released too.
  if (!conn || xcb_connection_has_error(conn)) {
    if (conn) xcb_disconnect(conn);
    return false;
  }
  bool found = false;
  const TWindowTitles titles(conn);
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn)); it.rem && !found;
       xcb_screen_next(&it)) {
    for (xcb_window_t top : titles.Children(it.data->root)) {
      if (titles.IsGrabber(top)) {
        found = true;
        break;
      }
      // A window manager puts each application window into a frame of its own.
      for (xcb_window_t client : titles.Children(top)) {
        // The condition assigns: found leaves both inner loops and ends the walk over the screens.
        if ((found = titles.IsGrabber(client))) break;
      }
      if (found) break;
    }
  }
  xcb_disconnect(conn);
  return found;
}
