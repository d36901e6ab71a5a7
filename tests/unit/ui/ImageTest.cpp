/*
 * Checks how a fill amount is limited, how a radial fill is cut into a fan of points, and what an
 * image sends to the painter. The first tests need no scene. The drawing tests build images
 * through the fixture and draw the canvas into a recording painter, whose calls are then compared
 * in pixels at half the canvas scale. An image goes out as a plain rectangle, as geometry or as
 * parts of a picture, depending on its fill and on whether it has a sprite.
 */
#include "UIFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/UIFactory.h"

#include <cmath>
#include <limits>

using engine::Image;
using engine::Vec2;

namespace {

TEST(ImageFill, AmountStaysWithinZeroAndOne) {
    struct Case {
        float set, expected;
    };
    // NaN is the case to watch: it compares false with both limits, so a clamp made of two plain
    // comparisons would let it through. It must end as 0.
    const Case cases[] = {{0.3f, 0.3f}, {1.0f, 1.0f}, {1.1f, 1.0f}, {25, 1},  {-0.2f, 0},
                          {0, 0},       {std::numeric_limits<float>::infinity(), 1},
                          {-std::numeric_limits<float>::infinity(), 0}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        Image image;
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.fillAmount(), c.expected) << "set " << c.set;
    }
    // Repeated steps of 0.1 (a skill charge) end at exactly one, never above.
    Image charge;
    charge.SetFillAmount(0);
    for (int i = 0; i < 14; ++i) charge.SetFillAmount(charge.fillAmount() + 0.1f);
    // Fourteen steps would add up to 1.4. Each set is clamped, so the sum stops at the limit
    // itself and exact equality holds despite the rounding of 0.1f.
    EXPECT_EQ(charge.fillAmount(), 1.0f);
}

