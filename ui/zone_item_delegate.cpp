// SPDX-License-Identifier: MIT
#include "zone_item_delegate.h"

#include <QPainter>

// Gives items a fixed height and paints background and text itself, bypassing the base class's
// paint, so icons and check marks don't appear.
QSize ZoneItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), itemHeight_};
}

void ZoneItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->setFont(option.font);
    // Only the left edge moves: an indent of 4 leaves 96 pixels of a 100-pixel item.
    painter->drawText(option.rect.adjusted(textIndent_, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    // Without this the pen and font set here would stay on the caller's painter.
    painter->restore();
}
