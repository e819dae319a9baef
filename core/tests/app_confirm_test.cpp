/*
 * Tests CONFIRMBOX along its paths: a ScriptedAnswers script, the answers given when nobody
 * chooses, the default answerer choosing between a display box and no, and askOnTerminal reading
 * typed lines. ScriptedTerminal stands in for the terminal with two pipes: one is filled with the
 * typed text before the question, and the other collects what the question wrote.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <rigprobe/core/app.h>
#include <rigprobe/core/core.h>
#include "core_testing/scripted_answers.h"

using namespace core;

namespace {

// A terminal played through pipes: what the user types, and what the question wrote.
class ScriptedTerminal {
 public:
  // The typed text is written whole before asking, and the write end is closed. The terminal code
  // then sees end of input after it, which the empty and unterminated cases depend on.
  explicit ScriptedTerminal(std::string_view typed) {
    if (pipe(in_) != 0 || pipe(out_) != 0) throw std::runtime_error("pipe");
    if (write(in_[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      throw std::runtime_error("write");
    }
    close(in_[1]);
    // The write end of the output pipe stays open, so without O_NONBLOCK written() would block
    // once the pipe is empty. With it, read returns -1 there and the loop stops.
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
  }
  // in_[1] was already closed by the constructor, so it is not closed again here.
  ~ScriptedTerminal() {
    close(in_[0]);
    close(out_[0]);
    close(out_[1]);
  }
  int ask(const ConfirmRequest& r) { return askOnTerminal(r, in_[0], out_[1]); }
  std::string written() {
    std::string all;
    char buf[512];
    for (ssize_t n; (n = read(out_[0], buf, sizeof buf)) > 0;) all.append(buf, n);
    return all;
  }
  // Gives back what the question left unread, so a test can check it consumed only its own line.
  // Reading stops at end of input because the write end is closed.
  std::string unread() {
    std::string rest;
    char c;
    while (read(in_[0], &c, 1) == 1) rest += c;
    return rest;
  }

 private:
  int in_[2];
  int out_[2];
};

}  // namespace

TEST(ConfirmBox, ScriptedAnswersReceiveTheQuestionAsAsked) {
  core_testing::ScriptedAnswers script({IDYES, IDNO});
  // The title and the numeric buttons and style arguments are checked below to reach the request
  // unchanged in meaning.
  EXPECT_EQ(CONFIRMBOX(Value(), "Senden?", "Titel", 4, 131088), Value(IDYES));
  // A numeric text arrives as "12", a NIL title as "", and omitted buttons as MB_OK.
  EXPECT_EQ(CONFIRMBOX(Value(), 12, Value()), Value(IDNO));
  // The third question is still logged; with the script spent, MB_YESNO gets IDNO from
  // defaultAnswer.
  EXPECT_EQ(CONFIRMBOX(Value(), "mehr?", "", MB_YESNO), Value(IDNO));  // script ran out

  auto asked = script.asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, "Senden?");
  EXPECT_EQ(asked[0].title, "Titel");
  EXPECT_EQ(asked[0].buttons, MB_YESNO);
  EXPECT_EQ(asked[0].style, MB_ICONERROR | MB_DEFAULT_DESKTOP_ONLY);
  EXPECT_EQ(asked[1].text, "12");
  EXPECT_EQ(asked[1].title, "");
  EXPECT_EQ(asked[1].buttons, MB_OK);
}

// While inner lives it replaces outer. Its destructor puts outer back, so outer logs only the
// question asked after that.
TEST(ConfirmBox, ScriptEndsWithItsScope) {
  core_testing::ScriptedAnswers outer({IDNO, IDNO});
  {
    core_testing::ScriptedAnswers inner({IDYES});
    EXPECT_EQ(CONFIRMBOX(Value(), "a", "t", MB_YESNO), Value(IDYES));
  }
  EXPECT_EQ(CONFIRMBOX(Value(), "b", "t", MB_YESNO), Value(IDNO));
  ASSERT_EQ(outer.asked().size(), 1u);
  EXPECT_EQ(outer.asked()[0].text, "b");
}

TEST(ConfirmBox, AnswerWhenNobodyChooses) {
  const std::pair<int, int> cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_YESNOCANCEL, IDCANCEL},
      {MB_YESNO, IDNO},
      {MB_RETRYCANCEL, IDCANCEL},
      {99, IDOK},
  };
  // An unknown button set such as 99 falls back to IDOK.
  for (auto [buttons, answer] : cases) EXPECT_EQ(defaultAnswer(buttons), answer) << buttons;
}

// The default answerer on a machine whose standard input is no terminal, with the display
// named or not and a display box installed or not; the test's own answerer and box are put back.
class DefaultAnswerer : public ::testing::Test {
 protected:
  // Standard input becomes /dev/null so the default answerer finds no terminal. Answerer and box
  // are cleared, and the replaced ones are kept for TearDown.
  void SetUp() override {
    if (const char* display = std::getenv("DISPLAY")) keptDisplay_ = display;
    keptStdin_ = dup(STDIN_FILENO);
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    close(devNull);
    keptAnswerer_ = setConfirmAnswerer({});
    keptBox_ = setDisplayBox({});
  }
  // Box, answerer, standard input and DISPLAY are all restored, so later tests see the process as
  // it was.
  void TearDown() override {
    setDisplayBox(keptBox_);
    setConfirmAnswerer(keptAnswerer_);
    dup2(keptStdin_, STDIN_FILENO);
    close(keptStdin_);
    if (keptDisplay_) {
      setenv("DISPLAY", keptDisplay_->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

  std::optional<std::string> keptDisplay_;
  int keptStdin_ = -1;
  ConfirmAnswerer keptAnswerer_;
  DisplayBox keptBox_;
};

TEST_F(DefaultAnswerer, AsksTheDisplayBoxWhenADisplayIsNamedElseAnswersNo) {
  struct Case {
    const char* name;
    const char* display;  // nullptr: unset
    bool boxInstalled;
    std::optional<int> boxAnswer;  // nothing: no display answers
    int answer;
    int boxAsked;
  } cases[] = {
      {"display and box", ":7", true, IDYES, IDYES, 1},
      {"display that does not answer", ":7", true, std::nullopt, IDNO, 1},
      {"display without a box", ":7", false, IDYES, IDNO, 0},
      {"empty display", "", true, IDYES, IDNO, 0},
      {"no display", nullptr, true, IDYES, IDNO, 0},
  };
  for (const auto& c : cases) {
    if (c.display) {
      setenv("DISPLAY", c.display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    // A display counts only when DISPLAY is set and not empty.
    EXPECT_EQ(hasDisplay(), c.display && *c.display) << c.name;
    int asked = 0;
    std::string title;
    if (c.boxInstalled) {
      setDisplayBox([&](const ConfirmRequest& r) {
        ++asked;
        title = r.title;
        return c.boxAnswer;
      });
    }
    EXPECT_EQ(CONFIRMBOX(Value(), "Senden?", "Titel", MB_YESNO, MB_ICONERROR), Value(c.answer))
        << c.name;
    EXPECT_EQ(asked, c.boxAsked) << c.name;
    if (asked) {
      EXPECT_EQ(title, "Titel") << c.name;
    }
    // Each case removes its box, because the box captures this iteration's locals and the next
    // case may expect none.
    setDisplayBox({});
  }
}

// setDisplayBox returns the box it replaced, and reinstalling that box makes it answer again.
TEST_F(DefaultAnswerer, InstallingABoxGivesBackTheOneReplaced) {
  setenv("DISPLAY", ":7", 1);
  setDisplayBox([](const ConfirmRequest&) { return std::optional<int>(IDRETRY); });
  DisplayBox first = setDisplayBox([](const ConfirmRequest&) { return std::optional<int>(IDOK); });
  ASSERT_TRUE(first);
  EXPECT_EQ(first(ConfirmRequest{}), IDRETRY);
  EXPECT_EQ(CONFIRMBOX(Value(), "a", "t"), Value(IDOK));
  setDisplayBox(first);
  EXPECT_EQ(CONFIRMBOX(Value(), "a", "t"), Value(IDRETRY));
}

// Answers are matched by German or English word or initial, without regard to case and surrounding
// blanks, and with CRLF accepted. Enter takes the default button, which MB_DEFBUTTON2 moves. An
// unknown answer asks again, and end of input, with or without a partial line, gives IDNO.
TEST(ConfirmBox, TerminalAnswers) {
  struct Case {
    const char* typed;
    int buttons;
    int style;
    int answer;
  } cases[] = {
      {"j\n", MB_YESNO, 0, IDYES},
      {"n\n", MB_YESNO, 0, IDNO},
      {"Nein\n", MB_YESNO, 0, IDNO},
      {"yes\r\n", MB_YESNO, 0, IDYES},
      {"  N  \n", MB_YESNO, 0, IDNO},
      {"\n", MB_YESNO, 0, IDYES},  // Enter takes the default button
      {"\n", MB_YESNO, MB_DEFBUTTON2, IDNO},
      {"vielleicht\nn\n", MB_YESNO, 0, IDNO},  // asked again until a button is named
      {"", MB_YESNO, 0, IDNO},                 // end of input
      {"vielleicht", MB_YESNO, 0, IDNO},
      {"c\n", MB_YESNOCANCEL, 0, IDCANCEL},
      {"abbrechen\n", MB_OKCANCEL, 0, IDCANCEL},
      {"w\n", MB_RETRYCANCEL, 0, IDRETRY},
      {"i\n", MB_ABORTRETRYIGNORE, 0, IDIGNORE},
      {"\n", MB_OK, 0, IDOK},
  };
  for (const auto& c : cases) {
    ScriptedTerminal term(c.typed);
    EXPECT_EQ(term.ask({Value(), "Frage", "Titel", c.buttons, c.style}), c.answer)
        << '"' << c.typed << "\" buttons " << c.buttons;
  }
}

// The shown text has CRLF reduced to a line feed and the byte \xF6 written as UTF-8. The question
// reads only its own answer line and leaves "next line\n" in the input.
TEST(ConfirmBox, TerminalShowsTheTextAndTakesOnlyItsLine) {
  ScriptedTerminal term("n\nnext line\n");
  term.ask({Value(),
            "Fehler!\r\nM\xF6"
            "chten Sie senden?",
            "Fehlermeldung", MB_YESNO, 0});
  const std::string shown = term.written();
  EXPECT_NE(shown.find("Fehlermeldung"), std::string::npos);
  EXPECT_NE(shown.find("Fehler!\nM\xC3\xB6"
                       "chten Sie senden?"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Ja (j) / Nein (n) [Ja]"), std::string::npos) << shown;
  EXPECT_EQ(term.unread(), "next line\n");
}
