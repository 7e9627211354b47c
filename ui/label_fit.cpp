// SPDX-License-Identifier: MIT
#include "label_fit.h"

#include <QLabel>

void sizeLabelsToText(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue; // a picture keeps its design size
        const QRect design = label->geometry();
        label->setGeometry(design.x(), design.y(), label->sizeHint().width(), design.height());
    }
}
