// The picture's window: resizable, the picture scaled to fit with its aspect
// kept and sharp pixels; Escape, Q or the window's close button end it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "media/pcx_picture.h"

namespace pbrush {

// Whether an event asks to close the picture's window: Escape, Q, the
// window's close button, or the end of the session.
bool IsCloseRequest(const SDL_Event& event, Uint32 windowId);

// The window's icon from now on: an icon file's bytes (the program icon that
// every window of the reader carries), decoded when the window opens; bytes
// that do not decode leave the window without one.
void UseWindowIcon(const unsigned char* data, std::size_t size);

// Shows the picture until the user closes the window. firstFrame runs once,
// right after the picture was first drawn, with the window's renderer. Gives
// false (with error set) when no window could be made.
bool ShowPicture(const Picture& picture, const std::string& titleUtf8,
                 const std::function<void(SDL_Renderer*)>& firstFrame, std::string& error);

}  // namespace pbrush
