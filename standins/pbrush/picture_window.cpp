/*
 * Opens a window for a decoded picture, uploads the picture once as a texture and redraws that
 * texture until a close request arrives. ShowPicture does the work in a fixed order: window, icon,
 * renderer, texture, first drawing, callback, event loop. Each drawing fits the picture anew to
 * the current output size, so resizing needs no stored layout. The icon bytes are shared state of
 * the file and must be set before ShowPicture to have an effect.
 */
#include "picture_window.h"

#include <SDL_image.h>

#include <algorithm>
#include <memory>

#include "layout.h"

namespace pbrush {
namespace {

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// A surface that the renderer can take as one texture: pictures larger than
// its largest texture are scaled down first (nearest pixel).
SurfacePtr FittingSurface(SDL_Surface* source, int maxW, int maxH) {
    // The limits act as the area to fit, so the aspect survives: 5000x1000 under limits of 4096
    // becomes 4096x819.
    Rect size = FitPicture(source->w, source->h, maxW, maxH);
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGB888, 0));
    if (!rgb) return nullptr;
    // Made in the same pixel format as the converted source, so the scaled blit only has to
    // resize.
    SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGB888));
    if (!small || SDL_BlitScaled(rgb.get(), nullptr, small.get(), nullptr) != 0) return nullptr;
    return small;
}

Rect UsableScreen(SDL_Window* window) {
    // Without a window the first display is asked; a failed index lookup is negative and is raised
    // to 0 below.
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &bounds) != 0) return {};
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

void Draw(SDL_Renderer* renderer, SDL_Texture* texture, int pictureW, int pictureH) {
    int outW = 0, outH = 0;
    // The output size is in pixels, which on a high-DPI screen can be more than the window's own
    // units.
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // Takes the picture's original size, not the texture's, so a texture that was scaled down
    // still fills the same rectangle. What it leaves uncovered stays black from the clear.
    Rect r = FitPicture(pictureW, pictureH, outW, outH);
    SDL_Rect dest{r.x, r.y, r.w, r.h};
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

}  // namespace

bool IsCloseRequest(const SDL_Event& e, Uint32 windowId) {
    if (e.type == SDL_QUIT) return true;
    // Window and key events count only when they carry this window's id; the quit event above
    // belongs to no window.
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == windowId &&
        e.window.event == SDL_WINDOWEVENT_CLOSE)
        return true;
    if (e.type == SDL_KEYDOWN && e.key.windowID == windowId) {
        // The keycode follows the keyboard layout, and modifiers are not looked at, so Ctrl+Q
        // closes the window too.
        SDL_Keycode k = e.key.keysym.sym;
        return k == SDLK_ESCAPE || k == SDLK_q;
    }
    return false;
}

namespace {
// Borrowed, not owned: the bytes must stay valid for as long as ShowPicture may be called.
const unsigned char* iconData = nullptr;
std::size_t iconSize = 0;
}  // namespace

void UseWindowIcon(const unsigned char* data, std::size_t size) {
    iconData = data;
    iconSize = size;
}

bool ShowPicture(const Picture& picture, const std::string& titleUtf8,
                 const std::function<void(SDL_Renderer*)>& firstFrame, std::string& error) {
    const int pw = picture.surface->w, ph = picture.surface->h;
    // Three quarters of the screen at most for the first size, so that a small
    // picture opens zoomed but never covers the desktop.
    Rect screen = UsableScreen(nullptr);
    // On a usable area of 1920x1080 the limit is 1440x810, so a 320x200 picture opens at zoom 4 as
    // 1280x800. If the area is unknown its sizes are 0 and the picture's own size is used.
    Rect first = FirstWindowSize(pw, ph, screen.w * 3 / 4, screen.h * 3 / 4);

    // Declared before the renderer and the texture, so that every return destroys the texture
    // first, then the renderer, then the window.
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.w,
                         first.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        error = std::string("no window can be opened (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window.get(), 16, 16);
    if (iconData && iconSize > 0) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(iconData, static_cast<int>(iconSize))) {
            SurfacePtr icon(IMG_LoadICO_RW(rw));
            // The loader leaves the stream open, so it is closed here; the icon bytes themselves
            // are not freed. SDL keeps its own copy of the icon surface, which may go at the end
            // of this block.
            SDL_RWclose(rw);
            if (icon) SDL_SetWindowIcon(window.get(), icon.get());
        }
    }
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
        SDL_CreateRenderer(window.get(), -1, 0));
    if (!renderer) {
        error = std::string("the picture cannot be drawn (") + SDL_GetError() + ")";
        return false;
    }

    // Sharp pixels: the picture is scaled by repeating them.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    SurfacePtr scaled;
    SDL_Surface* source = picture.surface.get();
    // A limit of 0 means that the renderer reports none, and that side is then not checked.
    if ((info.max_texture_width > 0 && pw > info.max_texture_width) ||
        (info.max_texture_height > 0 && ph > info.max_texture_height)) {
        scaled = FittingSurface(source, info.max_texture_width, info.max_texture_height);
        source = scaled.get();
    }
    // SDL reads the scale quality hint when a texture is created, so the hint has to be set before
    // this. A failed reduction leaves source null and ends in the same error return as a failed
    // texture.
    std::unique_ptr<SDL_Texture, TextureDeleter> texture(
        source ? SDL_CreateTextureFromSurface(renderer.get(), source) : nullptr);
    if (!texture) {
        error = std::string("the picture cannot be drawn (") + SDL_GetError() + ")";
        return false;
    }

    Draw(renderer.get(), texture.get(), pw, ph);
    // Called after the first present, so a caller that records the picture as shown does so only
    // once drawing was reached; an empty function is skipped.
    if (firstFrame) firstFrame(renderer.get());

    const Uint32 id = SDL_GetWindowID(window.get());
    SDL_Event e;
    // Sleeps until an event comes; nothing is animated, so the picture is drawn again only when
    // its window was uncovered, resized or restored.
    while (SDL_WaitEvent(&e)) {
        if (IsCloseRequest(e, id)) break;
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
             e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             e.window.event == SDL_WINDOWEVENT_RESTORED))
            Draw(renderer.get(), texture.get(), pw, ph);
        // This event is handled without a window id check; the existing texture is simply drawn
        // again.
        if (e.type == SDL_RENDER_TARGETS_RESET) Draw(renderer.get(), texture.get(), pw, ph);
    }
    return true;
}

}  // namespace pbrush
