#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "core/app.h"
#include "core/core.h"

using namespace core;

namespace {

// A terminal played through pipes: what the user types, and what the question wrote.
class ScriptedTerminal {
 public:
  explicit ScriptedTerminal(std::string_view typed) {
    if (pipe(in_) != 0 || pipe(out_) != 0) throw std::runtime_error("pipe");
    if (write(in_[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      throw std::runtime_error("write");
    }
    close(in_[1]);
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
  }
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
  ScriptedAnswers script({IDYES, IDNO});
  EXPECT_EQ(CONFIRMBOX(Value(), "Senden?", "Titel", 4, 131088), Value(IDYES));
  EXPECT_EQ(CONFIRMBOX(Value(), 12, Value()), Value(IDNO));
  EXPECT_EQ(CONFIRMBOX(Value(), "mehr?", "", MB_YESNO), Value(IDNO));  // script ran out

  auto asked = script.asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, "Senden?");
  EXPECT_EQ(asked[0].title, "Titel");
  EXPECT_EQ(asked[0].buttons, MB_YESNO);
  EXPECT_EQ(asked[0].style, MB_ICONERROR | 0x20000);
  EXPECT_EQ(asked[1].text, "12");
  EXPECT_EQ(asked[1].title, "");
  EXPECT_EQ(asked[1].buttons, MB_OK);
}

TEST(ConfirmBox, ScriptEndsWithItsScope) {
  ScriptedAnswers outer({IDNO, IDNO});
  {
    ScriptedAnswers inner({IDYES});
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
  for (auto [buttons, answer] : cases) EXPECT_EQ(defaultAnswer(buttons), answer) << buttons;
}

TEST(ConfirmBox, WithoutDisplayOrTerminalTheAnswerIsNo) {
  const char* display = std::getenv("DISPLAY");
  std::string keptDisplay = display ? display : "";
  unsetenv("DISPLAY");
  int keptStdin = dup(STDIN_FILENO);
  int devNull = open("/dev/null", O_RDONLY);
  dup2(devNull, STDIN_FILENO);
  close(devNull);

  auto previous = setConfirmAnswerer({});
  Value answer = CONFIRMBOX(Value(), "Senden?", "Titel", MB_YESNO, MB_ICONERROR);
  setConfirmAnswerer(previous);

  dup2(keptStdin, STDIN_FILENO);
  close(keptStdin);
  if (display) setenv("DISPLAY", keptDisplay.c_str(), 1);
  EXPECT_EQ(answer, Value(IDNO));
}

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

TEST(ConfirmBox, AnsiTextAsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xE4\xF6\xFC\xDF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
      {"\x80", "\xE2\x82\xAC"},  // euro sign
      {"\x9F", "\xC5\xB8"},
      {"\x81", "\xC2\x81"},  // undefined in Windows-1252: kept as its control
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [ansi, utf8] : cases) EXPECT_EQ(ansiToUtf8(ansi), utf8);
}
