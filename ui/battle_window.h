// SPDX-License-Identifier: MIT
// The battle window `index`: the duel's fields, the two selectors, the strike
// button and the menu. It shows the duel; the engine decides it.
#pragma once

#include "battle_view.h"
#include "duel.h"
#include "ui_battle_window.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <string>

class QComboBox;
class QLineEdit;
class SoundCue;

class Tindex : public QMainWindow, public duel::BattleView {
    Q_OBJECT

public:
    // Opens the four sound cues; throws SoundError when one cannot be opened.
    explicit Tindex(QWidget *parent = nullptr);
    ~Tindex() override;

    // What "Про" shows; the window does not own it.
    void setAboutBox(QWidget *aboutBox) { aboutBox_ = aboutBox; }
    SoundCue *cue(duel::SoundCue which) const;
    // The client area's fitted height at 96 dpi: as far down as the visible controls reach.
    int fittedClientHeight() const;

    std::string selector_text(std::string_view selector) const override;
    std::string field_text(std::string_view field) const override;
    void set_field_text(std::string_view field, std::string_view text) override;
    void play(duel::SoundCue which) override;

public slots:
    void N2Click();
    void OkClick();
    void new_gameClick();
    void N4Click();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLineEdit *field(std::string_view name) const;
    void sizeLabelsToText();
    void scheduleFit();
    void fitToWorkArea();

    Ui::Tindex ui;
    duel::Duel duel_;
    std::map<std::string, QLineEdit *, std::less<>> fields_;
    std::array<SoundCue *, 4> cues_{}; // children of the window
    QWidget *aboutBox_ = nullptr;
    bool fitPending_ = false;
    bool outputsPrepared_ = false;
};
