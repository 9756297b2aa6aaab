#ifndef VELKARO_REPLAYITEMDELEGATE_H
#define VELKARO_REPLAYITEMDELEGATE_H

#include <QStyledItemDelegate>

class NewItem;
class QListView;

// Data roles of a replay row's list item. Besides the toolkit's decoration
// (the map picture), check state and size hint, the item carries the three
// lines its NewItem shows, already translated.
namespace ReplayRow {
enum Role {
    FileNameRole = Qt::UserRole + 1, // the entry name, e.g. "match.rec"
    GameNameRole,                    // "В игре: " + in-game name
    VersionRole                      // "Версия: " + "1.2", "1.3" or "DE"
};
}

// Paints replay rows. A list with a widget laid over every row grows slow
// with thousands of rows, so this delegate keeps one NewItem and, for each
// row it paints, fills in the row's texts and renders it where a widget laid
// over the row would stand, on top of the default painting of check box and
// picture. The user sees the same either way.
class ReplayItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ReplayItemDelegate(QListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    // A hidden child of the view's viewport, so that it has the font,
    // palette and margins of a widget laid over a row. Never shown.
    NewItem *row;
};

#endif
