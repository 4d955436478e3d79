#include "script/item_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>


namespace lanternix {
namespace {

// A place in a text is only valid while its document keeps that text: every
// copy and every move of one owns its bytes, so none outlives it.
TEST(TItemText, CopiesAndMovesOfAPlaceOwnTheirBytes) {
  auto kept = std::make_unique<std::string>("kept text");
  TItemText place;
  place.Refer(*kept);
  EXPECT_TRUE(place.IsPlace());
  TItemText copy = place;
  TItemText assigned;
  assigned = place;
  TItemText moved = std::move(place);
  kept.reset();
  for (const TItemText* text : {&copy, &assigned, &moved}) {
    EXPECT_FALSE(text->IsPlace());
    EXPECT_EQ(*text, "kept text");
  }
}

// A constant outlives every item: copies, moves and assignments refer to
// it, and a copy of the template item allocates nothing for its text.
TEST(TItemText, CopiesOfAConstantReferToIt) {
  static constexpr std::string_view kConstant = "a constant text";
  const TItemText constant = TItemText::Constant(kConstant);
  TItemText copy = constant;
  TItemText assigned = "owned before";
  assigned = constant;
  assigned = assigned;
  TItemText moved = TItemText(copy);
  for (const TItemText* text : std::initializer_list<const TItemText*>{&constant, &copy, &assigned, &moved}) {
    EXPECT_EQ(text->data(), kConstant.data());
    EXPECT_EQ(*text, kConstant);
    EXPECT_FALSE(text->IsPlace());
  }
  moved = "owned again";
  EXPECT_NE(moved.data(), kConstant.data());
  EXPECT_EQ(copy, kConstant);
}

TEST(TItemText, AssignsFromAPartOfItself) {
  TItemText text = "a longer text than a short string holds";
  text = text.view().substr(2, 6);
  EXPECT_EQ(text, "longer");
  TItemText owned = "moved bytes";
  const char* bytes = owned.data();
  TItemText moved = std::move(owned);
  EXPECT_EQ(moved.data(), bytes);  // an owned text moves without a copy
  EXPECT_TRUE(owned.empty());
}

}  // namespace
}  // namespace lanternix
