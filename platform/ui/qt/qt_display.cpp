/*
 * Finds out, before Qt starts, whether a display can be opened, by connecting to it and closing
 * the connection again. DisplayProblem picks the platforms to try from the environment; TryX and
 * TryWayland each give nothing on success or a sentence on failure. The first success ends the
 * search, and the sentences are joined only when every attempt failed. EndUnlessDisplay turns that
 * result into an event, a line on standard error and the end of the program.
 */
#include "ui/qt/qt_display.h"

#include <dlfcn.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/display_env.h"
#include "core/program_end.h"
#include "core/settings.h"
#include "core/transcript.h"

namespace ui::qt {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// What an attempt at one platform found: nothing when it can be used.
using Attempt = std::optional<std::string>;

Attempt TryX() {
    if (Env("DISPLAY").empty()) return "DISPLAY is not set";
    // xcb_connect gives a connection object even when it fails, so the error state decides, and
    // the object is released in both cases.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool ok = connection && !xcb_connection_has_error(connection);
    if (connection) xcb_disconnect(connection);
    if (ok) return std::nullopt;
    return display_env::XDisplay() + " names no X server that answers";
}

// The Wayland client library is loaded only here, on a Wayland session: a
// start on X or offscreen does without it.
Attempt TryWayland() {
    void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    auto connect = library ? reinterpret_cast<decltype(&wl_display_connect)>(
                                 ::dlsym(library, "wl_display_connect"))
                           : nullptr;
    auto disconnect = library ? reinterpret_cast<decltype(&wl_display_disconnect)>(
                                    ::dlsym(library, "wl_display_disconnect"))
                              : nullptr;
    // Both functions must be found before connecting, since a connection that could not be closed
    // again would be left open.
    wl_display* display = connect && disconnect ? connect(nullptr) : nullptr;
    if (display) {
        disconnect(display);
        return std::nullopt;
    }
    // With WAYLAND_DISPLAY empty there is no name to quote in the message, so this case has its
    // own text.
    if (Env("WAYLAND_DISPLAY").empty())
        return "no Wayland compositor answers (XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY is not "
               "set)";
    return display_env::WaylandDisplay() + " names no Wayland compositor that answers";
}

// The platform's name in one entry of QT_QPA_PLATFORM ("xcb:option=1").
std::string_view Base(std::string_view entry) {
    // Without a colon find gives npos, and the whole entry is the name.
    return entry.substr(0, entry.find(':'));
}

std::optional<std::string> Joined(const std::vector<std::string>& failures) {
    if (failures.empty()) return std::nullopt;
    std::string text;
    for (const auto& f : failures) text += (text.empty() ? "" : "; ") + f;
    return text;
}

}  // namespace

std::optional<std::string> DisplayProblem() {
    std::vector<std::string> failures;
    const std::string chosen = Env("QT_QPA_PLATFORM");
    if (!chosen.empty()) {
        std::string_view rest = chosen;
        while (!rest.empty()) {
            std::string_view entry = rest.substr(0, rest.find(';'));
            // Steps past the semicolon: "wayland;xcb" gives the entry "wayland" and leaves "xcb";
            // that entry is then as long as the rest, which becomes empty and ends the loop. The
            // views point into chosen, which must outlive them.
            rest = entry.size() < rest.size() ? rest.substr(entry.size() + 1) : std::string_view();
            std::string_view base = Base(entry);
            Attempt attempt;
            if (base == "xcb")
                attempt = TryX();
            else if (base.substr(0, 7) == "wayland")
                attempt = TryWayland();
            // A platform that is neither xcb nor a wayland one leaves attempt empty, so it counts
            // as usable without a test.
            if (!attempt) return std::nullopt;
            failures.push_back(*attempt + " (QT_QPA_PLATFORM=" + chosen + ")");
        }
        return Joined(failures);
    }
    if (Env("DISPLAY").empty() && Env("WAYLAND_DISPLAY").empty() && !settings::WaylandSession())
        return display_env::Both();
    // Wayland goes first, and a failure here is kept while X gets its turn; both sentences are
    // reported only if X fails too.
    if (!Env("WAYLAND_DISPLAY").empty() || settings::WaylandSession()) {
        Attempt wayland = TryWayland();
        if (!wayland) return std::nullopt;
        failures.push_back(*wayland);
    }
    Attempt x = TryX();
    if (!x) return std::nullopt;
    failures.push_back(*x);
    return Joined(failures);
}

void EndUnlessDisplay() {
    auto problem = DisplayProblem();
    if (!problem) return;
    std::string text = "cannot open a display: " + *problem +
                       ". Start it on a desktop, or with GLIMMORA_DRIVER=script to run it "
                       "without a display.";
    transcript::Event("error").utf8("text", text).emit();
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
    Halt(1);
}

}  // namespace ui::qt
