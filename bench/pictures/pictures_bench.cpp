// pbrush from its start to the picture drawn in its window (SDL's dummy video
// driver), beside the floor: a program that decodes the same picture with
// SDL2_image and draws it into a window of the same size with SDL's renderer.
// Both are whole processes, started the same way and timed, turn about, until
// they report the picture on descriptor 3. Pictures of 320x200 to 4000x4000
// pixels, 256 colours; then how the time grows with the pixels.
//
// Run: build/bin/bench_pictures [--rounds=N]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/interleaved.h"
#include "bench/support/process_run.h"
#include "tests/unit/pbrush/pcx_writer.h"

namespace fs = std::filesystem;

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{320, 200}, {640, 480}, {1024, 768}, {2000, 2000}, {4000, 4000}};

double Seconds(const bench::ProcessSpec& spec) {
    bench::ProcessResult r = bench::RunProcess(spec);
    if (!r.ok) std::fprintf(stderr, "%s\n", r.error.c_str());
    return r.ok ? r.seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = bench::RoundsFromArguments(argc, argv, 21);
    fs::path dir = fs::temp_directory_path() / ("glim-picture-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    std::vector<double> pixels, ours, floor;
    for (Size size : kSizes) {
        std::string name = std::to_string(size.w) + "x" + std::to_string(size.h) + ".PCX";
        std::ofstream(dir / name, std::ios::binary) << EncodePcx({size.w, size.h, 8});
        std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "dummy"},
                                                  {"GLIMMORA_TRANSCRIPT", "/dev/fd/3"},
                                                  {"XDG_RUNTIME_DIR", dir.string()}};
        bench::ProcessSpec pbrush{{GLIMMORA_BIN_DIR "/pbrush", name},
                                  env,
                                  {"GLIMMORA_DRIVER"},
                                  dir.string(),
                                  "\"ev\":\"picture\""};
        bench::ProcessSpec reference = pbrush;
        reference.argv = {GLIMMORA_BIN_DIR "/bench_picture_floor", name};
        auto result =
            bench::Compare("start to a " + std::to_string(size.w) + "x" + std::to_string(size.h) +
                               " picture of 256 colours drawn (SDL dummy video)",
                           "ms",
                           {{"pbrush", [&] { return Seconds(pbrush); }},
                            {"SDL2_image+SDL2 floor", [&] { return Seconds(reference); }}},
                           rounds);
        if (!result.ok) return 1;
        pixels.push_back(double(size.w) * size.h / 1e6);
        ours.push_back(result.contenders.front().median);
        floor.push_back(result.contenders.back().median);
    }
    std::printf("growth with the picture's size (medians, per million pixels):\n");
    bench::PrintGrowth("pbrush", pixels, ours, "megapixel");
    bench::PrintGrowth("SDL2_image+SDL2 floor", pixels, floor, "megapixel");
    std::printf("\nratio pbrush / floor, 4000x4000: %.3f\n", ours.back() / floor.back());
    fs::remove_all(dir);
    return 0;
}
