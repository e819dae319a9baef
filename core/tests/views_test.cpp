/*
 * Checks ArrayView and ObjectView: a change made through a view shows in the viewed Value, and
 * array() or object() gives a handle that keeps the contents alive after that Value is dropped. A
 * view of a value of another kind raises.
 */
#include <gtest/gtest.h>

#include <rigprobe/core/core.h>
#include "core_internal/views.h"

using namespace core;

// A view sees the value in place and, on request, gives a handle that outlives the viewed value.
TEST(Views, SeeInPlaceAndGiveOwningHandles) {
  Value list(Array{1, 2});
  const ArrayView items(list);
  items.items().push_back(Value(3));
  EXPECT_EQ(list.array().size(), 3);
  Array kept = items.array();
  list = Value();
  EXPECT_EQ(kept.size(), 3);
  // Views compare equal when they see the same array, whether built from the Array or from a Value
  // wrapping it.
  EXPECT_EQ(ArrayView(kept), ArrayView(Value(kept)));

  Value o = DATAOBJECT().send("new");
  o.set("name", "x");
  const ObjectView view(o);
  EXPECT_EQ(&view.classRep(), &o.object().classRep());
  EXPECT_FALSE(view.isClassObject());
  EXPECT_EQ(view.get("name").str(), "x");
  Object owner = view.object();
  o = Value();
  EXPECT_EQ(owner.get("name").str(), "x");
}

TEST(Views, OfTheWrongKindRaise) {
  for (const Value& v : {Value(), Value(1), Value("text"), Value(Array{})}) {
    EXPECT_THROW(ObjectView{v}, ErrorException) << VAR2CHAR(v).str();
  }
  for (const Value& v : {Value(), Value(1), DATAOBJECT().send("new")}) {
    EXPECT_THROW(ArrayView{v}, ErrorException) << VAR2CHAR(v).str();
  }
}
