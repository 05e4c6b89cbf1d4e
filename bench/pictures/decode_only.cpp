// The floor for pbrush's start-up: a program that only decodes the picture with
// SDL2_image and says so on file descriptor 3.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    SDL_Surface* picture = IMG_Load(argv[1]);
    if (!picture) return 1;
    const char line[] = "{\"ev\":\"picture\"}\n";
    (void)!::write(3, line, sizeof line - 1);
    SDL_FreeSurface(picture);
    return 0;
}
