// CONFIRMBOX and the process's answerer: replaceable for tests and embedding applications, and
// the display box that a library drawing on a display installs.
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include <rigprobe/core/app.h>
#include <rigprobe/core/convert.h>

namespace core {

namespace {

struct AnswererSlot {
  std::mutex mutex;
  ConfirmAnswerer answerer;
  DisplayBox displayBox;
};

AnswererSlot& slot() {
  static auto* s = new AnswererSlot;
  return *s;
}

ConfirmAnswerer currentAnswerer() {
  AnswererSlot& s = slot();
  std::lock_guard lock(s.mutex);
  return s.answerer;
}

DisplayBox currentDisplayBox() {
  AnswererSlot& s = slot();
  std::lock_guard lock(s.mutex);
  return s.displayBox;
}

// Asks whoever can be asked on this machine: a box on the display, else the terminal.
int askTheUser(const ConfirmRequest& request) {
  // One question at a time: two boxes or two prompts would compete for the same user.
  static std::mutex asking;
  std::lock_guard lock(asking);
  if (hasDisplay()) {
    if (DisplayBox box = currentDisplayBox()) {
      if (auto answer = box(request)) return *answer;
    }
  }
  if (isatty(STDIN_FILENO)) return askOnTerminal(request);
  return defaultAnswer(request.buttons);
}

std::string textOf(const Value& v) {
  if (v.isString()) return v.string();
  if (v.isNil()) return {};
  return VAR2CHAR(v).string();
}

int intOr(const Value& v, int fallback) {
  return v.isNumeric() ? static_cast<int>(v.toInt()) : fallback;
}

}  // namespace

int defaultAnswer(int buttons) {
  switch (buttons) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

Value CONFIRMBOX(const Value& oOwner, const Value& cText, const Value& cTitle,
                 const Value& nButtons, const Value& nStyle) {
  ConfirmRequest request{oOwner, textOf(cText), textOf(cTitle), intOr(nButtons, MB_OK),
                         intOr(nStyle, 0)};
  ConfirmAnswerer answerer = currentAnswerer();
  return Value(answerer ? answerer(request) : askTheUser(request));
}

ConfirmAnswerer setConfirmAnswerer(ConfirmAnswerer answerer) {
  AnswererSlot& s = slot();
  std::lock_guard lock(s.mutex);
  std::swap(s.answerer, answerer);
  return answerer;
}

DisplayBox setDisplayBox(DisplayBox box) {
  AnswererSlot& s = slot();
  std::lock_guard lock(s.mutex);
  std::swap(s.displayBox, box);
  return box;
}

bool hasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

}  // namespace core
