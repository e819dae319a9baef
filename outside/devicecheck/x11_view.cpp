// The dialog as an X11 window on a connection of its own: the text and a Close button. The
// connection is an event source of the application's event queue, so its events arrive through
// APPEVENT like every other event.
#include "views.h"

#ifdef DEVICECHECK_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <rigprobe/core/app.h>
#include "devicecheck/devicecheck.h"
#include "x11desktop_internal/window.h"
#endif

namespace devicecheck {

#ifdef DEVICECHECK_HAVE_X11
namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 120;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 28;
// The button is centred horizontally and sits 16 pixels above the bottom edge: x = (340 - 96) / 2
// = 122 and y = 120 - 28 - 16 = 76.
constexpr int kButtonX = (kWidth - kButtonWidth) / 2;
constexpr int kButtonY = kHeight - kButtonHeight - 16;

// An event source for the core queue that owns the top-level window and its own copy of the dialog
// content; it reads and handles X events only when the queue calls dispatch.
class X11Window : public core::EventSource {
 public:
  X11Window(x11desktop::Connection connection, const DialogContent& content)
      : content_(content),
        window_(std::move(connection),
                {content.title, kWidth, kHeight, false, "devicecheck", "DeviceCheck"}) {}

  void map() { window_.map(); }

  // The queue watches the socket descriptor of the window's own display connection.
  int fd() const override { return ConnectionNumber(window_.display()); }
  // Also sends what is still buffered for the server before the queue goes to sleep.
  bool pending() override { return XPending(window_.display()) > 0; }

  void dispatch() override {
    // Drains every event Xlib already holds rather than only one, because events Xlib has already
    // read from the socket would not make the descriptor readable again.
    while (XPending(window_.display()) > 0) {
      XEvent ev;
      XNextEvent(window_.display(), &ev);
      handle(ev);
    }
  }

 private:
  void handle(XEvent& ev) {
    // A close request from the window manager is checked before the type switch and posts the same
    // close event as Escape.
    if (window_.isCloseRequest(ev)) return postClose();
    switch (ev.type) {
      case Expose:
        // Only the last Expose of a series (count 0) repaints, and draw clears and redraws the
        // whole window, so the earlier rectangles need no drawing of their own.
        if (ev.xexpose.count == 0) draw();
        break;
      case ButtonRelease:
        // A release activates, not a press, and only when the pointer is inside the button at that
        // moment; any mouse button counts.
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
    // XLookupString is called only for the KeySym; the text it writes into the buffer is never
    // read.
    XLookupString(&key, text, sizeof text, &sym, nullptr);
    if (sym == XK_Escape) postClose();
    // Return, keypad Enter and space all activate the Close button, just as a click on it does.
    if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space) postActivate();
  }

  static bool onButton(int x, int y) {
    // The bounds are half-open: with the numbers above, x from 122 to 217 and y from 76 to 103 hit
    // the button.
    return x >= kButtonX && x < kButtonX + kButtonWidth && y >= kButtonY &&
           y < kButtonY + kButtonHeight;
  }

  void postClose() {
    core::POSTAPPEVENT(core::EVENT_CLOSE, core::Value(), core::Value(), content_.dialog);
  }
  void postActivate() {
    // The activation is reported as coming from the Close button, with the dialog as the first
    // value, whether a click or a key caused it.
    core::POSTAPPEVENT(EVENT_ACTIVATE, content_.dialog, core::Value(), content_.closeButton);
  }

  void draw() {
    XClearWindow(window_.display(), window_.window());
    window_.drawText(16, 32, content_.text);
    XDrawRectangle(window_.display(), window_.window(), window_.gc(), kButtonX, kButtonY,
                   kButtonWidth, kButtonHeight);
    const int labelWidth = window_.textWidth(content_.closeLabel);
    // The label is centred from its measured width, and its baseline lies 19 pixels below the
    // button's top edge.
    window_.drawText(kButtonX + (kButtonWidth - labelWidth) / 2, kButtonY + 19,
                     content_.closeLabel);
  }

  DialogContent content_;
  x11desktop::TopLevel window_;
};

class X11View : public DialogView {
 public:
  X11View(std::shared_ptr<X11Window> window, std::string title)
      : window_(std::move(window)), title_(std::move(title)) {}
  // The window is held through a shared pointer because that pointer is also handed to
  // addEventSource; the view removes it from the queue when it ends.
  ~X11View() override { core::removeEventSource(window_.get()); }

  void show() override {
    // The registration also serves as the shown flag, so a second show maps nothing and adds no
    // second event source.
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
  x11desktop::Connection connection = x11desktop::connect();
  // Without a display connection no view is made, and the caller gets null just as in a build
  // without X11.
  if (!connection) return nullptr;
  return std::make_unique<X11View>(std::make_shared<X11Window>(std::move(connection), content),
                                   content.title);
}

#else

std::unique_ptr<DialogView> makeX11View(const DialogContent&) {
  return nullptr;
}

#endif

}  // namespace devicecheck
