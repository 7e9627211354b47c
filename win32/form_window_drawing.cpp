// SPDX-License-Identifier: MIT
// A form window's colours and its owner-drawn selectors: the description's
// colours by role or value, and the zone lists drawn at the form's item metrics.
#include "form_window.h"

#include "dpi.h"
#include "form_codes.h"

COLORREF FormWindow::colourOf(const form::Colour &colour, int fallbackSystemColour) const
{
    switch (colour.source) {
    case form::Colour::Source::role: return GetSysColor(systemColour(colour.role));
    case form::Colour::Source::fixed: return RGB(colour.red, colour.green, colour.blue);
    case form::Colour::Source::none: break;
    }
    return GetSysColor(fallbackSystemColour);
}

HBRUSH FormWindow::brush(const form::Colour &colour, int fallbackSystemColour)
{
    if (colour.source == form::Colour::Source::role)
        return GetSysColorBrush(systemColour(colour.role));
    if (colour.source == form::Colour::Source::none)
        return GetSysColorBrush(fallbackSystemColour);
    const COLORREF value = colourOf(colour, fallbackSystemColour);
    OwnedBrush &cached = fixedBrushes_[value];
    if (!cached)
        cached.reset(CreateSolidBrush(value));
    return cached.get();
}

LRESULT FormWindow::controlColour(HDC dc, HWND control)
{
    const std::size_t i = controlIndex(control);
    if (i >= form_.control_count)
        return reinterpret_cast<LRESULT>(brush(form_.background, COLOR_BTNFACE));
    const form::Control &c = form_.controls[i];
    SetTextColor(dc, colourOf(c.text_colour, COLOR_WINDOWTEXT));
    // Edit boxes show on the window colour, read-only or not; anything else
    // without a colour of its own shows the window's background.
    if (c.background.source == form::Colour::Source::none
        && (c.kind == form::Kind::edit || c.kind == form::Kind::text_pane)) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    const form::Colour &background = c.background.source != form::Colour::Source::none ? c.background : form_.background;
    SetBkColor(dc, colourOf(background, COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(brush(background, COLOR_BTNFACE));
}

void FormWindow::measureItem(MEASUREITEMSTRUCT &item) const
{
    // Only the selectors are measured: the forms give each its items' height.
    const auto i = static_cast<std::size_t>(static_cast<int>(item.CtlID) - form::first_control_id);
    if (i < form_.control_count)
        item.itemHeight = static_cast<UINT>(scaled(form_.controls[i].item_height));
}

void FormWindow::drawItem(const DRAWITEMSTRUCT &item)
{
    const std::size_t i = controlIndex(item.hwndItem);
    if (i >= form_.control_count)
        return;
    const form::Control &c = form_.controls[i];
    RECT area = item.rcItem;
    if (c.kind == form::Kind::image) {
        DrawIconEx(item.hDC, area.left, area.top, icons_.large.get(), area.right - area.left, area.bottom - area.top, 0,
                   nullptr, DI_NORMAL);
        return;
    }
    // A selector's item: its text, in the highlight colours when selected.
    const bool selected = (item.itemState & ODS_SELECTED) && item.itemID != static_cast<UINT>(-1);
    FillRect(item.hDC, &area, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : brush(c.background, COLOR_WINDOW));
    const LRESULT length = item.itemID != static_cast<UINT>(-1)
        ? SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0) : CB_ERR;
    if (length != CB_ERR) {
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const LRESULT got = SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        area.left += scaled(c.item_indent);
        DrawTextW(item.hDC, text.c_str(), got == CB_ERR ? 0 : static_cast<int>(got), &area,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
}
