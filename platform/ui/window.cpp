/*
 * Finds controls by a linear search that gives the first match or null; the pointer dies when the
 * controls vector reallocates.
 */
#include "ui/window.h"

bool ui::Control::editable() const {
    return kind == ControlKind::Edit && !(tmpl && (tmpl->style & ES_READONLY));
}

ui::Control* WindowObj::control(int id) {
    for (auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

const ui::Control* WindowObj::control(int id) const {
    for (const auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}
