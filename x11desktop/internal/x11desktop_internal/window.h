// The set-up every top-level window of the family shares: the connection to the display the
// environment names, the window with its font and drawing context, and how it presents itself
// to the window manager. For the family's own libraries; not installed.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <string_view>

#include <rigprobe/x11desktop/api.h>

namespace x11desktop {

struct DisplayCloser {
  X11DESKTOP_API void operator()(Display* dpy) const noexcept;
};
using Connection = std::unique_ptr<Display, DisplayCloser>;

// A connection of its own to the display the environment names (core::hasDisplay); nothing when
// none is named or it does not answer.
X11DESKTOP_API Connection connect();

// How a window presents itself to the window manager.
struct WindowLook {
  std::string title;  // Windows-1252: WM_NAME in the Latin-1 bytes the font draws, and UTF-8
  int width = 0;
  int height = 0;
  bool dialog = false;            // _NET_WM_WINDOW_TYPE_DIALOG
  const char* resName = nullptr;  // WM_CLASS, when both are given
  const char* resClass = nullptr;
};

// A top-level window on a connection it owns, white with black text in the fixed font. It asks
// for exposure, key presses and button releases; the window manager's close arrives as a
// request (isCloseRequest) instead of ending the connection.
class X11DESKTOP_API TopLevel {
 public:
  TopLevel(Connection connection, const WindowLook& look);
  ~TopLevel();
  TopLevel(const TopLevel&) = delete;
  TopLevel& operator=(const TopLevel&) = delete;

  Display* display() const noexcept { return dpy_.get(); }
  Window window() const noexcept { return window_; }
  GC gc() const noexcept { return gc_; }

  // Gives the window a size the user cannot change; before it is shown.
  void fixSize(int width, int height);
  // Shows the window above the others.
  void map();
  bool isCloseRequest(const XEvent& ev) const noexcept;

  int textWidth(std::string_view text) const;
  int ascent() const noexcept;
  int lineHeight() const noexcept;
  // Draws Windows-1252 text with its baseline at y.
  void drawText(int x, int y, std::string_view text);

 private:
  void describe(const WindowLook& look);

  Connection dpy_;
  XFontStruct* font_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  Atom deleteAtom_ = 0;
};

}  // namespace x11desktop
