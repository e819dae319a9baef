// rigprobe-eval at a terminal: the loop, fed through a pseudo-terminal, shows a prompt, the value
// of each line, failures without ending, and ends at Ctrl-D; with libedit, lines are edited and
// the session's history is recalled.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pty_session.h"
#include "tool_testing/scratch_dir.h"

namespace {

using eval_testing::PtySession;

class RigprobeEvalTerminal : public testing::Test {
 protected:
  // Types keys once the prompt stands and, with line editing, once the editor reads key by key:
  // keys typed ahead reach the terminal's own line discipline, where Ctrl-D ends a read that
  // the editor has not begun yet and is lost.
  void atPrompt(std::string_view keys) {
    EXPECT_TRUE(session_.expect("eval> ")) << session_.shown();
#ifdef RIGPROBE_EVAL_LINE_EDITING
    EXPECT_TRUE(session_.awaitKeyByKey());
#endif
    session_.type(keys);
  }

  tool_testing::ScratchDir home_{"rigprobe-eval-home"};
  // A terminal without capabilities, and a home without the user's ~/.editrc.
  PtySession session_{RIGPROBE_EVAL_PATH, {"TERM=dumb", "HOME=" + home_.path().string()}};
};

TEST_F(RigprobeEvalTerminal, EvaluatesEachLineAndGoesOnAfterAFailure) {
  ASSERT_TRUE(session_.started());
  atPrompt("6 * 7\r");
  EXPECT_TRUE(session_.expect("42\r\n")) << session_.shown();
  atPrompt("1 +\r");
  EXPECT_TRUE(session_.expect("Syntax error at position 4: unexpected end of the text\r\n"))
      << session_.shown();
  atPrompt("1 / 0\r");
  EXPECT_TRUE(session_.expect("Division by zero (operation: /; arguments: 1, 0)\r\n"))
      << session_.shown();
  atPrompt("\r");  // a blank line is passed over
  atPrompt("ARRAYLIST():new():add('kept')\r");
  EXPECT_TRUE(session_.expect("kept\r\n")) << session_.shown();
  atPrompt("\x04");  // Ctrl-D on an empty line: the end of the input
  EXPECT_EQ(session_.wait(), 0) << session_.shown();
  EXPECT_EQ(session_.shown().find("rigprobe-eval:"), std::string::npos)
      << "failures at the terminal stand alone: " << session_.shown();
}

#ifdef RIGPROBE_EVAL_LINE_EDITING
TEST_F(RigprobeEvalTerminal, EditsLinesAndRecallsTheHistory) {
  ASSERT_TRUE(session_.started());
  // Ctrl-A goes to the start of the line: "2 * 5" becomes "12 * 5".
  atPrompt(
      "2 * 5\x01"
      "1\r");
  EXPECT_TRUE(session_.expect("60\r\n")) << session_.shown();
  atPrompt("UPPER('once')\r");
  EXPECT_TRUE(session_.expect("ONCE\r\n")) << session_.shown();
  // Ctrl-P twice recalls the line before the last one; it is evaluated again.
  atPrompt("\x10\x10\r");
  EXPECT_TRUE(session_.expect("60\r\n")) << session_.shown();
  atPrompt("\x04");
  EXPECT_EQ(session_.wait(), 0) << session_.shown();
}
#endif

}  // namespace
