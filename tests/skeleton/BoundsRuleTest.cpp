// Which slots the bounds count: the game's rule leaves out invisible (alpha 0) slots, `All`
// counts every region and mesh on an active bone.
#include "SkelTestUtil.h"

using namespace skeltest;

namespace {

TEST(BoundsRule, HiddenSlotsCountOnlyWhenAllAreAsked) {
  const char* json = R"({"skeleton":{"spine":"4.1.17"},"bones":[{"name":"root"}],
"slots":[{"name":"body","bone":"root","attachment":"box"},
 {"name":"star","bone":"root","attachment":"box","color":"ffffff00"}],
"skins":[{"name":"default","attachments":{"body":{"box":{"width":10,"height":10}},
 "star":{"box":{"y":50,"width":10,"height":10}}}}]})";
  skel::LoadResult r = loadText(json);
  ASSERT_TRUE(r) << r.error;
  skel::Skeleton sk(r.data);
  sk.updateWorldTransform();
  skel::Bounds visible = skel::computeBounds(sk);
  skel::Bounds all = skel::computeBounds(sk, skel::BoundsRule::All);
  EXPECT_FLOAT_EQ(visible.height(), 10);
  EXPECT_FLOAT_EQ(all.height(), 60);
  EXPECT_FLOAT_EQ(all.minY, -5);
  // Nothing shown: empty under both rules.
  for (skel::Slot& s : sk.slots())
    s.setAttachment(nullptr);
  EXPECT_TRUE(skel::computeBounds(sk, skel::BoundsRule::All).empty);
  EXPECT_TRUE(skel::computeBounds(sk).empty);
}

} // namespace
