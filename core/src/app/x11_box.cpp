// The question box as a small X11 window of its own: the text, a row of buttons, Enter for the
// default button, Escape or the window manager's close for the answer nobody gave.
#include "core/app.h"

#ifdef CORE_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "app/buttons.h"
#endif

namespace core {

#ifdef CORE_HAVE_X11
namespace {

// Margins around the text and the button row, the gap between buttons and the narrowest button,
// all in pixels.
constexpr int kMargin = 16;
constexpr int kGap = 10;
constexpr int kMinButtonWidth = 80;

// Splits on LF and drops the CR of a CR LF; the result always has at least one line, so an empty
// text still takes one line of height.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

class X11Box {
 public:
  // chosen_ needs buttons_ already built, which holds because members are initialised in
  // declaration order.
  X11Box(Display* dpy, const ConfirmRequest& request)
      : dpy_(dpy),
        request_(request),
        buttons_(detail::boxButtons(request.buttons)),
        chosen_(detail::defaultButton(request.style, buttons_.size())),
        lines_(linesOf(request.text)) {
    // Falls back to the font named fixed; if neither loads, font_ stays null and the measuring
    // helpers use fixed estimates.
    font_ = XLoadQueryFont(dpy_, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1");
    if (!font_) font_ = XLoadQueryFont(dpy_, "fixed");
    layout();
    createWindow();
  }

  ~X11Box() {
    if (font_) XFreeFont(dpy_, font_);
    XFreeGC(dpy_, gc_);
    XDestroyWindow(dpy_, window_);
  }

  X11Box(const X11Box&) = delete;
  X11Box& operator=(const X11Box&) = delete;

  int run() {
    XMapRaised(dpy_, window_);
    for (;;) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (auto answer = handle(ev)) return *answer;
    }
  }

 private:
  // Without a font each byte counts as 7 pixels wide and a line as 15 high.
  int textWidth(std::string_view s) const {
    return font_ ? XTextWidth(font_, s.data(), static_cast<int>(s.size()))
                 : static_cast<int>(s.size()) * 7;
  }
  int lineHeight() const { return font_ ? font_->ascent + font_->descent + 2 : 15; }
  int ascent() const { return font_ ? font_->ascent : 11; }

  // Each button is its widest label plus 24, at least 80; two buttons of 80 make a row of
  // 2*(80+10)-10 = 170, and with a 300-wide text the width is max(300,170,220)+32 = 332 and the
  // row starts at (332-170)/2 = 81.
  void layout() {
    int textW = 0;
    for (const auto& l : lines_) textW = std::max(textW, textWidth(l));
    buttonW_ = kMinButtonWidth;
    for (const auto& b : buttons_) buttonW_ = std::max(buttonW_, textWidth(b.label) + 24);
    buttonH_ = lineHeight() + 10;
    const int rowW = static_cast<int>(buttons_.size()) * (buttonW_ + kGap) - kGap;
    width_ = std::max({textW, rowW, 220}) + 2 * kMargin;
    buttonY_ = kMargin + static_cast<int>(lines_.size()) * lineHeight() + kMargin;
    height_ = buttonY_ + buttonH_ + kMargin;
    buttonX_ = (width_ - rowW) / 2;
  }

