// SPDX-License-Identifier: MIT
// A top-level window built from its form table: its controls, fonts and colours
// at the monitor's DPI, its tab order, and its handlers bound by name. The
// battle window and the About box are kinds of it.
#pragma once

#include "form_handlers.h"
#include "form_table.h"
#include "handles.h"
#include "program_icons.h"
#include "text.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FormWindow {
public:
    FormWindow(const FormWindow &) = delete;
    FormWindow &operator=(const FormWindow &) = delete;
    virtual ~FormWindow();

    HWND hwnd() const { return hwnd_; }
    HWND control(std::string_view name) const;
    // Where the window's focus starts: the first stop of its tab order.
    HWND firstTabStop() const;
    // The window's own keyboard handling before a message is dispatched: Tab and
    // Shift+Tab walk the form's tab order, Enter presses the focused button or
    // the default one. True when the message was taken.
    bool preTranslate(const MSG &msg);
    // The form window a window belongs to, if any.
    static FormWindow *owning(HWND hwnd);

protected:
    // Registers the class and creates the window (hidden) and its controls.
    // Throws when they cannot be made; the window is gone again by then.
    FormWindow(HINSTANCE instance, const form::Form &form, DWORD style, DWORD exStyle, HWND owner);
    // Binds every on_click of the table to the handler of that name, and a
    // pane button to showing its pane; a name without a handler, or a pane
    // button in a window without panes, is an error, raised while the window
    // is created.
    void bindHandlers();
    virtual std::function<void()> handler(std::string_view name) = 0;
    virtual void showPane(const char *pane);
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

    // Every control at its design place scaled to the DPI.
    void layout();
    // The client area's size at the current DPI: as far as the visible controls reach.
    SIZE fittedClient() const;
    int scaled(int designPixels) const { return MulDiv(designPixels, static_cast<int>(dpi_), 96); }
    UINT dpi() const { return dpi_; }
    void runHandler(const std::function<void()> &call);
    std::size_t controlIndex(HWND control) const;

    const form::Form &form_;
    std::vector<HWND> controls_; // by the table's index
    HWND focusBeforeDeactivation_ = nullptr;

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void createControls(HINSTANCE instance);
    void makeFonts();
    HBRUSH brush(const form::Colour &colour, int fallbackSystemColour);
    COLORREF colourOf(const form::Colour &colour, int fallbackSystemColour) const;
    HMENU createMenu();
    LRESULT controlColour(HDC dc, HWND control);
    void measureItem(MEASUREITEMSTRUCT &item) const;
    void drawItem(const DRAWITEMSTRUCT &item);
    void tab(bool back);
    // A dialog's rule: the focused push button shows the default border, and
    // the form's default button shows it while no other button has the focus.
    void showDefaultBorder(HWND button);

    // Destroys the window before the fonts and brushes its controls use.
    struct WindowRelease {
        void operator()(HWND hwnd) const;
    };

    HINSTANCE instance_ = nullptr;
    UINT dpi_ = 96;
    ProgramIcons icons_;
    OwnedFont font_;
    std::vector<OwnedFont> controlFonts_; // by the table's index; null: the window's font
    std::vector<OwnedFont> retiredFonts_; // the last DPI's, until the controls have the new ones
    std::map<COLORREF, OwnedBrush> fixedBrushes_;
    std::vector<std::function<void()>> clicks_;     // by the table's index
    std::vector<std::function<void()>> commands_;   // by the menu's index
    std::vector<std::size_t> tabOrder_;             // the table's indexes, in tab order
    HWND hwnd_ = nullptr;                           // while the window lives
    std::unique_ptr<std::remove_pointer_t<HWND>, WindowRelease> window_;
};
