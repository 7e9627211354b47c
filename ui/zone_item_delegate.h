// SPDX-License-Identifier: MIT
// Draws a zone selector's items as the game always has: as tall and indented as
// its form says, plain text, the selected one in the highlight colours.
#pragma once

#include <QStyledItemDelegate>

class ZoneItemDelegate : public QStyledItemDelegate {
public:
    ZoneItemDelegate(int itemHeight, int textIndent, QObject *parent)
        : QStyledItemDelegate(parent), itemHeight_(itemHeight), textIndent_(textIndent)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int itemHeight_;
    int textIndent_;
};
