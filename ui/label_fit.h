// SPDX-License-Identifier: MIT
// Labels take the width of their text, as they did in the design's font, so no
// caption is clipped whatever font the machine substitutes.
#pragma once

class QWidget;

// Every text label under `form` keeps its place and height and gets its text's width.
void sizeLabelsToText(QWidget *form);
