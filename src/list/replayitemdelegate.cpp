#include "list/replayitemdelegate.h"

#include <QEvent>
#include <QListView>
#include <QPainter>

#include "list/newitem.h"

ReplayItemDelegate::ReplayItemDelegate(QListView *view)
    : QStyledItemDelegate(view)
    , row(new NewItem(QString(), QString(), QString(), view->viewport()))
{
    row->hide();
}

void ReplayItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);

    row->setTexts(index.data(ReplayRow::FileNameRole).toString(),
                  index.data(ReplayRow::GameNameRole).toString(),
                  index.data(ReplayRow::VersionRole).toString());
    // The view gives a widget laid over a row exactly this geometry.
    updateEditorGeometry(row, option, index);

    // Rendering through the painter's transformation puts the row at the
    // right place on every paint device, the grabs of tests included.
    painter->save();
    painter->translate(row->pos());
    row->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

bool ReplayItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // A click anywhere on a row, its check box included, toggles the row
    // once, through the window's click slot. Letting the check box toggle
    // as well would undo that toggle at once.
    if (event->type() == QEvent::MouseButtonRelease)
        return false;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
