#pragma once
// The drum file list's entries on screen: sorted without regard to case,
// the three tab-separated fields drawn in aligned columns.
#include <QListWidgetItem>
#include <QStyledItemDelegate>

class DrumFileItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override;
};

class DrumFileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
