// SPDX-License-Identifier: MIT
// A form window's keyboard, as a dialog manager gives it: Tab along the form's
// tab order, Enter to the default button with its border, the menu's keys.
#include "form_window.h"

#include "form_codes.h"

#include <commctrl.h>

#include <algorithm>

void FormWindow::tab(bool back)
{
    const std::vector<std::size_t> &order = tabOrder_;
    if (order.empty())
        return;
    HWND focus = GetFocus();
    // The edit box inside an open list, or a combo's own parts, count as the list.
    while (focus && GetParent(focus) && GetParent(focus) != hwnd_)
        focus = GetParent(focus);
    const std::size_t current = controlIndex(focus);
    const auto at = std::find(order.begin(), order.end(), current);
    std::size_t position = at == order.end() ? (back ? 0 : order.size() - 1)
                                             : static_cast<std::size_t>(at - order.begin());
    for (std::size_t step = 0; step < order.size(); ++step) {
        position = back ? (position + order.size() - 1) % order.size() : (position + 1) % order.size();
        HWND next = controls_[order[position]];
        if (IsWindowVisible(next) && IsWindowEnabled(next)) {
            SetFocus(next);
            if (form_.controls[order[position]].kind == form::Kind::edit)
                SendMessageW(next, EM_SETSEL, 0, -1); // as a dialog selects an edit box's text
            return;
        }
    }
}

void FormWindow::showDefaultBorder(HWND focused)
{
    for (std::size_t i = 0; i < form_.control_count; ++i) {
        const form::Control &c = form_.controls[i];
        if (c.kind != form::Kind::push_button)
            continue;
        const bool border = focused ? controls_[i] == focused : c.default_button;
        const LONG_PTR style = GetWindowLongPtrW(controls_[i], GWL_STYLE);
        const bool has = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (border != has)
            SendMessageW(controls_[i], BM_SETSTYLE, (border ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
    }
}

bool FormWindow::preTranslate(const MSG &msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR)
        return false;
    const auto key = msg.wParam;
    if (key != VK_TAB && key != VK_RETURN)
        return false;
    if (msg.message == WM_CHAR)
        return key == VK_TAB; // taken with its key press
    if (key == VK_TAB) {
        tab(GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    // Enter: the focused button, or else the default button; a text pane keeps it.
    HWND focus = GetFocus();
    const std::size_t i = controlIndex(focus);
    if (i < form_.control_count) {
        const form::Kind kind = form_.controls[i].kind;
        if (kind == form::Kind::text_pane)
            return true;
        if (kind == form::Kind::drop_down_list && SendMessageW(focus, CB_GETDROPPEDSTATE, 0, 0))
            return false; // Enter closes the open list
        if (kind == form::Kind::push_button) {
            SendMessageW(focus, BM_CLICK, 0, 0);
            return true;
        }
    }
    for (std::size_t each = 0; each < form_.control_count; ++each) {
        if (form_.controls[each].default_button) {
            SendMessageW(controls_[each], BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}