TEST(ImageFill, RadialFanStaysOnTheSquareAndSweepsItsShare) {
    struct Case {
        float amount;
        int origin;
        bool clockwise;
        int points;       // centre included
        Vec2 start, end;  // on the square's edge
    };
    // Coordinates run from -1 to 1 with y upwards, so the bottom origin is (0, -1). A quarter
    // clockwise from there gives the centre, the start, the corner (-1, -1) and the end (-1, 0): 4
    // points. A full turn has the centre, the start, four corners and the end, 7 in all. An end
    // that falls on a corner is not listed twice, so an eighth from the right gives 3.
    const Case cases[] = {
        {0, Image::RadialBottom, true, 0, {}, {}},
        {0.25f, Image::RadialBottom, true, 4, {0, -1}, {-1, 0}},   // past the lower left corner
        {0.25f, Image::RadialBottom, false, 4, {0, -1}, {1, 0}},   // the other way round
        {0.5f, Image::RadialTop, true, 5, {0, 1}, {0, -1}},
        {1.0f, Image::RadialBottom, true, 7, {0, -1}, {0, -1}},    // all four corners
        {0.125f, Image::RadialRight, true, 3, {1, 0}, {1, -1}},    // ends on a corner
        {0.1f, Image::RadialLeft, false, 3, {-1, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "amount " << c.amount << " origin " << c.origin);
        // Seven is the largest count, reached by the full turn.
        Vec2 fan[7];
        const int n = engine::RadialFillFan(c.amount, c.origin, c.clockwise, fan);
        ASSERT_EQ(n, c.points);
        // An empty fill has no points, so there is nothing in the array to compare.
        if (n == 0) continue;
        EXPECT_EQ(fan[0], (Vec2{0, 0}));
        for (int i = 1; i < n; ++i) {
            // The larger of |x| and |y| is 1 exactly on the edge of the square, on sides and
            // corners alike.
            const float edge = std::fmax(std::fabs(fan[i].x), std::fabs(fan[i].y));
            EXPECT_NEAR(edge, 1, 1e-4) << "point " << i;
        }
        EXPECT_NEAR(fan[1].x, c.start.x, 1e-4);
        EXPECT_NEAR(fan[1].y, c.start.y, 1e-4);
        // (0, 0) marks an end that is not checked; it cannot be a real one, since ends lie on the
        // edge.
        if (c.end != Vec2{}) {
            EXPECT_NEAR(fan[n - 1].x, c.end.x, 1e-4);
            EXPECT_NEAR(fan[n - 1].y, c.end.y, 1e-4);
        }
    }
}

class ImageDrawTest : public test::UIFixture {};

TEST_F(ImageDrawTest, FillsDrawOnlyTheirShareOfTheRectangle) {
    Image* bar = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        bar = &engine::CreateImage(root, "Bar", nullptr, {400, 100});  // 200 × 50 pixels at the centre (480, 270)
    });
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        float minX, maxX, minY, maxY;  // pixels covered
    };
    // The whole bar covers x 380 to 580 and y 245 to 295. A quarter is 50 pixels wide, so from the
    // left it ends at 430 and from the right it starts at 530. Pixel y runs down, so the bottom
    // half is 270 to 295. Half a turn clockwise from the bottom covers the left half.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::Left, 0.25f, 380, 430, 245, 295},
        {Image::FillMethod::Horizontal, Image::Right, 0.25f, 530, 580, 245, 295},
        {Image::FillMethod::Vertical, Image::Bottom, 0.5f, 380, 580, 270, 295},
        {Image::FillMethod::Vertical, Image::Top, 0.5f, 380, 580, 245, 270},
        {Image::FillMethod::Radial360, Image::RadialBottom, 0.5f, 380, 480, 245, 295},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin);
        bar->SetFillMethod(c.method);
        bar->SetFillOrigin(c.origin);
        bar->SetFillAmount(c.amount);
        test::RecordingPainter painter;
        canvas->Draw(painter);
        ASSERT_EQ(painter.calls.size(), 1u);
        ASSERT_EQ(painter.calls[0].what, "geometry");
        // The bounds start inside out, so the first vertex replaces all four.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& v : painter.calls[0].vertices) {
            minX = std::fmin(minX, v.position.x);
            maxX = std::fmax(maxX, v.position.x);
            minY = std::fmin(minY, v.position.y);
            maxY = std::fmax(maxY, v.position.y);
            // A fill may show less of the texture but must not reach beyond it.
            EXPECT_GE(v.uv.x, 0);
            EXPECT_LE(v.uv.x, 1);
            EXPECT_GE(v.uv.y, 0);
            EXPECT_LE(v.uv.y, 1);
        }
        EXPECT_NEAR(minX, c.minX, 1e-2);
        EXPECT_NEAR(maxX, c.maxX, 1e-2);
        EXPECT_NEAR(minY, c.minY, 1e-2);
        EXPECT_NEAR(maxY, c.maxY, 1e-2);
    }
    // Empty draws nothing; full draws the plain rectangle.
    bar->SetFillAmount(0);
    test::RecordingPainter none;
    canvas->Draw(none);
    EXPECT_TRUE(none.calls.empty());
    // The last case left the radial method set, so this also shows that a full radial fill goes
    // out as one rectangle and not as a fan.
    bar->SetFillAmount(1);
    test::RecordingPainter full;
    canvas->Draw(full);
    ASSERT_EQ(full.calls.size(), 1u);
    EXPECT_EQ(full.calls[0].what, "rect");
    EXPECT_NEAR(full.calls[0].dst.x, 380, 1e-2);
    EXPECT_NEAR(full.calls[0].dst.w, 200, 1e-2);
}

