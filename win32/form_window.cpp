// SPDX-License-Identifier: MIT
#include "form_window.h"

#include "accessible_name.h"
#include "dpi.h"
#include "error_box.h"
#include "form_codes.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int droppedItems = 4;
const wchar_t *const selfProperty = L"ZovrynFormWindow";

// A label takes the width of its text, whatever the face the machine gives it.
bool sizedToText(form::Kind kind)
{
    return kind == form::Kind::label;
}

// A button that tells its focus (BS_NOTIFY, for the default border) takes a
// quick second click as a double click: it neither takes the focus nor looks
// pressed, and reports no click. Here every click is a press of its own.
constexpr UINT_PTR pressSubclassId = 0x5A50;

LRESULT CALLBACK pressOnEveryClick(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_LBUTTONDBLCLK)
        message = WM_LBUTTONDOWN;
    else if (message == WM_NCDESTROY)
        RemoveWindowSubclass(button, &pressOnEveryClick, pressSubclassId);
    return DefSubclassProc(button, message, wParam, lParam);
}

} // namespace

FormWindow::FormWindow(HINSTANCE instance, const form::Form &form, DWORD style, DWORD exStyle, HWND owner)
    : form_(form), instance_(instance), icons_(instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &FormWindow::windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = form.class_name;
    RegisterClassExW(&windowClass); // a second window of the class finds it registered

    // The window owns its menu once it exists; until then, this does.
    OwnedMenu menu(form.menu_count ? createMenu() : nullptr);
    // No WS_CLIPCHILDREN: a group box leaves its inside for the window to paint.
    window_.reset(CreateWindowExW(exStyle, form.class_name, form.caption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  form.width, form.height, owner, menu.get(), instance, this));
    if (!window_)
        throw std::runtime_error("cannot create the window " + std::string(form.name));
    menu.release();
    icons_.setOn(hwnd_);
    dpi_ = dpiFunctions().forWindow(hwnd_);
    makeFonts();
    createControls(instance);
    layout();
}

FormWindow::~FormWindow() = default;

void FormWindow::WindowRelease::operator()(HWND hwnd) const
{
    // Messages of its last moments go to the default procedure, not to a
    // window object that is being taken apart.
    RemovePropW(hwnd, selfProperty);
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
}

LRESULT CALLBACK FormWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<FormWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetPropW(hwnd, selfProperty, self);
    }
    auto *self = static_cast<FormWindow *>(GetPropW(hwnd, selfProperty));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Destroyed from outside (with its owner): nothing is left to destroy.
        RemovePropW(hwnd, selfProperty);
        self->hwnd_ = nullptr;
        (void)self->window_.release();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

FormWindow *FormWindow::owning(HWND hwnd)
{
    const HWND top = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    return top ? static_cast<FormWindow *>(GetPropW(top, selfProperty)) : nullptr;
}

HMENU FormWindow::createMenu()
{
    HMENU bar = CreateMenu();
    std::vector<HMENU> popups(form_.menu_count, nullptr);
    for (std::size_t i = 0; i < form_.menu_count; ++i) {
        const form::MenuItem &item = form_.menu[i];
        HMENU parent = item.parent < 0 ? bar : popups[static_cast<std::size_t>(item.parent)];
        std::wstring text = item.text;
        if (item.shortcut.text)
            text += std::wstring(L"\t") + item.shortcut.text;
        const bool isPopup = std::any_of(form_.menu, form_.menu + form_.menu_count, [&](const form::MenuItem &m) {
            return m.parent == static_cast<int>(i);
        });
        if (isPopup) {
            popups[i] = CreatePopupMenu();
            AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popups[i]), text.c_str());
        } else {
            AppendMenuW(parent, MF_STRING, static_cast<UINT_PTR>(form::first_command_id + static_cast<int>(i)),
                        text.c_str());
        }
    }
    return bar;
}

