/*
 * Checks that GETAPPLICATION gives the same object on every thread, and that its mainForm member
 * can be set and cleared under any case of its name.
 */
#include <thread>

#include <gtest/gtest.h>

#include <rigprobe/core/app.h>
#include <rigprobe/core/core.h>

using namespace core;

TEST(Application, OneObjectWhoseMainFormIsSettable) {
  Value app = GETAPPLICATION();
  ASSERT_TRUE(app.isObject());
  Value fromThread;
  // The join must come before the comparison, since fromThread is written by the other thread.
  std::thread([&] { fromThread = GETAPPLICATION(); }).join();
  EXPECT_TRUE(fromThread.object().same(app.object()));

  Value form = newObject(DATAOBJECT());
  GETAPPLICATION().set("mainForm", form);
  EXPECT_TRUE(app.get("mainform").object().same(form.object()));  // names ignore case
  app.set("MAINFORM", Value());
  EXPECT_TRUE(GETAPPLICATION().get("mainForm").isNil());
}