TEST_F(ImageDrawTest, LaterSiblingsDrawAboveAndInactiveObjectsDrawNothing) {
    Image* back = nullptr;
    Image* front = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        back = &engine::CreateImage(root, "Back", nullptr, {100, 100});
        front = &engine::CreateImage(root, "Front", nullptr, {50, 50});
    });
    test::RecordingPainter painter;
    canvas->Draw(painter);
    ASSERT_EQ(painter.calls.size(), 2u);
    // Calls come in drawing order, so the sizes 50 and 25 tell which image was drawn first.
    EXPECT_NEAR(painter.calls[0].dst.w, 50, 1e-3);  // back: 100 units, half-size output
    EXPECT_NEAR(painter.calls[1].dst.w, 25, 1e-3);

    back->transform().SetAsLastSibling();
    painter.calls.clear();
    canvas->Draw(painter);
    ASSERT_EQ(painter.calls.size(), 2u);
    // The larger image now comes second and so lies on top.
    EXPECT_NEAR(painter.calls[1].dst.w, 50, 1e-3);

    front->sceneObject().SetActive(false);
    painter.calls.clear();
    canvas->Draw(painter);
    EXPECT_EQ(painter.calls.size(), 1u);
}

}  // namespace

// A picture's fill is clipped out of the picture, not drawn as triangles: a bar's share is one
// unscaled part; a radial fill copies each whole quarter as a quadrant and fans only the rest.
TEST_F(ImageDrawTest, APictureFillCopiesPartsOfThePictureAndFansOnlyWhatIsLeftOfARadialOne) {
    Image* bar = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        bar = &engine::CreateImage(root, "Bar", nullptr, {400, 100});  // 200 × 50 pixels at the centre (480, 270)
    });
    auto picture = std::make_shared<engine::Sprite>();
    picture->file = "picture.svg";
    // The same size as the bar, so the picture is neither stretched nor shrunk to fit it.
    picture->naturalSize = {400, 100};
    bar->SetSprite(picture);

    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->SetFillOrigin(Image::Right);
    bar->SetFillAmount(0.25f);
    test::RecordingPainter horizontal;
    canvas->Draw(horizontal);
    ASSERT_EQ(horizontal.calls.size(), 1u);
    EXPECT_EQ(horizontal.calls[0].what, "part");
    // The right quarter of 200 pixels is 50 wide and starts at 580 - 50 = 530; the height stays
    // whole.
    EXPECT_NEAR(horizontal.calls[0].dst.x, 530, 1e-2);
    EXPECT_NEAR(horizontal.calls[0].dst.w, 50, 1e-2);
    EXPECT_NEAR(horizontal.calls[0].dst.h, 50, 1e-2);

    bar->SetFillMethod(Image::FillMethod::Radial360);
    bar->SetFillOrigin(Image::RadialTop);
    bar->SetFillClockwise(true);
    // 0.6 of a turn is two whole quarters and 0.1 left over, hence two parts and one fan: three
    // calls.
    bar->SetFillAmount(0.6f);
    test::RecordingPainter radial;
    canvas->Draw(radial);
    ASSERT_EQ(radial.calls.size(), 3u);
    // Clockwise from the top: the upper right quadrant, then the lower right one, then a fan.
    EXPECT_EQ(radial.calls[0].what, "part");
    // The centre is (480, 270), so the upper right quadrant starts at (480, 245) and the lower
    // right one at (480, 270).
    EXPECT_NEAR(radial.calls[0].dst.x, 480, 1e-2);
    EXPECT_NEAR(radial.calls[0].dst.y, 245, 1e-2);
    EXPECT_EQ(radial.calls[1].what, "part");
    EXPECT_NEAR(radial.calls[1].dst.x, 480, 1e-2);
    EXPECT_NEAR(radial.calls[1].dst.y, 270, 1e-2);
    EXPECT_EQ(radial.calls[2].what, "geometry");
    // The remaining 36 degrees start at the bottom and turn left. The centre and the first edge
    // point lie on the quadrant's border, so the limits allow a hundredth of a pixel.
    for (const auto& v : radial.calls[2].vertices) {
        EXPECT_LE(v.position.x, 480 + 1e-2) << "the rest lies in the lower left quadrant";
        EXPECT_GE(v.position.y, 270 - 1e-2);
    }
}
