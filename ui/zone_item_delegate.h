// SPDX-License-Identifier: MIT
// Draws a zone selector's items as the game always has: 16 pixels each, plain
// text, the selected one in the highlight colours.
#pragma once

#include <QStyledItemDelegate>

class ZoneItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
