/*
 * Checks CreateInputPipe and CreateOutputPipe. Each fills two by-reference arguments with the read
 * and write descriptors of a new pipe and makes only the child's end inheritable: the read end for
 * an input pipe, the write end for an output pipe. A last test wires both pipes to a real child
 * and sends text through it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "child_support.h"
#include "os/pipes.h"

namespace procrun {
namespace {

struct PipeCase {
  // The message to send, and whether its read end is the inheritable one; the write end must be
  // the opposite.
  const char* method;
  bool readEndInheritable;
};

class Pipes : public ::testing::TestWithParam<PipeCase> {};

TEST_P(Pipes, ChildEndIsInheritableCallerEndIsNot) {
  // On the class object and on an instance alike.
  for (const core::Value& receiver : {TRUNPROCESS(), testing::newRunner()}) {
    // Both start as text, so the test shows the call replaces them with descriptor numbers; each
    // must be 3 or more, above the standard descriptors.
    core::Value read("old"), write("old");
    EXPECT_EQ(receiver.send(GetParam().method, core::ref(read), core::ref(write)),
              core::Value(true));
    const int r = static_cast<int>(read.toInt());
    const int w = static_cast<int>(write.toInt());
    EXPECT_GE(r, 3);
    EXPECT_GE(w, 3);
    EXPECT_EQ(os::isInheritable(r), GetParam().readEndInheritable);
    EXPECT_EQ(os::isInheritable(w), !GetParam().readEndInheritable);
    // A byte written at one end must come out of the other, which proves the two numbers form one
    // pipe.
    ASSERT_EQ(::write(w, "x", 1), 1);
    char c = 0;
    ASSERT_EQ(::read(r, &c, 1), 1);
    EXPECT_EQ(c, 'x');
    close(r);
    close(w);
  }
}

TEST_P(Pipes, SuggestedSizeReachesTheKernel) {
  core::Value read, write;
  // The optional third argument asks for a pipe size; F_GETPIPE_SZ must then report at least 256
  // KiB.
  ASSERT_EQ(TRUNPROCESS().send(GetParam().method, core::ref(read), core::ref(write), 256 * 1024),
            core::Value(true));
  EXPECT_GE(fcntl(static_cast<int>(write.toInt()), F_GETPIPE_SZ), 256 * 1024);
  close(static_cast<int>(read.toInt()));
  close(static_cast<int>(write.toInt()));
}

INSTANTIATE_TEST_SUITE_P(Methods, Pipes,
                         ::testing::Values(PipeCase{"CreateInputPipe", true},
                                           PipeCase{"CreateOutputPipe", false}),
                         [](const auto& info) { return std::string(info.param.method); });

TEST(Pipes, TextWrittenToTheChildsInputComesBackFromItsOutput) {
  core::Value inRead, inWrite, outRead, outWrite;
  const core::Value cls = TRUNPROCESS();
  ASSERT_EQ(cls.send("CreateInputPipe", core::ref(inRead), core::ref(inWrite)), core::Value(true));
  ASSERT_EQ(cls.send("CreateOutputPipe", core::ref(outRead), core::ref(outWrite)),
            core::Value(true));
  const core::Value proc = testing::newRunner();
  proc.set("cCmdLine", "tr a-z A-Z");
  proc.set("lUseStdHandles", true);
  proc.set("lInheritHandles", true);
  proc.set("hStdInput", inRead);
  // The child reads from the read end of the input pipe and writes to the write end of the output
  // pipe; lInheritHandles lets those descriptors reach it.
  proc.set("hStdOutput", outWrite);
  ASSERT_EQ(proc.send("Start"), core::Value(true));
  // The child's ends belong in the child now; the caller closes its copies.
  close(static_cast<int>(inRead.toInt()));
  close(static_cast<int>(outWrite.toInt()));

  const std::string text = "hello through the pipes\n";
  ASSERT_EQ(write(static_cast<int>(inWrite.toInt()), text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
  // Closing the caller's write end gives tr end of file, so it exits. readAll can finish only
  // because the caller's copy of the output write end was closed after the start.
  close(static_cast<int>(inWrite.toInt()));
  EXPECT_EQ(testing::readAll(static_cast<int>(outRead.toInt())), "HELLO THROUGH THE PIPES\n");
  close(static_cast<int>(outRead.toInt()));
  EXPECT_EQ(proc.send("Wait", -1), core::Value(true));
  EXPECT_EQ(proc.send("GetExitCode"), core::Value(0));
  proc.send("Release");
}

}  // namespace
}  // namespace procrun
