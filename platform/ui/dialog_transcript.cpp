// The transcript events of dialogs: "dialog" when a dialog is first shown,
// with its place and every control, and "enddialog" when it ends;
// "textsel" when an edit box's selection changes; "enable" when a control is
// enabled or disabled (the dialog event marks a disabled control with
// "enabled": false); "focus" (with the push
// button that has the default border), "selchange" and "items" when the
// focus, a list box's selection or its items change in a dialog that is shown.
#include <string>

#include "core/cp1252.h"
#include "core/transcript.h"
#include "ui/dialog_keys.h"
#include "ui/dialog_manager.h"

namespace ui {
namespace {

std::string Text(const std::string& cp1252) {
    return transcript::Quote(cp1252::ToUtf8(cp1252));
}

std::string ItemsJson(const Control& c) {
    std::string j = "[";
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        if (i) j += ',';
        j += Text(c.items[i]);
    }
    return j + "]";
}

std::string TemplateName(HWND dialog) {
    return dialog->tmpl ? dialog->tmpl->name : "";
}

std::string ControlJson(const Control& c) {
    std::string j = "{\"id\":" + std::to_string(c.id);
    j += ",\"class\":" + transcript::Quote(c.tmpl ? c.tmpl->className : std::string());
    j += ",\"text\":" + Text(c.text);
    if (c.kind == ControlKind::ListBox) {
        j += ",\"items\":" + ItemsJson(c);
        j += ",\"sel\":" + std::to_string(c.selection);
    }
    if (!c.enabled) j += ",\"enabled\":false";
    return j + "}";
}

}  // namespace

void WriteDialogShown(HWND dialog) {
    // The items shown here need no "items" event of their own.
    for (Control& c : dialog->controls) c.itemsChanged = false;
    if (!transcript::Enabled()) return;
    std::string controls = "[";
    for (std::size_t i = 0; i < dialog->controls.size(); ++i) {
        if (i) controls += ',';
        controls += ControlJson(dialog->controls[i]);
    }
    controls += "]";
    transcript::Event ev("dialog");
    ev.text("template", dialog->tmpl ? dialog->tmpl->name : "").text("caption", dialog->caption);
    if (dialog->owner && dialog->owner->tmpl)
        ev.text("owner", dialog->owner->tmpl->name);
    else
        ev.null("owner");
    const RECT& r = dialog->rect;
    ev.number("x", r.left).number("y", r.top).number("w", r.right - r.left);
    ev.number("h", r.bottom - r.top);
    if (dialog->focusId != 0)
        ev.number("focus", dialog->focusId);
    else
        ev.null("focus");
    ev.raw("controls", controls).emit();
}

void WriteDialogEnded(HWND dialog) {
    transcript::Event("enddialog")
        .text("template", dialog->tmpl ? dialog->tmpl->name : "")
        .number("result", dialog->result)
        .emit();
}

// Also before the dialog is first shown: a selection made when it opens is
// what its reader sees first.
void WriteTextSelection(HWND dialog, const Control& c) {
    transcript::Event("textsel")
        .text("template", TemplateName(dialog))
        .number("id", c.id)
        .number("start", c.selStart)
        .number("end", c.selEnd)
        .emit();
}

void WriteListItems(HWND dialog, const Control& c) {
    if (!transcript::Enabled()) return;
    transcript::Event("items")
        .text("template", TemplateName(dialog))
        .number("id", c.id)
        .raw("items", ItemsJson(c))
        .number("sel", c.selection)
        .emit();
}

void WriteFocus(HWND dialog) {
    transcript::Event ev("focus");
    ev.text("template", TemplateName(dialog)).number("id", dialog->focusId);
    if (int shown = DefaultButtonShown(dialog))
        ev.number("default", shown);
    else
        ev.null("default");
    ev.emit();
}

void WriteEnabled(HWND dialog, const Control& c) {
    if (!transcript::Enabled() || !dialog->shown) return;
    transcript::Event("enable")
        .text("template", TemplateName(dialog))
        .number("id", c.id)
        .boolean("enabled", c.enabled)
        .emit();
}

void WriteSelectionChanged(HWND dialog, const Control& list) {
    if (!transcript::Enabled() || !dialog->shown) return;
    transcript::Event("selchange")
        .text("template", TemplateName(dialog))
        .number("id", list.id)
        .number("sel", list.selection)
        .emit();
}

void WriteMessageBoxFocus(int answer) {
    transcript::Event("focus")
        .null("template")
        .number("id", answer)
        .number("default", answer)
        .emit();
}

}  // namespace ui
