// The question box as a small X11 window of its own: the text, a row of buttons, Enter for the
// default button, Escape or the window manager's close for the answer nobody gave.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core_internal/box_buttons.h"
#include "x11desktop_internal/window.h"
#include <rigprobe/x11desktop/x11desktop.h>

namespace x11desktop {

namespace {

// Pixel sizes: the margin around text and buttons, the gap between buttons, and the narrowest
// button.
constexpr int kMargin = 16;
constexpr int kGap = 10;
constexpr int kMinButtonWidth = 80;

// Splits on LF and drops the CR of each CRLF, while a lone CR stays in its line; there is always
// at least one line, and a trailing newline adds an empty one: "a\r\nb\n" gives "a", "b", "".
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

// Lays itself out from font metrics, then runs its own event loop until some event yields an
// answer.
class X11Box {
 public:
  // The window starts at the smallest size and takes its own once the font has measured the text.
  X11Box(Connection connection, const core::ConfirmRequest& request)
      : request_(request),
        buttons_(core::boxButtons(request.buttons)),
        chosen_(core::defaultButton(request.style, buttons_.size())),
        lines_(linesOf(request.text)),
        window_(std::move(connection), {request.title, 1, 1, true}) {
    // Measuring needs window_'s font, so layout can only run here; fixSize then replaces the 1x1
    // start size.
    layout();
    window_.fixSize(width_, height_);
  }

  int run() {
    window_.map();
    for (;;) {
      XEvent ev;
      XNextEvent(window_.display(), &ev);
      if (auto answer = handle(ev)) return *answer;
    }
  }

 private:
  void layout() {
    int textW = 0;
    for (const auto& l : lines_) textW = std::max(textW, window_.textWidth(l));
    buttonW_ = kMinButtonWidth;
    for (const auto& b : buttons_) buttonW_ = std::max(buttonW_, window_.textWidth(b.label) + 24);
    buttonH_ = window_.lineHeight() + 10;
    // n buttons with n-1 gaps between them: three 80-pixel buttons give 3*90-10 = 260.
    const int rowW = static_cast<int>(buttons_.size()) * (buttonW_ + kGap) - kGap;
    // The widest of the text, the button row and a 220 floor, plus both margins: a 260 row gives
    // 292.
    width_ = std::max({textW, rowW, 220}) + 2 * kMargin;
    buttonY_ = kMargin + static_cast<int>(lines_.size()) * window_.lineHeight() + kMargin;
    height_ = buttonY_ + buttonH_ + kMargin;
    // Centres the row; when the spare width is odd, the extra pixel goes to the right.
    buttonX_ = (width_ - rowW) / 2;
  }

  std::optional<int> handle(XEvent& ev) {
    // The close request is a ClientMessage, so it is tested before the switch; it answers like
    // Escape.
    if (window_.isCloseRequest(ev)) return core::defaultAnswer(request_.buttons);
    switch (ev.type) {
      case Expose:
        // Only the last Expose of a series redraws, so one exposure paints once.
        if (ev.xexpose.count == 0) draw();
        return std::nullopt;
      case ButtonRelease:
        // A release in a gap, a margin or the text area yields nothing, and the loop waits on.
        return buttonAt(ev.xbutton.x, ev.xbutton.y);
      case KeyPress:
        return keyAnswer(ev.xkey);
      default:
        return std::nullopt;
    }
  }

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
    // One byte is held back so the text stays terminated.
    int n = XLookupString(&key, text, sizeof text - 1, &sym, nullptr);
    if (sym == XK_Return || sym == XK_KP_Enter) return buttons_[chosen_].answer;
    if (sym == XK_Escape) return core::defaultAnswer(request_.buttons);
    // Only a key that gives a single character is offered to core::buttonNamed; a negative index
    // means no button has it.
    if (n == 1) {
      if (int i = core::buttonNamed(buttons_, std::string_view(text, 1)); i >= 0) {
        return buttons_[i].answer;
      }
    }
    return std::nullopt;
  }

  void draw() {
    XClearWindow(window_.display(), window_.window());
    int y = kMargin + window_.ascent();
    for (const auto& l : lines_) {
      window_.drawText(kMargin, y, l);
      y += window_.lineHeight();
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) drawButton(i);
  }

  void drawButton(std::size_t i) {
    Display* dpy = window_.display();
    const int left = buttonX_ + static_cast<int>(i) * (buttonW_ + kGap);
    XDrawRectangle(dpy, window_.window(), window_.gc(), left, buttonY_, buttonW_, buttonH_);
    // The chosen button, the one Enter answers, gets a second frame two pixels inside.
    if (i == chosen_) {
      XDrawRectangle(dpy, window_.window(), window_.gc(), left + 2, buttonY_ + 2, buttonW_ - 4,
                     buttonH_ - 4);
    }
    const auto& label = buttons_[i].label;
    // Centres the label, with the baseline near mid-height: with the fallback metrics, (25 + 11) /
    // 2 - 1 = 17 pixels below the button top.
    window_.drawText(left + (buttonW_ - window_.textWidth(label)) / 2,
                     buttonY_ + (buttonH_ + window_.ascent()) / 2 - 1, label);
  }

  // A reference, so the request must outlive the box, as it does inside askWithBox.
  const core::ConfirmRequest& request_;
  std::vector<core::BoxButton> buttons_;
  // Members are built in declaration order, and chosen_ reads buttons_.size(), so buttons_ must
  // stay declared before it.
  std::size_t chosen_;
  std::vector<std::string> lines_;
  TopLevel window_;
  int width_ = 0, height_ = 0;
  int buttonX_ = 0, buttonY_ = 0, buttonW_ = 0, buttonH_ = 0;
};

}  // namespace

// Nothing when no display answers; otherwise blocks until the user answers.
std::optional<int> askWithBox(const core::ConfirmRequest& request) {
  Connection connection = connect();
  if (!connection) return std::nullopt;
  return X11Box(std::move(connection), request).run();
}

void install() {
  core::setDisplayBox(askWithBox);
}

}  // namespace x11desktop
