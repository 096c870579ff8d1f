#pragma once

#include "Node_Markable.h"

#include <QColor>
#include <QIcon>
#include <QStyledItemDelegate>

#include <optional>

class Tree_Displayable;

// Paints one row of the Template tree: the node's label (without its last
// parenthesised group while "excludeparens" is on) after a node or leaf
// icon; a marked node on yellow, the selected row framed in black, other
// rows light green while the tree has the focus and white otherwise. Rows
// are 20 pixels high. The comment is never shown, and of a long label only
// what a row can show (NodeTreeModel::shownText) is measured and painted.
//
// It also gives the tree its in-place editor, a single-line field. A node
// whose whole text the field cannot hold and show (a line break, which the
// field shows as a space; more characters than it takes) gets no in-place
// editor: Edit Node holds such texts. A field left as it was opened writes
// nothing into the node; a changed one goes through the node dialog's rule.
class Renderer_Markable : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int ROW_HEIGHT = 20;

    // What one row looks like.
    struct RowLook
    {
        QString text;
        QIcon icon;
        QColor background;
        bool border = false;
        bool selected = false;
    };

    explicit Renderer_Markable(QObject *parent = nullptr);

    QIcon getOpenIcon() const { return m_myOpenIcon; }
    QIcon getClosedIcon() const { return m_myClosedIcon; }
    QIcon getLeafIcon() const { return m_myLeafIcon; }
    bool wantsYellow() const { return m_wantsYellow; }

    // The look of the row of a node (tree may be null: no focus).
    RowLook getTreeCellRendererComponent(const Tree_Displayable *tree, const Node_Markable &node,
                                         bool selected, bool expanded, bool leaf) const;
    void setBorder(RowLook &look, bool selected) const;
    void setIcon(RowLook &look, const Node_Markable &node, bool expanded, bool leaf) const;
    void setMarkedNodeColor(RowLook &look, const Tree_Displayable *tree,
                            const Node_Markable &node) const;
    void setPrompt(RowLook &look, const Node_Markable &node) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // No editor (null) for a text the field would cut or flatten.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // The editor spans the visible width of the tree from the cell's left
    // edge: the row shows the label, the field the whole text.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // The text in an in-place editor when the user changed it from the text
    // the editor was opened with; nothing when it is unchanged.
    static std::optional<QString> editedText(const QWidget *editor);

private:
    QIcon m_myOpenIcon;
    QIcon m_myClosedIcon;
    QIcon m_myLeafIcon;
    QColor m_focusColor;
    QColor m_nonFocusColor;
    QColor m_yellowColor;
    bool m_wantsYellow = true;
};
