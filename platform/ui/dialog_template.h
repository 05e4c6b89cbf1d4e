// Dialog templates, written as a resource script (see viewer/resources):
//
//   MAIN DIALOG 18, 18, 228, 162
//   STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
//   CAPTION "\"Glimmora - Issue XX\""
//   FONT 8, "MS Sans Serif"
//   BEGIN
//       CONTROL "Solutions", 201, "BUTTON", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
//       19, 100, 14 CONTROL "ICON_2", -1, "STATIC", SS_ICON | WS_CHILD | WS_VISIBLE, 11, 133, 18,
//       20
//   END
//
// Strings take C escapes (\" \\ \ooo \xHH) and "" for a quote; texts are
// Windows-1252 bytes. Positions and sizes are dialog units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/wintypes.h"

namespace ui {

// Style bits, with the platform's values.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;

enum class ControlKind { PushButton, GroupBox, Static, Icon, Frame, Edit, ListBox };

struct ControlTemplate {
    std::string text;  // for icons: the icon resource's name
    int id = -1;
    std::string className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX" (upper case)
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    ControlKind kind() const;
    bool tabStop() const { return (style & WS_TABSTOP) != 0; }
};

struct DialogTemplate {
    std::string name;                  // upper case as written
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    std::string caption;
    int fontPoints = 8;
    std::string fontName;
    std::vector<ControlTemplate> controls;  // template order = tab order
};

// Parses a resource script; on a fault gives false with a message naming the line.
bool ParseTemplates(std::string_view script, std::vector<DialogTemplate>& out, std::string& error);

// The program's templates, registered once at start-up and looked up by name
// regardless of case.
void RegisterTemplates(std::vector<DialogTemplate> templates);
const DialogTemplate* FindTemplate(std::string_view name);

// A resource script compiled into the program at build time (glimmora_rc,
// cmake/ResourceScript.cmake): the templates the parser gave, as constant
// data, so that a start needs no parsing.
struct CompiledControl {
    std::string_view text;
    int id;
    std::string_view className;
    DWORD style;
    int x, y, cx, cy;
};
struct CompiledDialog {
    std::string_view name;
    int x, y, cx, cy;
    DWORD style;
    std::string_view caption;
    int fontPoints;
    std::string_view fontName;
    const CompiledControl* controls;
    std::size_t controlCount;
};
void RegisterTemplates(const CompiledDialog* dialogs, std::size_t count);

}  // namespace ui
