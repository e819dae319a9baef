// The window set-up the question box and the dialogs of the outside libraries share.
#include "x11desktop_internal/window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <rigprobe/core/app.h>
#include <rigprobe/core/text.h>

namespace x11desktop {

// std::unique_ptr calls this only for a non-null Display, so no null check is needed here.
void DisplayCloser::operator()(Display* dpy) const noexcept {
  XCloseDisplay(dpy);
}

// Empty when core reports no display or XOpenDisplay fails; a null name makes Xlib use the DISPLAY
// variable.
Connection connect() {
  if (!core::hasDisplay()) return nullptr;
  return Connection(XOpenDisplay(nullptr));
}

TopLevel::TopLevel(Connection connection, const WindowLook& look) : dpy_(std::move(connection)) {
  Display* dpy = dpy_.get();
  const int screen = DefaultScreen(dpy);
  // A 13-pixel Latin-1 fixed font, else the "fixed" alias; if both fail, font_ stays null and the
  // metric methods use fixed numbers.
  font_ = XLoadQueryFont(dpy, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1");
  if (!font_) font_ = XLoadQueryFont(dpy, "fixed");
  window_ = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, look.width, look.height, 1,
                                BlackPixel(dpy, screen), WhitePixel(dpy, screen));
  // The drawing context draws in black, with the loaded font when there is one.
  gc_ = XCreateGC(dpy, window_, 0, nullptr);
  XSetForeground(dpy, gc_, BlackPixel(dpy, screen));
  if (font_) XSetFont(dpy, gc_, font_->fid);
  describe(look);
  // ClientMessage events such as the close request arrive without a mask.
  XSelectInput(dpy, window_, ExposureMask | KeyPressMask | ButtonReleaseMask);
}

// This body runs before the member dpy_ closes the connection, so these frees still reach the
// server.
TopLevel::~TopLevel() {
  Display* dpy = dpy_.get();
  if (font_) XFreeFont(dpy, font_);
  XFreeGC(dpy, gc_);
  XDestroyWindow(dpy, window_);
}

// WM_NAME carries the Latin-1 bytes the core font draws; _NET_WM_NAME the UTF-8 form. The close
// box sends WM_DELETE_WINDOW instead of killing the connection.
void TopLevel::describe(const WindowLook& look) {
  Display* dpy = dpy_.get();
  XStoreName(dpy, window_, look.title.c_str());
  const std::string utf8 = core::ansiToUtf8(look.title);
  XChangeProperty(dpy, window_, XInternAtom(dpy, "_NET_WM_NAME", False),
                  XInternAtom(dpy, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  if (look.resName && look.resClass) {
    XClassHint hint{const_cast<char*>(look.resName), const_cast<char*>(look.resClass)};
    XSetClassHint(dpy, window_, &hint);
  }
  deleteAtom_ = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, window_, &deleteAtom_, 1);
  // Marks the window as a dialog for window managers that honour the hint.
  if (look.dialog) {
    Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(dpy, window_, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
  }
}

void TopLevel::fixSize(int width, int height) {
  Display* dpy = dpy_.get();
  XResizeWindow(dpy, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSizeHints* hints = XAllocSizeHints();
  // Equal minimum and maximum sizes pin the window: a 292-pixel width can neither grow nor shrink.
  hints->flags = PMinSize | PMaxSize;
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  XSetWMNormalHints(dpy, window_, hints);
  XFree(hints);
}

void TopLevel::map() {
  XMapRaised(dpy_.get(), window_);
  // Flushes so the map request reaches the server at once.
  XFlush(dpy_.get());
}

bool TopLevel::isCloseRequest(const XEvent& ev) const noexcept {
  // Only the first data word is compared with WM_DELETE_WINDOW.
  return ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == deleteAtom_;
}

int TopLevel::textWidth(std::string_view text) const {
  // Without a font, each byte counts as 7 pixels, so "abc" measures 21.
  return font_ ? XTextWidth(font_, text.data(), static_cast<int>(text.size()))
               : static_cast<int>(text.size()) * 7;
}

int TopLevel::ascent() const noexcept {
  return font_ ? font_->ascent : 11;
}

int TopLevel::lineHeight() const noexcept {
  // Ascent plus descent plus two pixels of spacing; 15 without a font.
  return font_ ? font_->ascent + font_->descent + 2 : 15;
}

void TopLevel::drawText(int x, int y, std::string_view text) {
  // The bytes go to the server unchanged, and the Latin-1 font draws them.
  XDrawString(dpy_.get(), window_, gc_, x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace x11desktop