  void createWindow() {
    const int screen = DefaultScreen(dpy_);
    window_ = XCreateSimpleWindow(dpy_, RootWindow(dpy_, screen), 0, 0, width_, height_, 1,
                                  BlackPixel(dpy_, screen), WhitePixel(dpy_, screen));
    gc_ = XCreateGC(dpy_, window_, 0, nullptr);
    XSetForeground(dpy_, gc_, BlackPixel(dpy_, screen));
    if (font_) XSetFont(dpy_, gc_, font_->fid);
    nameWindow();
    // Registering WM_DELETE_WINDOW makes the window manager's close arrive as a ClientMessage,
    // which handle() answers with the box's default answer.
    deleteAtom_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy_, window_, &deleteAtom_, 1);
    Atom type = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(dpy_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(dpy_, window_, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    // Equal minimum and maximum sizes ask the window manager not to resize the box, whose layout
    // is computed only once.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width_;
    hints->min_height = hints->max_height = height_;
    XSetWMNormalHints(dpy_, window_, hints);
    XFree(hints);
    XSelectInput(dpy_, window_, ExposureMask | KeyPressMask | ButtonReleaseMask);
  }

  // WM_NAME carries the Latin-1 bytes the core font draws; _NET_WM_NAME the UTF-8 form.
  void nameWindow() {
    XStoreName(dpy_, window_, request_.title.c_str());
    const std::string utf8 = ansiToUtf8(request_.title);
    XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_NAME", False),
                    XInternAtom(dpy_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
  }

  std::optional<int> handle(XEvent& ev) {
    switch (ev.type) {
      case Expose:
        // Only the last Expose of a series (count 0) redraws, since draw() repaints the whole
        // window.
        if (ev.xexpose.count == 0) draw();
        return std::nullopt;
      case ButtonRelease:
        return buttonAt(ev.xbutton.x, ev.xbutton.y);
      case KeyPress:
        return keyAnswer(ev.xkey);
      case ClientMessage:
        if (static_cast<Atom>(ev.xclient.data.l[0]) == deleteAtom_) {
          return defaultAnswer(request_.buttons);
        }
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  // Uses the same geometry as drawButton; a click in a gap or outside the row gives no answer.
  std::optional<int> buttonAt(int x, int y) const {
    if (y < buttonY_ || y >= buttonY_ + buttonH_) return std::nullopt;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const int left = buttonX_ + static_cast<int>(i) * (buttonW_ + kGap);
      if (x >= left && x < left + buttonW_) return buttons_[i].answer;
    }
    return std::nullopt;
  }

  std::optional<int> keyAnswer(XKeyEvent& key) const {
    char text[8] = {};
    KeySym sym = NoSymbol;
    // Gives both the keysym and the typed character; a single character can pick a button by its
    // first letter, as on the terminal.
    int n = XLookupString(&key, text, sizeof text - 1, &sym, nullptr);
    if (sym == XK_Return || sym == XK_KP_Enter) return buttons_[chosen_].answer;
    if (sym == XK_Escape) return defaultAnswer(request_.buttons);
    if (n == 1) {
      if (int i = detail::buttonNamed(buttons_, std::string_view(text, 1)); i >= 0) {
        return buttons_[i].answer;
      }
    }
    return std::nullopt;
  }

  void draw() {
    XClearWindow(dpy_, window_);
    // Starts one ascent below the margin because XDrawString takes y as the baseline.
    int y = kMargin + ascent();
    for (const auto& l : lines_) {
      XDrawString(dpy_, window_, gc_, kMargin, y, l.data(), static_cast<int>(l.size()));
      y += lineHeight();
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) drawButton(i);
  }

  void drawButton(std::size_t i) {
    const int left = buttonX_ + static_cast<int>(i) * (buttonW_ + kGap);
    XDrawRectangle(dpy_, window_, gc_, left, buttonY_, buttonW_, buttonH_);
    // The default button is marked by a second rectangle 2 pixels inside the first.
    if (i == chosen_) {
      XDrawRectangle(dpy_, window_, gc_, left + 2, buttonY_ + 2, buttonW_ - 4, buttonH_ - 4);
    }
    const auto& label = buttons_[i].label;
    XDrawString(dpy_, window_, gc_, left + (buttonW_ - textWidth(label)) / 2,
                buttonY_ + (buttonH_ + ascent()) / 2 - 1, label.data(),
                static_cast<int>(label.size()));
  }

  Display* dpy_;
  // Only a reference, so the request must outlive the box; askWithX11Box keeps both within one
  // call.
  const ConfirmRequest& request_;
  std::vector<detail::BoxButton> buttons_;
  std::size_t chosen_;
  std::vector<std::string> lines_;
  XFontStruct* font_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  Atom deleteAtom_ = 0;
  int width_ = 0, height_ = 0;
  int buttonX_ = 0, buttonY_ = 0, buttonW_ = 0, buttonH_ = 0;
};

}  // namespace

std::optional<int> askWithX11Box(const ConfirmRequest& request) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return std::nullopt;
  int answer;
  {
    X11Box box(dpy, request);
    answer = box.run();
  }
  XCloseDisplay(dpy);
  return answer;
}

#else

// Built without X11 there is no box, so this always returns nothing.
std::optional<int> askWithX11Box(const ConfirmRequest&) {
  return std::nullopt;
}

#endif

}  // namespace core
