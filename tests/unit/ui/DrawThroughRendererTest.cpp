// The canvas drawn for real: offscreen, through the renderer, after the world.
#include "UIFixture.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"

#include <cstdlib>
#include <filesystem>

namespace {

class DrawThroughRendererTest : public test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        engine::Canvas::SetViewSource(nullptr);
        // The pixel checks rely on this size: 960 × 540 shows the 1920 × 1080 canvas at half
        // scale. If opening fails, the ASSERT ends SetUp, the test body is skipped and TearDown
        // still runs.
        ASSERT_TRUE(engine::Renderer::Get().OpenOffscreen(960, 540));
        engine::RenderSystem::Install();
    }
    void TearDown() override {
        // The fixture is torn down while the renderer is still open; the overlay goes next and the
        // renderer last.
        UIFixture::TearDown();
        engine::RenderSystem::RemoveOverlay("ui");
        engine::Renderer::Get().Shutdown();
    }
};

TEST_F(DrawThroughRendererTest, PanelsFillsAndLabelsLandWhereTheirRectanglesAre) {
    engine::Image* gauge = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        engine::CreatePanel(root, "hudPanel", {200, 30, 30, 255});
        // 400 units become 200 pixels around (480, 270), so the two probes 60 pixels either side
        // of the centre both fall inside the gauge.
        gauge = &engine::CreateImage(root, "castButton", nullptr, {400, 400}, {30, 200, 30, 255});
        gauge->SetFillMethod(engine::Image::FillMethod::Radial360);
        gauge->SetFillAmount(0.5f);
        engine::Button& play = engine::CreateButton(root, "startClick", "Play \xE9\x87\x91 Ünïcode", {700, 160});
        engine::PlaceAt(engine::RectOf(play), {0.5f, 0}, {0, 150}, {700, 160});
    });
    engine::RenderSystem::DrawFrameNow();
    engine::Renderer& r = engine::Renderer::Get();
    const engine::Color panel = r.ReadPixel(20, 20);
    EXPECT_EQ(panel.r, 200);
    EXPECT_EQ(panel.g, 30);
    // The radial fill from the bottom, clockwise, half way: the left half of the gauge.
    EXPECT_EQ(r.ReadPixel(480 - 60, 270).g, 200);
    // The unfilled half lets the panel behind show through, with its green of 30.
    EXPECT_EQ(r.ReadPixel(480 + 60, 270).g, 30);
    // The button's plate, light, with dark ink somewhere along its label's row.
    const int rowY = 540 - 75;
    // The plate is 350 × 80 pixels around (480, 465). This probe lies 5 pixels inside its left
    // edge and 10 below its top, clear of the label's row.
    EXPECT_GT(r.ReadPixel(480 - 170, rowY - 30).r, 200);
    int ink = 0;
    for (int x = 480 - 170; x < 480 + 170; ++x) ink += r.ReadPixel(x, rowY).r < 120 ? 1 : 0;
    EXPECT_GT(ink, 10);

    // Saves a picture for looking at only when the variable is set; the checks do not depend on
    // it.
    if (const char* dir = std::getenv("FLOCKUP_UI_SHOT")) r.SavePng(std::filesystem::path(dir) / "ui.png");
}

}  // namespace
