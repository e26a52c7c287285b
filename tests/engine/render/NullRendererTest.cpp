/*
 * Checks the pictures the engine draws by reading single pixels back, with no reference images.
 * The fixture builds a fresh small scene for each test from a camera, a red box, a green ground
 * and a sun. Some tests aim a camera at a RenderTexture, call Render and copy the result out with
 * ReadPixels; others go through CaptureFrame or SaveScreenshot, which work on the whole screen and
 * include what the UI sprite batch holds. Row 0 is the bottom of a picture, and the sky, ground
 * and UI checks depend on that.
 */
#include "RenderTestSupport.h"

#include <filesystem>
#include <unistd.h>

namespace fc::test {
namespace {

// A red box 5 m ahead of a camera over a dark ground, sun from above-behind.
class NullRendererTest : public RenderTest {
protected:
    NullRendererTest() {
        // CaptureFrame and SaveScreenshot take their picture size from here, so the 96 and 64
        // expected further down must change along with it.
        Screen::SetSize(96, 64);
        camera = MakeCamera("Cam", {0, 1, -5});
        box = MakeBox("Crate", {0, 1, 0}, Color::red);
        GameObject* ground = CreatePrimitive(scene(), PrimitiveType::Plane, "Ground");
        ground->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(Color(0.2f, 0.5f, 0.2f, 1));
        MakeSun({60, 20, 0}, LightShadows::None);
    }

    // Takes fractions of the picture measured from the bottom-left and truncates them to a texel.
    // Keep both below 1: 0.97 of 64 rows gives row 62, but 1.0 would give row 64, one past the
    // last.
    Color Pixel(const Texture2D& t, float fx, float fy) {
        return t.GetPixel(int(fx * t.width()), int(fy * t.height()));
    }

