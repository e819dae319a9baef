// The question box as a question on the terminal.
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "app/terminal_text.h"
#include <rigprobe/core/app.h>
#include "core_internal/box_buttons.h"
#include <rigprobe/core/files.h>
#include <rigprobe/core/text.h>

namespace core {

namespace {

// One line, read a byte at a time so that nothing after it is taken from a shared input.
// Nothing at the end of input.
std::optional<std::string> readLine(int fd) {
  std::string line;
  for (;;) {
    char c;
    ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of input or an error still returns a last line that lacks its newline; nothing is
    // returned only when no byte was read.
    if (n <= 0) return line.empty() ? std::nullopt : std::optional(line);
    if (c == '\n') return line;
    line += c;
  }
}

// An all-blank line gives an empty view, which the caller takes as choosing the default button.
std::string_view trimmed(std::string_view s) {
  const char* blanks = " \t\r";
  std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string prompt(const std::vector<BoxButton>& buttons, std::size_t chosen) {
  std::string p;
  for (const auto& b : buttons) {
    if (!p.empty()) p += " / ";
    p += ansiToUtf8(b.label);
    p += " (";
    // Shows the label's first letter in lower case, e.g. Ja gives (j), which buttonNamed accepts
    // as a one-letter reply.
    p += static_cast<char>(b.label[0] | 0x20);
    p += ")";
  }
  // The bracketed label is what an empty reply chooses, e.g. "Ja (j) / Nein (n) [Ja]: ".
  return p + " [" + ansiToUtf8(buttons[chosen].label) + "]: ";
}

}  // namespace

int askOnTerminal(const ConfirmRequest& request, int inFd, int outFd) {
  const auto buttons = boxButtons(request.buttons);
  const std::size_t chosen = defaultButton(request.style, buttons.size());
  std::string head = "\n";
  if (!request.title.empty()) head += "== " + detail::terminalText(request.title) + " ==\n";
  writeAll(outFd, head + detail::terminalText(request.text) + "\n");
  for (;;) {
    writeAll(outFd, prompt(buttons, chosen));
    std::optional<std::string> line = readLine(inFd);
    // At end of input nobody can answer, so the code defaultAnswer gives for the button set is
    // returned, not the default button's.
    if (!line) {
      writeAll(outFd, "\n");
      return defaultAnswer(request.buttons);
    }
    std::string_view word = trimmed(*line);
    if (word.empty()) return buttons[chosen].answer;
    // A word that names no button falls through, and the prompt is asked again.
    if (int i = buttonNamed(buttons, word); i >= 0) return buttons[i].answer;
  }
}

}  // namespace core
