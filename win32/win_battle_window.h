// SPDX-License-Identifier: MIT
// The battle window `index` on Win32: the duel's fields, the two selectors, the
// strike button and the menu. It shows the duel; the engine decides it.
#pragma once

#include "application_window.h"
#include "battle_view.h"
#include "duel.h"
#include "form_window.h"
#include "handles.h"
#include "mci_cue.h"

#include <array>
#include <memory>

class Tindex : public FormWindow, public duel::BattleView {
public:
    // Opens the four sound cues; throws SoundError when one cannot be opened.
    // The application window owns it and stands for it on the taskbar.
    Tindex(HINSTANCE instance, ApplicationWindow &application);

    // What "Про" shows; the window does not own it.
    void setAboutBox(FormWindow *aboutBox) { aboutBox_ = aboutBox; }
    // The menu's shortcuts, offered every key press before any control sees it.
    HACCEL accelerators() const { return accelerators_.get(); }
    // Shown maximized: across the top of the work area, only as tall as the controls reach.
    void show();

    std::string selector_text(duel::Selector selector) const override;
    std::string field_text(duel::Field field) const override;
    void set_field_text(duel::Field field, std::string_view text) override;
    void announce(std::string_view text) override;
    void play(duel::SoundCue cue) override;

    // The window's own commands; the engine has the duel's (duel/commands.h).
    void N2Click();
    void N4Click();

protected:
    std::function<void()> handler(std::string_view name) override;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    RECT fittedFrame() const;

    duel::Duel duel_;
    std::array<HWND, std::size(duel::all_fields)> fields_{}; // by duel::Field
    std::array<HWND, std::size(duel::all_selectors)> selectors_{}; // by duel::Selector
    std::array<std::unique_ptr<MciCue>, std::size(duel::all_cues)> cues_;
    ApplicationWindow &application_;
    FormWindow *aboutBox_ = nullptr;
    OwnedAccelerators accelerators_;
};