    Camera* camera = nullptr;
    GameObject* box = nullptr;
};

TEST_F(NullRendererTest, RenderIntoATextureDrawsSkySilhouettesAndGround) {
    RenderTexture rt(96, 64, 16);
    camera->targetTexture = &rt;
    camera->Render();
    Texture2D photo;
    ASSERT_TRUE(rt.ReadPixels(photo));
    EXPECT_EQ(photo.format(), TextureFormat::RGB8);
    EXPECT_EQ(photo.width(), 96);

    const Color centre = Pixel(photo, 0.5f, 0.5f);
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_LT(centre.g, 0.1f);  // the red box, lit
    const Color top = Pixel(photo, 0.5f, 0.97f);
    // The sky colour comes from the same settings the renderer draws with, so changing the default
    // gradient does not break this check.
    const Color sky = RenderSettings::SkyGradient(RenderSettings::skyTopColor, RenderSettings::skyHorizonColor,
                                                  RenderSettings::skyBottomColor, 0.45f);
    EXPECT_NEAR(top.b, sky.b, 0.08f);
    EXPECT_GT(top.b, top.r);  // sky is bluish
    const Color bottom = Pixel(photo, 0.1f, 0.03f);
    EXPECT_GT(bottom.g, bottom.r);  // the green ground
}

TEST_F(NullRendererTest, ThePictureIsDeterministic) {
    RenderTexture rt(96, 64);
    camera->targetTexture = &rt;
    camera->Render();
    Texture2D first, second;
    ASSERT_TRUE(rt.ReadPixels(first));
    camera->Render();
    ASSERT_TRUE(rt.ReadPixels(second));
    // This form of std::equal walks the length of the first range alone, so the second must be at
    // least as long. Both pictures come from the same target, which guarantees it.
    EXPECT_TRUE(std::equal(first.rawData().begin(), first.rawData().end(), second.rawData().begin()));
    // Moving the box proves that the equality above is not just two blank or stale pictures.
    box->transform()->SetPosition({2, 1, 0});
    camera->Render();
    ASSERT_TRUE(rt.ReadPixels(second));
    EXPECT_FALSE(std::equal(first.rawData().begin(), first.rawData().end(), second.rawData().begin()));
}

TEST_F(NullRendererTest, SolidClearAndViewportRectLimitTheDrawing) {
    RenderTexture rt(40, 20);
    camera->targetTexture = &rt;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::blue;
    // With nothing in the culling mask the camera draws no objects, so its clear colour is all
    // that reaches the target.
    camera->cullingMask = LayerMask::Nothing();
    camera->Render();
    // A second camera paints only the left half in yellow.
    Camera* left = MakeCamera("Left", {0, 1, -5});
    left->targetTexture = &rt;
    left->clearFlags = CameraClearFlags::SolidColor;
    left->backgroundColor = Color::yellow;
    left->cullingMask = LayerMask::Nothing();
    // Half of 40 columns is 20, so yellow must fill columns 0 to 19 and leave 20 to 39 blue. The
    // checks at 19 and 21 sit close to that edge, and row 19 is the top one.
    left->rect = Rect(0, 0, 0.5f, 1);
    left->Render();
    Texture2D out;
    ASSERT_TRUE(rt.ReadPixels(out, TextureFormat::RGBA8));
    EXPECT_EQ(out.GetPixel(2, 2), Color::yellow);
    EXPECT_EQ(out.GetPixel(19, 19), Color::yellow);
    EXPECT_EQ(out.GetPixel(21, 19), Color::blue);
    EXPECT_EQ(out.GetPixel(39, 0), Color::blue);
}

TEST_F(NullRendererTest, NearPlaneClippingKeepsGeometryThatReachesBehindTheCamera) {
    // Standing on a huge ground: its corners lie behind the camera.
    Object::Destroy(box);
    // The frame after Destroy lets the box leave the scene before the picture is taken.
    engine.Frame(0.02f);
    GameObject* ground = GameObject::Find("Ground");
    ground->transform()->SetLocalScale({100, 1, 100});
    camera->transform()->SetEulerAngles({30, 0, 0});
    RenderTexture rt(48, 32);
    camera->targetTexture = &rt;
    camera->Render();
    Texture2D out;
    ASSERT_TRUE(rt.ReadPixels(out));
    // Near the bottom centre the view meets the ground close to the camera. If triangles with a
    // corner behind the camera were dropped whole instead of cut, sky would show here.
    const Color c = out.GetPixel(24, 2);
    EXPECT_GT(c.g, c.b);  // ground, not sky, at the bottom
}

TEST_F(NullRendererTest, CaptureFrameShowsTheScreenCamerasAndTheUi) {
    RenderTexture photoTarget(8, 8);
    Camera* photoCamera = MakeCamera("PhotoCam", {0, 1, -5});
    photoCamera->targetTexture = &photoTarget;  // not on the screen: left out
    photoCamera->clearFlags = CameraClearFlags::SolidColor;
    photoCamera->backgroundColor = Color::magenta;
    SpriteBatch& ui = system->spriteBatch();
    ui.Begin();
    // With no texture the quad is filled with its plain colour. It covers columns 0 to 19 and rows
    // 0 to 9, so the centre pixel read below still shows the scene.
    ui.DrawQuad(nullptr, Rect(0, 0, 20, 10), Color::white);
    ui.End();
    Texture2D shot;
    ASSERT_TRUE(system->CaptureFrame(shot));
    EXPECT_EQ(shot.width(), 96);
    EXPECT_EQ(shot.height(), 64);
    EXPECT_EQ(shot.GetPixel(5, 5), Color::white);  // UI quad at the bottom-left
    const Color centre = shot.GetPixel(48, 32);
    EXPECT_GT(centre.r, 0.3f);
    EXPECT_LT(centre.g, 0.1f);
}

TEST_F(NullRendererTest, SpritesSampleTheirTextureAndBlend) {
    // A one-channel texture acts as coverage for the quad's colour. Across 40 pixels, column 5
    // falls at about 0.14 of the width, in the opaque texel, and column 35 at about 0.89, in the
    // clear one.
    Texture2D atlas(2, 1, TextureFormat::R8);
    atlas.rawData()[0] = 255;  // left texel opaque, right one clear
    atlas.Apply();
    SpriteBatch& ui = system->spriteBatch();
    ui.Begin();
    ui.DrawQuad(&atlas, Rect(0, 0, 40, 20), Color::green);
    // The clip keeps columns 0 to 9 and rows 30 to 39 of the quad that follows. White at half
    // alpha over black gives 0.5, and the tolerance allows for rounding to 8 bits.
    ui.PushClipRect(Rect(0, 30, 10, 10));
    ui.DrawQuad(nullptr, Rect(0, 20, 96, 44), Color(1, 1, 1, 0.5f));
    ui.End();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black;
    camera->cullingMask = LayerMask::Nothing();
    Texture2D shot;
    ASSERT_TRUE(system->CaptureFrame(shot));
    EXPECT_EQ(shot.GetPixel(5, 5), Color::green);
    EXPECT_EQ(shot.GetPixel(35, 5), Color::black);
    EXPECT_NEAR(shot.GetPixel(5, 35).r, 0.5f, 0.01f);  // half-white inside the clip
    EXPECT_EQ(shot.GetPixel(50, 35), Color::black);     // clipped away
}

TEST_F(NullRendererTest, ScreenshotIsAReadablePng) {
    // The process id keeps test processes running side by side out of each other's folder. The
    // file gets a folder of its own so that the cleanup can remove the whole parent path without
    // touching the rest of the temp directory.
    const auto file = std::filesystem::temp_directory_path() / ("fc-render-shot-" + std::to_string(::getpid())) /
                      "shot.png";
    ASSERT_TRUE(system->SaveScreenshot(file));
    Texture2D back;
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.width(), 96);
    EXPECT_EQ(back.format(), TextureFormat::RGB8);
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace
}  // namespace fc::test
