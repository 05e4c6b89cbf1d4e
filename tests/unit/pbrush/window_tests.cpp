// The picture's window under SDL's dummy video driver: what is drawn, its
// title, and which events close it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "media/pcx_picture.h"
#include "pcx_writer.h"
#include "standins/pbrush/picture_window.h"

namespace {

// The video subsystem is started once for the suite and shared by its tests; the picture-drawing
// test needs it to open a window.
class PictureWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Has to come before the subsystem starts, because SDL chooses its video driver then. The
        // last argument replaces a value already in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    static pbrush::Picture Decode(const PcxLayout& layout) {
        std::string file = EncodePcx(layout);
        // The decoder gets a view into the string, which therefore has to stay alive for the whole
        // call.
        pbrush::LoadResult r =
            pbrush::DecodePcx({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
        EXPECT_TRUE(r.picture) << r.error;
        return std::move(*r.picture);
    }
};

// SDL copies the event into its queue, so the local variable may go out of scope. The window's ID
// is filled in because IsCloseRequest ignores keys meant for another window.
void PushKey(SDL_Window* window, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// ShowPicture hands its renderer to the callback, which reads the pixels back and then queues
// Escape; that key is what ends the window and lets ShowPicture return. The results are kept in
// variables outside the callback and checked afterwards.
TEST_F(PictureWindow, DrawsTheWholePictureInSharpSquareBlocks) {
    const PcxLayout layout{3, 2, 24};
    pbrush::Picture picture = Decode(layout);
    std::string title;
    int outW = 0, outH = 0, wrong = 0, checked = 0;
    std::string error;
    bool ok = pbrush::ShowPicture(
        picture, "TEST.PCX",
        [&](SDL_Renderer* r) {
            SDL_Window* window = SDL_RenderGetWindow(r);
            title = SDL_GetWindowTitle(window);
            SDL_GetRendererOutputSize(r, &outW, &outH);
            // One 32-bit value for each output pixel, which is why the row pitch passed below is
            // outW * 4 bytes.
            std::vector<Uint32> pixels(static_cast<std::size_t>(outW) * outH);
            ASSERT_EQ(
                SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), outW * 4),
                0)
                << SDL_GetError();
            // The first window is a whole zoom of the picture: each picture
            // pixel is a block of one colour, no blending at the edges.
            const int zoom = outW / 3;
            for (int y = 0; y < outH; ++y)
                for (int x = 0; x < outW; ++x) {
                    // Integer division maps a whole block to one picture pixel: at a zoom of 10, x
                    // from 10 to 19 is picture column 1.
                    Rgb want = PatternColour(layout, x / zoom, y / zoom);
                    Uint32 v = pixels[static_cast<std::size_t>(y) * outW + x];
                    Rgb got{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                            static_cast<std::uint8_t>(v)};
                    // The count adds up across calls, so the later comparison with outW * outH
                    // also shows that the callback checked the output exactly once.
                    ++checked;
                    if (got != want) ++wrong;
                }
            PushKey(window, SDLK_ESCAPE);
        },
        error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(title, "TEST.PCX");
    EXPECT_GT(outW, 3);
    // Multiplied crosswise, since dividing would round: a 3 by 2 picture shown at 30 by 20 gives
    // 60 on both sides.
    EXPECT_EQ(outW * 2, outH * 3) << "the first window has the picture's aspect";
    EXPECT_EQ(checked, outW * outH);
    EXPECT_EQ(wrong, 0);
}

// The events are made by hand and passed straight to IsCloseRequest, so neither a window nor the
// video subsystem is needed and the ID is arbitrary.
TEST(PictureWindowEvents, EscapeQAndCloseEndTheWindow) {
    const Uint32 id = 7;
    auto key = [&](SDL_Keycode k, Uint32 window) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window;
        e.key.keysym.sym = k;
        return e;
    };
    auto windowEvent = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
        return e;
    };
    // A quit event carries no window ID, so it has to close the window without a match.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        const char* name;
        SDL_Event event;
        bool closes;
    } cases[] = {
        {"Escape", key(SDLK_ESCAPE, id), true},
        {"Q", key(SDLK_q, id), true},
        {"close button", windowEvent(SDL_WINDOWEVENT_CLOSE), true},
        {"end of session", quit, true},
        {"another key", key(SDLK_SPACE, id), false},
        {"Enter", key(SDLK_RETURN, id), false},
        {"Escape in another window", key(SDLK_ESCAPE, id + 1), false},
        {"resize", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pbrush::IsCloseRequest(c.event, id), c.closes);
    }
}

// The manual page names every key that closes the window, and no other, in
// its KEYS section (".B <key name>" lines).
TEST_F(PictureWindow, TheManualPageListsTheKeysThatClose) {
    std::ifstream in(PBRUSH_MAN_PAGE);
    ASSERT_TRUE(in) << PBRUSH_MAN_PAGE;
    std::set<std::string> listed;
    bool keys = false;
    for (std::string line; std::getline(in, line);) {
        // Each section heading switches the flag, so collecting stops at the heading after KEYS.
        if (line.rfind(".SH", 0) == 0) keys = line == ".SH KEYS";
        if (keys && line.rfind(".B ", 0) == 0) listed.insert(line.substr(3));
    }
    std::set<std::string> closing;
    const Uint32 id = 7;
    // Tries the low key codes both as they are and with the scancode bit, which SDL sets for keys
    // that have no character, such as the function keys.
    for (SDL_Keycode k = 0; k < 0x200; ++k) {
        for (SDL_Keycode key : {k, static_cast<SDL_Keycode>(k | SDLK_SCANCODE_MASK)}) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.windowID = id;
            e.key.keysym.sym = key;
            // The page has to spell the keys as SDL names them, because the two sets are compared
            // as text.
            if (pbrush::IsCloseRequest(e, id)) closing.insert(SDL_GetKeyName(key));
        }
    }
    // Without this, an empty KEYS section and a function that closes on nothing would agree.
    EXPECT_FALSE(closing.empty());
    EXPECT_EQ(listed, closing);
}

}  // namespace
