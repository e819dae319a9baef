// The application layer of the runtime: the event queue and its sources, the application object,
// the modal question box, the windows of the terminal desktop, and how a program starts.
//
//   core::Value mp1, mp2, oTarget;
//   std::int64_t nEvent = 0;
//   while (nEvent != core::EVENT_CLOSE) {
//     nEvent = core::APPEVENT(mp1, mp2, oTarget).toInt();
//     oTarget.send("handleEvent", nEvent, mp1, mp2);
//   }
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <rigprobe/core/block.h>
#include <rigprobe/core/message_box.h>
#include <rigprobe/core/value.h>

namespace core {

// ---------------------------------------------------------------------------------------------
// Events. An event is a numeric code, two parameters and the object it is addressed to.

inline constexpr std::int64_t EVENT_NONE = 0;         // a wait that ended without an event
inline constexpr std::int64_t EVENT_CLOSE = 1048632;  // a window was closed (0x100038)

// Waits for the next event of the process's queue, stores its parameters and its target in the
// three variables and returns its code. Waits as long as it takes; the process stays idle.
// Raises what an event source raises while it waits, std::system_error when the queue's wake-up
// descriptor cannot be made (first use only) and std::bad_alloc.
CORE_API Value APPEVENT(Value& mp1, Value& mp2, Value& oTarget);
// The same with a time-out: EVENT_NONE (and the three variables NIL) when none came in time.
// Raises as the one above.
CORE_API Value APPEVENT(Value& mp1, Value& mp2, Value& oTarget, std::chrono::milliseconds timeout);

// Queues an event for oTarget and returns true at once. Callable from any thread; a thread
// waiting in APPEVENT wakes up. A code that is not numeric raises an ErrorObject
// (GenCode::Argument); otherwise it raises std::bad_alloc only (std::system_error on first use,
// as APPEVENT).
CORE_API Value POSTAPPEVENT(const Value& nEvent, const Value& mp1, const Value& mp2,
                            const Value& oTarget);

// A producer of events that APPEVENT waits on together with the queue, such as the connection
// to an X server or a terminal. APPEVENT calls pending() and dispatch() on the waiting thread,
// never on two threads at once; dispatch() turns whatever is ready into POSTAPPEVENT calls.
class CORE_API EventSource {
 public:
  virtual ~EventSource();
  // The descriptor whose readability means work for dispatch(); -1 when the source has none.
  // What the functions of a source raise leaves the APPEVENT that called them.
  virtual int fd() const = 0;
  // True when events were already read from the descriptor and wait inside the source, so
  // that a wait on the descriptor alone would miss them. Raises nothing unless overridden.
  virtual bool pending() { return false; }
  // A descriptor that stays readable (end of input, a hang-up) is reported on every wait, so
  // a source removes itself once it has nothing more to read. What it raises leaves APPEVENT.
  virtual void dispatch() = 0;
};

// Sources are waited on from the next wait on (a null source is ignored); removing one the
// queue does not know is harmless. They raise std::bad_alloc only (std::system_error on first
// use, as APPEVENT).
CORE_API void addEventSource(std::shared_ptr<EventSource> source);
CORE_API void removeEventSource(const EventSource* source);

// ---------------------------------------------------------------------------------------------
// The process's application object (one per process, class "Application"). Its exported member
// mainForm names the application's main form; member names ignore case, so mainform reads it too.
// Raises std::bad_alloc only (the first call makes the object).
CORE_API Value GETAPPLICATION();

// ---------------------------------------------------------------------------------------------
// The modal question box. Buttons and answers carry the numbers of the Windows message box
// (message_box.h).

// One question as the answerer receives it; texts are Windows-1252 bytes.
struct ConfirmRequest {
  // The owner object, the question, the title, the buttons and the style.
  Value owner;
  std::string text;
  std::string title;
  int buttons = MB_OK;
  int style = 0;
};

// Whoever answers questions: returns the answer code.
using ConfirmAnswerer = std::function<int(const ConfirmRequest&)>;

// Asks the question and returns the answer code (6 for Yes). Texts that are not strings are
// shown in their VAR2CHAR form; buttons not given (or unknown) mean MB_OK. Raises what the
// answerer or the display box raises, and an ErrorObject (GenCode::Overflow) for a floating
// nButtons or nStyle beyond the 64-bit range.
CORE_API Value CONFIRMBOX(const Value& oOwner, const Value& cText, const Value& cTitle,
                          const Value& nButtons = Value(), const Value& nStyle = Value());

// Replaces the process's answerer and returns the one replaced; an empty answerer brings back
// the default: the display box when a display is named and the box answers, a question on the
// terminal when standard input is one, else the answer nobody gave (defaultAnswer). Raises
// nothing.
CORE_API ConfirmAnswerer setConfirmAnswerer(ConfirmAnswerer answerer);

// The answer of a box that is closed without choosing: No, Cancel, Abort or OK; raises nothing.
CORE_API int defaultAnswer(int buttons);

// True when the environment names a display (DISPLAY set and not empty). Whether the display
// answers is for the library that draws on it to find out. Raises nothing.
CORE_API bool hasDisplay();

// A question box on the display, brought by a library that draws on one (x11desktop::install);
// it gives nothing when no display answers. The value core itself draws no window.
using DisplayBox = std::function<std::optional<int>(const ConfirmRequest&)>;

// Installs the box the default answerer asks first and returns the one replaced; an empty box
// leaves questions to the terminal. Raises nothing.
CORE_API DisplayBox setDisplayBox(DisplayBox box);

// The question on the terminal: reads lines from inFd and writes to outFd (standard input and
// error); the end of input gives defaultAnswer. Raises std::bad_alloc only.
CORE_API int askOnTerminal(const ConfirmRequest& request, int inFd = 0, int outFd = 2);

// ---------------------------------------------------------------------------------------------
// Windows of the terminal desktop. Without a display, a stand-in window that is shown holds a
// registration of its title for the user; the registration ends when it is released or its
// process ends, however it ends.

// A registration of a window title, held for the life of the object.
class CORE_API WindowRegistration {
 public:
  // Registers title for the user; a registry that cannot be used leaves held() false.
  // Raises std::bad_alloc only; held() raises nothing.
  explicit WindowRegistration(std::string_view title);
  ~WindowRegistration();
  WindowRegistration(const WindowRegistration&) = delete;
  WindowRegistration& operator=(const WindowRegistration&) = delete;

  // False when the user's registry could not be used; the window is then shown unregistered.
  bool held() const noexcept { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// True while some process of this user holds a registration of exactly this title; raises
// std::bad_alloc only.
CORE_API bool isWindowRegistered(std::string_view title);

// ---------------------------------------------------------------------------------------------
// Start-up and failures that nobody recovers.

// The text the standard error handler shows for an ErrorObject (or any other value). A member
// that cannot be read is left out, so it raises std::bad_alloc only.
CORE_API std::string failureText(const Value& oErr);

// The handler installed at start-up: writes the failure to standard error, shows it in a box
// when a display is named, and ends the process with status 1. Making it raises std::bad_alloc
// only; evaluated, it never returns.
CORE_API Block standardErrorHandler();

// Starts a program the way the runtime does: installs the standard error handler on the
// calling thread, runs appSys and then main, and returns the exit status for main() to return:
// 0, or 1 after a failure that escaped as a C++ exception. Raises only what appSys or main
// throw that is neither a failure, a BREAK nor a std::exception.
CORE_API int runProgram(const std::function<void()>& appSys, const std::function<void()>& main);

}  // namespace core
