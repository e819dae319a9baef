// Finds a window by title among the windows of the X display. Window managers put each
// application window into a frame of their own, so the search goes a few levels below the root.
// Windows may vanish while they are looked at; the errors this gives are expected and ignored.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>
#include <optional>
#include <string>

#include <rigprobe/core/text.h>
#include "x11desktop_internal/window.h"
#include <rigprobe/x11desktop/x11desktop.h>

namespace x11desktop {

namespace {

constexpr int kDepth = 3;  // root, frame, decoration, application window

int ignoreError(Display*, XErrorEvent*) {
  return 0;
}

class TitleSearch {
 public:
  TitleSearch(Display* dpy, std::string utf8Title) : dpy_(dpy), title_(std::move(utf8Title)) {
    utf8String_ = XInternAtom(dpy_, "UTF8_STRING", False);
    netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
    wmState_ = XInternAtom(dpy_, "WM_STATE", False);
  }

  bool below(Window parent, int depth) {
    Window root, up, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy_, parent, &root, &up, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
      found = (nameOf(children[i]) == title_ && isShown(children[i])) ||
              (depth > 1 && below(children[i], depth - 1));
    }
    if (children) XFree(children);
    return found;
  }

 private:
  std::optional<std::string> nameOf(Window w) {
    if (auto name = netWmName(w)) return name;
    XTextProperty prop{};
    if (!XGetWMName(dpy_, w, &prop) || !prop.value) return std::nullopt;
    std::optional<std::string> name = textOf(prop);
    XFree(prop.value);
    return name;
  }

  std::optional<std::string> netWmName(Window w) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, netWmName_, 0, 1024, False, utf8String_, &type, &format, &items,
                           &after, &data) != Success ||
        !data) {
      return std::nullopt;
    }
    std::optional<std::string> name;
    if (type == utf8String_ && format == 8) name.emplace(reinterpret_cast<char*>(data), items);
    XFree(data);
    return name;
  }

  std::optional<std::string> textOf(XTextProperty& prop) {
    std::string_view bytes(reinterpret_cast<char*>(prop.value), prop.nitems);
    if (prop.encoding == XA_STRING) return core::ansiToUtf8(bytes);
    if (prop.encoding == utf8String_) return std::string(bytes);
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(dpy_, &prop, &list, &count) != Success || count < 1) {
      return std::nullopt;
    }
    std::string name = list[0];
    XFreeStringList(list);
    return name;
  }

  // Shown: mapped and viewable, or managed by the window manager in the normal or iconic state.
  bool isShown(Window w) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(dpy_, w, &attrs) && attrs.map_state == IsViewable) return true;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, wmState_, 0, 2, False, wmState_, &type, &format, &items, &after,
                           &data) != Success ||
        !data) {
      return false;
    }
    const long state = (format == 32 && items >= 1) ? reinterpret_cast<long*>(data)[0] : 0;
    XFree(data);
    return state == NormalState || state == IconicState;
  }

  Display* dpy_;
  std::string title_;
  Atom utf8String_, netWmName_, wmState_;
};

}  // namespace

bool displayShowsWindow(std::string_view ansiTitle) {
  Connection connection = connect();
  if (!connection) return false;
  Display* dpy = connection.get();
  // The error handler is the process's: one search at a time, the caller's handler restored.
  static std::mutex searching;
  std::lock_guard lock(searching);
  auto previous = XSetErrorHandler(ignoreError);
  bool found = TitleSearch(dpy, core::ansiToUtf8(ansiTitle)).below(DefaultRootWindow(dpy), kDepth);
  XSync(dpy, False);
  XSetErrorHandler(previous);
  return found;
}

}  // namespace x11desktop
