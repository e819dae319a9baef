// The dialog's window, apart from the dialog object: an X11 window or its terminal stand-in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <rigprobe/core/value.h>

namespace devicecheck {

// What a window shows and whom its events go to.
struct DialogContent {
  std::string title;  // Windows-1252, like every text below
  std::string text;
  std::string closeLabel;
  core::Value dialog;       // receives EVENT_CLOSE
  core::Value closeButton;  // receives EVENT_ACTIVATE with the dialog as first parameter
};

// A window; destroying it closes it.
class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual void show() = 0;
};

// Nothing when no display is named or it does not answer, or without x11desktop.
std::unique_ptr<DialogView> makeX11View(const DialogContent& content);
std::unique_ptr<DialogView> makeTerminalView(const DialogContent& content, int inFd, int outFd);

// The views of live dialogs by handle: the dialog object keeps the number in a member.
std::int64_t openView(const DialogContent& content);
DialogView* findView(std::int64_t handle);
void closeView(std::int64_t handle);

}  // namespace devicecheck
