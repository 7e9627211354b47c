// SPDX-License-Identifier: MIT
// The battle window `index`: the duel's fields, the two selectors, the strike
// button and the menu. It shows the duel; the engine decides it.
#pragma once

#include "battle_view.h"
#include "duel.h"
#include "ui_battle_window.h"

#include <QMainWindow>

#include <array>

class QComboBox;
class QLineEdit;
class CuePlayer;
class Announcer;

class Tindex : public QMainWindow, public duel::BattleView {
    Q_OBJECT

public:
    // Opens the four sound cues; throws SoundError when one cannot be opened.
    explicit Tindex(QWidget *parent = nullptr);
    ~Tindex() override;

    // What "Про" shows; the window does not own it.
    void setAboutBox(QWidget *aboutBox) { aboutBox_ = aboutBox; }
    CuePlayer *cue(duel::SoundCue which) const;
    // The client area's fitted height at 96 dpi: as far down as the visible controls reach.
    int fittedClientHeight() const;

    std::string selector_text(duel::Selector selector) const override;
    std::string field_text(duel::Field field) const override;
    void set_field_text(duel::Field field, std::string_view text) override;
    void play(duel::SoundCue which) override;
    void announce(std::string_view text) override;
    Announcer *announcer() const { return announcer_; }

    // The window's own commands; the engine has the duel's (duel/commands.h).
    void N2Click();
    void N4Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::Tindex ui;
    duel::Duel duel_;
    std::array<QLineEdit *, std::size(duel::all_fields)> fields_{}; // by duel::Field
    std::array<QComboBox *, std::size(duel::all_selectors)> selectors_{}; // by duel::Selector
    std::array<CuePlayer *, std::size(duel::all_cues)> cues_{};     // children of the window
    Announcer *announcer_ = nullptr;
    QWidget *aboutBox_ = nullptr;
    bool outputsPrepared_ = false;
    bool listJustClosed_ = false;
};