void FormWindow::createControls(HINSTANCE instance)
{
    controls_.assign(form_.control_count, nullptr);
    for (std::size_t i = 0; i < form_.control_count; ++i) {
        const form::Control &c = form_.controls[i];
        const wchar_t *windowClass = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD exStyle = 0;
        switch (c.kind) {
        case form::Kind::label: style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX; break;
        case form::Kind::image: style |= SS_OWNERDRAW; break;
        case form::Kind::panel: style |= SS_ETCHEDFRAME; break; // a lowered and a raised bevel
        case form::Kind::group_box: windowClass = L"BUTTON"; style |= BS_GROUPBOX; break;
        case form::Kind::edit:
            windowClass = L"EDIT";
            style |= ES_AUTOHSCROLL | (c.read_only ? ES_READONLY : 0);
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case form::Kind::text_pane:
            windowClass = L"EDIT";
            style |= ES_MULTILINE | (c.read_only ? ES_READONLY : 0) | (c.vertical_scroll ? WS_VSCROLL : 0);
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case form::Kind::drop_down_list:
            windowClass = L"COMBOBOX";
            style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | WS_VSCROLL;
            break;
        case form::Kind::push_button:
            windowClass = L"BUTTON";
            // It tells when it takes and loses the focus, for the default border.
            style |= (c.default_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY;
            break;
        }
        if (c.tab >= 0) {
            style |= WS_TABSTOP;
            tabOrder_.push_back(i);
        }
        const auto id = static_cast<UINT_PTR>(form::first_control_id + static_cast<int>(i));
        HWND control = CreateWindowExW(exStyle, windowClass, c.kind == form::Kind::drop_down_list ? L"" : c.text,
                                       style, 0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(id), instance, nullptr);
        if (!control)
            throw std::runtime_error("cannot create the control " + std::string(c.name));
        controls_[i] = control;
        for (std::size_t item = 0; item < c.item_count; ++item)
            SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.items[item]));
        if (c.kind == form::Kind::push_button && !SetWindowSubclass(control, &pressOnEveryClick, pressSubclassId, 0))
            throw std::runtime_error("cannot subclass the button " + std::string(c.name));
        if (c.accessible_name && !setAccessibleName(control, c.accessible_name))
            throw std::runtime_error("cannot name the control " + std::string(c.name) + " for screen readers");
        // Later controls of the description lie on top, as the panes of the About box do.
        SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    std::sort(tabOrder_.begin(), tabOrder_.end(),
              [&](std::size_t a, std::size_t b) { return form_.controls[a].tab < form_.controls[b].tab; });
}

void FormWindow::makeFonts()
{
    const auto create = [&](int points, bool bold) {
        // The design's font is a Cyrillic bitmap font at 96 dpi; asking for its
        // character set picks the face that has the letters.
        return OwnedFont(CreateFontW(-MulDiv(points, static_cast<int>(dpi_), 72), 0, 0, 0,
                                     bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_SWISS, form_.font_family));
    };
    // The controls still use the old fonts until layout() hands them the new.
    std::vector<OwnedFont> fonts(form_.control_count);
    for (std::size_t i = 0; i < form_.control_count; ++i) {
        const form::Control &c = form_.controls[i];
        if (c.points || c.bold)
            fonts[i] = create(c.points ? c.points : form_.points, c.bold);
    }
    OwnedFont font = create(form_.points, false);
    retiredFonts_.clear();
    retiredFonts_.push_back(std::move(font_));
    for (OwnedFont &each : controlFonts_)
        retiredFonts_.push_back(std::move(each));
    font_ = std::move(font);
    controlFonts_ = std::move(fonts);
}

// Every control at its design place scaled to the DPI; labels take the width of
// their text, so no caption is clipped whatever font the machine substitutes.
void FormWindow::layout()
{
    HDC dc = GetDC(hwnd_);
    for (std::size_t i = 0; i < form_.control_count; ++i) {
        const form::Control &c = form_.controls[i];
        HWND control = controls_[i];
        HFONT font = controlFonts_[i] ? controlFonts_[i].get() : font_.get();
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        int width = scaled(c.width);
        int height = scaled(c.height);
        if (sizedToText(c.kind)) {
            wchar_t text[512] = {};
            const int length = GetWindowTextW(control, text, static_cast<int>(std::size(text)));
            const HGDIOBJ old = SelectObject(dc, font);
            RECT extent{};
            DrawTextW(dc, text, length, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            SelectObject(dc, old);
            // Wine's static control lays text out a few pixels wider than the
            // measure of it; a character's room keeps the last one whole.
            width = extent.right - extent.left + metrics.tmAveCharWidth;
        }
        if (c.kind == form::Kind::drop_down_list) {
            // The height given to a drop-down list is its open height.
            height = scaled(c.height) + scaled(c.item_height) * droppedItems + 2;
        }
        SetWindowPos(control, nullptr, scaled(c.x), scaled(c.y), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (c.kind == form::Kind::drop_down_list) {
            // The closed box keeps its design height. A variable-height list
            // keeps a height for each item, measured in WM_MEASUREITEM when
            // added: each is set again for the current DPI.
            const int border = dpiFunctions().systemMetric(SM_CYEDGE, dpi_) * 3;
            SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), scaled(c.height) - border);
            for (std::size_t item = 0; item < c.item_count; ++item)
                SendMessageW(control, CB_SETITEMHEIGHT, item, scaled(c.item_height));
        }
    }
    ReleaseDC(hwnd_, dc);
    retiredFonts_.clear(); // no control uses them any more
    InvalidateRect(hwnd_, nullptr, TRUE);
}

