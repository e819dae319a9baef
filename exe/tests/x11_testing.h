// Test support on an X display: finding windows by title and acting as user and window manager.
#pragma once

#ifdef TESTS_HAVE_X11

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testing_x11 {

using Clock = std::chrono::steady_clock;

// Holds one Xlib connection to the named display. XOpenDisplay can return null, and only the
// destructor checks for that. Copying is deleted because two copies would close the same
// connection.
class Screen {
 public:
  explicit Screen(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
    // The handler ignores every X error for the whole process. A window listed by XQueryTree may
    // be destroyed before its name or attributes are fetched, and that error must not end the
    // test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows come and go
  }
  ~Screen() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Display* display() const { return dpy_; }

  // The mapped top-level windows with this WM_NAME.
  std::vector<Window> titled(const std::string& title) const {
    // Only direct children of the root window are examined. A child counts when its WM_NAME equals
    // title exactly and its map state is IsViewable. The name and the children list are freed with
    // XFree.
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count)) {
      return found;
    }
    for (unsigned int i = 0; i < count; ++i) {
      char* name = nullptr;
      XWindowAttributes attrs;
      if (XFetchName(dpy_, children[i], &name) && name) {
        if (title == name && XGetWindowAttributes(dpy_, children[i], &attrs) &&
            attrs.map_state == IsViewable) {
          found.push_back(children[i]);
        }
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  }
  std::size_t windowsTitled(const std::string& title) const { return titled(title).size(); }

  // The window once it is shown; 0 when it did not come in time.
  Window waitForWindow(const std::string& title, std::chrono::milliseconds within) const {
    // The window list is checked before the deadline, so within = 0ms still makes one check. After
    // that it polls every 20ms.
    const auto deadline = Clock::now() + within;
    for (;;) {
      auto found = titled(title);
      if (!found.empty()) return found.front();
      if (Clock::now() >= deadline) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Polls like waitForWindow. It returns true once no viewable window has the title, and false if
  // one is still there at the deadline.
  bool waitUntilGone(const std::string& title, std::chrono::milliseconds within) const {
    const auto deadline = Clock::now() + within;
    while (!titled(title).empty()) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Sends the WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, as a window manager does when
  // asking a window to close. With an empty event mask, XSendEvent delivers it to the client that
  // created the window. XFlush sends it at once because nothing waits for a reply.
  void closeByWindowManager(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, w, False, NoEventMask, &ev);
    XFlush(dpy_);
  }

  // Sends only a KeyPress, with no release. The keycode is looked up from the keysym on this
  // display.
  void pressKey(Window w, KeySym key) {
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = dpy_;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(dpy_);
    ev.xkey.keycode = XKeysymToKeycode(dpy_, key);
    ev.xkey.same_screen = True;
    XSendEvent(dpy_, w, False, KeyPressMask, &ev);
    XFlush(dpy_);
  }

  // Sends only a ButtonRelease of button 1 at x, y in the window's coordinates, with no press
  // before it.
  void click(Window w, int x, int y) {
    XEvent ev{};
    ev.xbutton.type = ButtonRelease;
    ev.xbutton.display = dpy_;
    ev.xbutton.window = w;
    ev.xbutton.root = DefaultRootWindow(dpy_);
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.button = Button1;
    ev.xbutton.same_screen = True;
    XSendEvent(dpy_, w, False, ButtonReleaseMask, &ev);
    XFlush(dpy_);
  }

 private:
  Display* dpy_;
};

}  // namespace testing_x11

#endif
