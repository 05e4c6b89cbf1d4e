// The floor for pbrush: a program that does only what showing a PCX picture
// takes, with SDL2 and SDL2_image: it decodes the picture, opens a window of
// the size pbrush opens (the picture at its largest whole zoom within three
// quarters of the screen), draws the picture into it with SDL's renderer, and
// then writes a "picture" line on descriptor 3, as pbrush's transcript does.
//
//   bench_picture_floor FILE
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include "standins/pbrush/layout.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    SDL_Surface* picture = IMG_Load(argv[1]);
    if (!picture || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Rect screen{};
    SDL_GetDisplayUsableBounds(0, &screen);
    pbrush::Rect size =
        pbrush::FirstWindowSize(picture->w, picture->h, screen.w * 3 / 4, screen.h * 3 / 4);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          size.w, size.h, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
    if (!texture) return 1;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    pbrush::Rect fit = pbrush::FitPicture(picture->w, picture->h, w, h);
    SDL_Rect dest{fit.x, fit.y, fit.w, fit.h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
    const char line[] = "{\"ev\":\"picture\"}\n";
    (void)!::write(3, line, sizeof line - 1);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_FreeSurface(picture);
    SDL_Quit();
    return 0;
}