SIZE FormWindow::fittedClient() const
{
    SIZE size{};
    for (HWND control : controls_) {
        // Its own visibility: the window itself may not be shown yet.
        if (!(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT *>(&r), 2);
        const std::size_t i = controlIndex(control);
        // A drop-down list reaches only as far as its closed box.
        const LONG bottom = form_.controls[i].kind == form::Kind::drop_down_list
            ? r.top + scaled(form_.controls[i].height) : r.bottom;
        size.cx = std::max(size.cx, r.right);
        size.cy = std::max(size.cy, bottom);
    }
    return size;
}

HWND FormWindow::control(std::string_view name) const
{
    const int id = form::control_id(form_, name);
    if (id < 0)
        throw std::logic_error("the form " + std::string(form_.name) + " has no control " + std::string(name));
    return controls_[static_cast<std::size_t>(id - form::first_control_id)];
}

HWND FormWindow::firstTabStop() const
{
    return tabOrder_.empty() ? nullptr : controls_[tabOrder_.front()];
}

std::size_t FormWindow::controlIndex(HWND control) const
{
    const auto found = std::find(controls_.begin(), controls_.end(), control);
    return static_cast<std::size_t>(found - controls_.begin());
}

void FormWindow::bindHandlers()
{
    const auto bound = [&](const char *name, const char *owner) {
        std::function<void()> call = handler(name);
        if (!call)
            throw std::logic_error(std::string(owner) + " names the handler " + name + ", which "
                                   + narrow(form_.class_name) + " does not have");
        return call;
    };
    clicks_.assign(form_.control_count, nullptr);
    for (std::size_t i = 0; i < form_.control_count; ++i) {
        const form::Control &each = form_.controls[i];
        if (each.shows_pane)
            clicks_[i] = [this, pane = each.shows_pane] { showPane(pane); };
        else if (each.on_click)
            clicks_[i] = bound(each.on_click, each.name);
    }
    commands_.assign(form_.menu_count, nullptr);
    for (std::size_t i = 0; i < form_.menu_count; ++i) {
        if (form_.menu[i].on_click)
            commands_[i] = bound(form_.menu[i].on_click, form_.menu[i].name);
    }
}

void FormWindow::showPane(const char *pane)
{
    throw std::logic_error(narrow(form_.class_name) + " has no pane " + pane + " to show");
}

// An error raised in a handler is reported, and the game goes on.
void FormWindow::runHandler(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &error) {
        showError(hwnd_, error.what());
    }
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    return defaultHandling(message, wParam, lParam);
}

LRESULT FormWindow::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const auto control = static_cast<std::size_t>(id - form::first_control_id);
        const auto command = static_cast<std::size_t>(id - form::first_command_id);
        if (lParam && HIWORD(wParam) == BN_CLICKED && id >= form::first_control_id && control < clicks_.size() && clicks_[control]) {
            runHandler(clicks_[control]);
            return 0;
        }
        if (lParam && (HIWORD(wParam) == BN_SETFOCUS || HIWORD(wParam) == BN_KILLFOCUS)) {
            showDefaultBorder(HIWORD(wParam) == BN_SETFOCUS ? reinterpret_cast<HWND>(lParam) : nullptr);
            return 0;
        }
        if (!lParam && id >= form::first_command_id && command < commands_.size() && commands_[command]) {
            runHandler(commands_[command]);
            return 0;
        }
        break;
    }
    case WM_ERASEBKGND: {
        RECT area;
        GetClientRect(hwnd_, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, brush(form_.background, COLOR_BTNFACE));
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return controlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_MEASUREITEM:
        measureItem(*reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_ACTIVATE:
        // A window gives the focus back to the control that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus))
                focusBeforeDeactivation_ = focus;
        } else {
            // The active window comes in front of the program's others. Windows
            // does so itself; under a window manager that keeps owned windows
            // in its own order (Wine's), the program has to ask.
            SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            if (focusBeforeDeactivation_ && IsWindow(focusBeforeDeactivation_)) {
                SetFocus(focusBeforeDeactivation_);
                return 0;
            }
        }
        break;
    case WM_DPICHANGED: { // Windows 8.1 and later
        dpi_ = HIWORD(wParam);
        makeFonts();
        layout();
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}
