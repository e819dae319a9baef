// The buttons of the question box, with the answer codes of the Windows message box.
#include "core_internal/box_buttons.h"

#include <cctype>

#include <rigprobe/core/message_box.h>

namespace core {

namespace {

// Each button holds a shown label, an English word also accepted as input, and the answer code it
// returns; Cancel and Abort share a label but not a code.
constexpr BoxButton kOk{"OK", "ok", IDOK};
constexpr BoxButton kCancel{"Abbrechen", "cancel", IDCANCEL};
constexpr BoxButton kAbort{"Abbrechen", "abort", IDABORT};
constexpr BoxButton kRetry{"Wiederholen", "retry", IDRETRY};
constexpr BoxButton kIgnore{"Ignorieren", "ignore", IDIGNORE};
constexpr BoxButton kYes{"Ja", "yes", IDYES};
constexpr BoxButton kNo{"Nein", "no", IDNO};

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A one-letter word matches the first letter of either name, so with the OK/Cancel buttons "a"
// picks Cancel; a longer word must equal a whole name, with case ignored.
bool names(const BoxButton& b, std::string_view word) {
  if (word.size() == 1) {
    return sameWord(word, b.label.substr(0, 1)) || sameWord(word, b.english.substr(0, 1));
  }
  return sameWord(word, b.label) || sameWord(word, b.english);
}

}  // namespace

std::vector<BoxButton> boxButtons(int buttons) {
  switch (buttons) {
    case MB_OKCANCEL:
      return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE:
      return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL:
      return {kYes, kNo, kCancel};
    case MB_YESNO:
      return {kYes, kNo};
    case MB_RETRYCANCEL:
      return {kRetry, kCancel};
    // Any code not listed above gets the single OK button.
    default:
      return {kOk};
  }
}

// The default's index sits in bits 8 to 11 of the style: style 0x100 gives index 1, the second
// button, and an index past the last button falls back to the first.
std::size_t defaultButton(int style, std::size_t count) {
  std::size_t index = static_cast<std::size_t>((style >> 8) & 0xF);
  return index < count ? index : 0;
}

// Buttons are tried in order and the first one the word names wins; -1 when none does.
int buttonNamed(const std::vector<BoxButton>& buttons, std::string_view word) {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (names(buttons[i], word)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace core
