#include "module_file.h"

#include <cstring>
#include <sstream>

#include "core/cp1252.h"
#include "core/regular_file.h"
#include "mod_layout.h"

namespace winmod {
namespace {

// Built by appends: GCC 12 at -O3 warns falsely (-Wrestrict) on "..." + std::string.
std::string Shown(std::string_view name) {
    std::string shown = "\"";
    return shown.append(cp1252::ToUtf8(name, false)).append("\"");
}

LoadResult Failure(std::string text) {
    return LoadResult{nullptr, std::move(text)};
}

// Stereo channels softened a little against the hard left/right of the
// four-channel format; easier on headphones for background music.
constexpr int kStereoSeparationPercent = 50;

}  // namespace

LoadResult LoadModuleData(const void* data, std::size_t size, std::string_view name) {
    if (auto layout = ReadModLayout(static_cast<const unsigned char*>(data), size);
        layout && size < layout->declaredBytes)
        return Failure("the music file " + Shown(name) + " is cut short: it holds " +
                       std::to_string(size) + " of the " + std::to_string(layout->declaredBytes) +
                       " bytes that its header declares");
    std::ostringstream log;  // libopenmpt's warnings are not for the user
    try {
        auto module = std::make_unique<openmpt::module>(static_cast<const char*>(data), size, log);
        if (module->get_duration_seconds() <= 0.0 || module->get_num_orders() <= 0)
            return Failure("the music file " + Shown(name) + " holds no music to play");
        module->set_repeat_count(-1);
        module->ctl_set_integer("dither", 0);
        module->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT,
                                 kStereoSeparationPercent);
        return LoadResult{std::move(module), {}};
    } catch (const std::exception& e) {
        return Failure("the music file " + Shown(name) + " is not a music module (" + e.what() +
                       ")");
    }
}

LoadResult LoadModuleFile(issue_file::File file, std::string_view name) {
    if (name.empty()) return Failure("no music file was named on the command line");
    const std::string path = file.path();
    // Read only when it is a regular file, so that a FIFO or a device of that
    // name ends the player at once.
    regular_file::Contents c = file.ReadAll(kMaxModuleBytes);
    switch (c.status) {
        case regular_file::Status::Read:
            return LoadModuleData(c.bytes.data(), c.bytes.size(), name);
        case regular_file::Status::TooLarge:
            return Failure("the music file " + Shown(name) + " is too large for a music module");
        case regular_file::Status::Folder:
        case regular_file::Status::NotRegular:
            return Failure("the music file " + Shown(name) + " is not a file (it is " +
                           regular_file::KindOf(path) + ")");
        case regular_file::Status::Missing:
        case regular_file::Status::Unreadable:
            break;
    }
    return Failure("cannot open the music file " + Shown(name) + ": " +
                   std::strerror(c.errorNumber));
}

}  // namespace winmod
