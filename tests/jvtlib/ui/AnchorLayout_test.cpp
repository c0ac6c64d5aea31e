/*
 * Moves one fixed rectangle through a set of client area changes and compares all four edges of
 * the result. Each row combines anchor flags with an old and a new client rectangle.
 */
#include <jvtlib/ui/AnchorLayout.h>

#include <gtest/gtest.h>

namespace
{
using namespace jvtlib;

TEST(AnchorLayout, ControlsMoveByTheirAnchors)
{
    const RECT control = {10, 20, 60, 40};
    const RECT wider = {0, 0, 140, 100};  // 40 wider than the old client area
    const RECT old = {0, 0, 100, 100};
    // An edge anchored to the right or bottom shifts by the growth, here 40: 60 becomes 100.
    // Without anchors the shift agrees with half widths rounded down: 101 to 102 gives 50 to 51
    // and moves by one, 100 to 101 stays at 50. Snapping puts an edge on the client border itself,
    // so right becomes 140 and top 0.
    const struct
    {
        const char* name;
        std::uint32_t flags;
        RECT oldClient;
        RECT newClient;
        RECT expected;
    } cases[] = {
        {"left and right stretch", AnchorLeft | AnchorRight, old, wider, {10, 20, 100, 40}},
        {"right moves", AnchorRight, old, wider, {50, 20, 100, 40}},
        {"left stays", AnchorLeft, old, wider, {10, 20, 60, 40}},
        {"centred: 101 to 102 moves one", AnchorNone, {0, 0, 101, 100}, {0, 0, 102, 100}, {11, 20, 61, 40}},
        {"centred: 100 to 101 does not move", AnchorNone, old, {0, 0, 101, 100}, {10, 20, 60, 40}},
        {"bottom and top stretch", AnchorTop | AnchorBottom, old, {0, 0, 100, 130}, {10, 20, 60, 70}},
        {"bottom moves", AnchorBottom | AnchorRight, old, {0, 0, 120, 130}, {30, 50, 80, 70}},
        {"snaps after the anchors", AnchorLeft | AnchorSnapRight | AnchorSnapTop, old, wider, {10, 0, 140, 40}},
        {"shrinking", AnchorLeft | AnchorRight | AnchorTop | AnchorBottom, old, {0, 0, 80, 90}, {10, 20, 40, 30}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RECT moved = MoveAnchoredRect(control, c.flags, c.oldClient, c.newClient);
        EXPECT_EQ(c.expected.left, moved.left);
        EXPECT_EQ(c.expected.top, moved.top);
        EXPECT_EQ(c.expected.right, moved.right);
        EXPECT_EQ(c.expected.bottom, moved.bottom);
    }
}

} // namespace
