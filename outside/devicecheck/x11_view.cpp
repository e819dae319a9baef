// The dialog as an X11 window on a connection of its own: the text and a Close button. The
// connection is an event source of the application's event queue, so its events arrive through
// APPEVENT like every other event.
#include "views.h"

#ifdef DEVICECHECK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "core/app.h"
#include "devicecheck/devicecheck.h"
#endif

namespace devicecheck {

#ifdef DEVICECHECK_HAVE_X11
namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 120;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 28;
constexpr int kButtonX = (kWidth - kButtonWidth) / 2;
constexpr int kButtonY = kHeight - kButtonHeight - 16;

class X11Window : public core::EventSource {
 public:
  X11Window(Display* dpy, const DialogContent& content) : dpy_(dpy), content_(content) {
    const int screen = DefaultScreen(dpy_);
    window_ = XCreateSimpleWindow(dpy_, RootWindow(dpy_, screen), 0, 0, kWidth, kHeight, 1,
                                  BlackPixel(dpy_, screen), WhitePixel(dpy_, screen));
    gc_ = XCreateGC(dpy_, window_, 0, nullptr);
    XSetForeground(dpy_, gc_, BlackPixel(dpy_, screen));
    font_ = XLoadQueryFont(dpy_, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1");
    if (!font_) font_ = XLoadQueryFont(dpy_, "fixed");
    if (font_) XSetFont(dpy_, gc_, font_->fid);
    describeToWindowManager();
    XSelectInput(dpy_, window_, ExposureMask | KeyPressMask | ButtonReleaseMask);
  }

  ~X11Window() override {
    if (font_) XFreeFont(dpy_, font_);
    XFreeGC(dpy_, gc_);
    XDestroyWindow(dpy_, window_);
    XCloseDisplay(dpy_);
  }

  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  void map() {
    XMapRaised(dpy_, window_);
    XFlush(dpy_);
  }

  int fd() const override { return ConnectionNumber(dpy_); }
  // Also sends what is still buffered for the server before the queue goes to sleep.
  bool pending() override { return XPending(dpy_) > 0; }

  void dispatch() override {
    while (XPending(dpy_) > 0) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      handle(ev);
    }
  }

 private:
  // The title goes as WM_NAME in the Latin-1 bytes the core font draws and as UTF-8
  // _NET_WM_NAME; the close box sends WM_DELETE_WINDOW instead of killing the connection.
  void describeToWindowManager() {
    XStoreName(dpy_, window_, content_.title.c_str());
    const std::string utf8 = core::ansiToUtf8(content_.title);
    XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_NAME", False),
                    XInternAtom(dpy_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    XClassHint hint{const_cast<char*>("devicecheck"), const_cast<char*>("DeviceCheck")};
    XSetClassHint(dpy_, window_, &hint);
    deleteAtom_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy_, window_, &deleteAtom_, 1);
  }

  void handle(XEvent& ev) {
    switch (ev.type) {
      case Expose:
        if (ev.xexpose.count == 0) draw();
        break;
      case ClientMessage:
        if (static_cast<Atom>(ev.xclient.data.l[0]) == deleteAtom_) postClose();
        break;
      case ButtonRelease:
        if (onButton(ev.xbutton.x, ev.xbutton.y)) postActivate();
        break;
      case KeyPress:
        keyPressed(ev.xkey);
        break;
      default:
        break;
    }
  }

  void keyPressed(XKeyEvent& key) {
    KeySym sym = NoSymbol;
    char text[8];
    XLookupString(&key, text, sizeof text, &sym, nullptr);
    if (sym == XK_Escape) postClose();
    if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space) postActivate();
  }

  static bool onButton(int x, int y) {
    return x >= kButtonX && x < kButtonX + kButtonWidth && y >= kButtonY &&
           y < kButtonY + kButtonHeight;
  }

  void postClose() {
    core::POSTAPPEVENT(core::EVENT_CLOSE, core::Value(), core::Value(), content_.dialog);
  }
  void postActivate() {
    core::POSTAPPEVENT(EVENT_ACTIVATE, content_.dialog, core::Value(), content_.closeButton);
  }

  void draw() {
    XClearWindow(dpy_, window_);
    drawText(16, 32, content_.text);
    XDrawRectangle(dpy_, window_, gc_, kButtonX, kButtonY, kButtonWidth, kButtonHeight);
    const int labelWidth = font_ ? XTextWidth(font_, content_.closeLabel.data(),
                                              static_cast<int>(content_.closeLabel.size()))
                                 : 0;
    drawText(kButtonX + (kButtonWidth - labelWidth) / 2, kButtonY + 19, content_.closeLabel);
  }

  void drawText(int x, int y, const std::string& text) {
    XDrawString(dpy_, window_, gc_, x, y, text.data(), static_cast<int>(text.size()));
  }

  Display* dpy_;
  DialogContent content_;
  Window window_ = 0;
  GC gc_ = nullptr;
  XFontStruct* font_ = nullptr;
  Atom deleteAtom_ = 0;
};

class X11View : public DialogView {
 public:
  X11View(std::shared_ptr<X11Window> window, std::string title)
      : window_(std::move(window)), title_(std::move(title)) {}
  ~X11View() override { core::removeEventSource(window_.get()); }

  void show() override {
    if (registration_) return;
    window_->map();
    registration_ = std::make_unique<core::WindowRegistration>(title_);
    core::addEventSource(window_);
  }

 private:
  std::shared_ptr<X11Window> window_;
  std::string title_;
  std::unique_ptr<core::WindowRegistration> registration_;
};

}  // namespace

std::unique_ptr<DialogView> makeX11View(const DialogContent& content) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return nullptr;
  return std::make_unique<X11View>(std::make_shared<X11Window>(dpy, content), content.title);
}

#else

std::unique_ptr<DialogView> makeX11View(const DialogContent&) {
  return nullptr;
}

#endif

}  // namespace devicecheck
