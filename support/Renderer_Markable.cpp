#include "Renderer_Markable.h"

#include "BrindlowIcons.h"
#include "Colors.h"
#include "NodeTextRule.h"
#include "NodeTreeModel.h"
#include "Tree_Displayable.h"

#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>

namespace {

constexpr int ICON_SIZE = 16;
constexpr int ICON_GAP = 4;
constexpr int PADDING = 2;

// The text an in-place editor was given when it opened.
constexpr char OPENED_TEXT[] = "brindlowOpenedText";

QVariant editorValue(const QWidget *editor)
{
    return editor ? editor->metaObject()->userProperty().read(editor) : QVariant();
}

} // namespace

Renderer_Markable::Renderer_Markable(QObject *parent)
    : QStyledItemDelegate(parent),
      m_myOpenIcon(BrindlowIcons::getTreeNodeIcon()),
      m_myClosedIcon(BrindlowIcons::getTreeNodeIcon()),
      m_myLeafIcon(BrindlowIcons::getLeafNodeIcon()),
      m_focusColor(Colors::getFocusColor()),
      m_nonFocusColor(Qt::white),
      m_yellowColor(Colors::getYellowColor())
{
}

Renderer_Markable::RowLook Renderer_Markable::getTreeCellRendererComponent(
    const Tree_Displayable *tree, const Node_Markable &node, bool selected, bool expanded,
    bool leaf) const
{
    RowLook look;
    setMarkedNodeColor(look, tree, node);
    setIcon(look, node, expanded, leaf);
    setPrompt(look, node);
    setBorder(look, selected);
    look.selected = selected;
    if (selected && !(node.isMarked() && m_wantsYellow))
        look.background = m_focusColor;
    return look;
}

void Renderer_Markable::setBorder(RowLook &look, bool selected) const
{
    look.border = selected;
}

void Renderer_Markable::setIcon(RowLook &look, const Node_Markable &, bool expanded, bool leaf) const
{
    look.icon = leaf ? m_myLeafIcon : (expanded ? m_myOpenIcon : m_myClosedIcon);
}

void Renderer_Markable::setMarkedNodeColor(RowLook &look, const Tree_Displayable *tree,
                                           const Node_Markable &node) const
{
    // The unselected background; a selected row is light green unless marked.
    if (node.isMarked() && m_wantsYellow)
        look.background = m_yellowColor;
    else if (tree && tree->hasTreeFocus())
        look.background = m_focusColor;
    else
        look.background = m_nonFocusColor;
}

void Renderer_Markable::setPrompt(RowLook &look, const Node_Markable &node) const
{
    // Never more than a row can show: a label of megabytes would take
    // seconds to measure.
    look.text = NodeTreeModel::shownText(node);
}

void Renderer_Markable::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const Node_Markable *node = NodeTreeModel::nodeFromIndex(index);
    if (!node) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const auto *tree = qobject_cast<const Tree_Displayable *>(option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const bool expanded = option.state & QStyle::State_Open;
    const RowLook look = getTreeCellRendererComponent(tree, *node, selected, expanded, node->isLeaf());

    const QFontMetrics metrics(option.font);
    const int width = qMin(option.rect.width(),
                           PADDING + ICON_SIZE + ICON_GAP + metrics.horizontalAdvance(look.text) + PADDING);
    const QRect label(option.rect.left(), option.rect.top(), width, option.rect.height());

    painter->save();
    painter->fillRect(label, look.background);
    int x = label.left() + PADDING;
    if (!look.icon.isNull()) {
        const QRect iconRect(x, label.top() + (label.height() - ICON_SIZE) / 2, ICON_SIZE, ICON_SIZE);
        look.icon.paint(painter, iconRect);
    }
    x += ICON_SIZE + ICON_GAP;
    painter->setFont(option.font);
    painter->setPen(QColor(Qt::black));
    painter->drawText(QRect(x, label.top(), label.right() - x + 1, label.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look.text);
    if (look.border) {
        painter->setPen(QPen(QColor(Qt::black), 1));
        painter->drawRect(label.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize Renderer_Markable::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Node_Markable *node = NodeTreeModel::nodeFromIndex(index);
    if (!node)
        return QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const int width = PADDING + ICON_SIZE + ICON_GAP
                      + metrics.horizontalAdvance(NodeTreeModel::shownText(*node)) + PADDING;
    return {width, ROW_HEIGHT};
}

QWidget *Renderer_Markable::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return nullptr;
    // A plain line field, not Qt's default one for texts, which sizes itself
    // to the cell and its text and so would undo updateEditorGeometry.
    auto *editor = new QLineEdit(parent);
    editor->setFrame(editor->style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, editor));
    // A line field takes at most its maxLength characters: the rest would
    // be gone from the node on the next commit.
    const QMetaProperty property = editor->metaObject()->userProperty();
    property.write(editor, text);
    if (property.read(editor).toString() != text) {
        delete editor;
        return nullptr;
    }
    return editor;
}

void Renderer_Markable::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // A row shows the label alone; the field holds the whole text, so it
    // reaches from the cell's left edge to the right edge of the visible
    // tree (the editor's parent is the view's viewport).
    if (!editor || !editor->parentWidget())
        return;
    QRect geometry = editor->geometry();
    geometry.setLeft(option.rect.left());
    geometry.setRight(qMax(geometry.right(), editor->parentWidget()->rect().right()));
    editor->setGeometry(geometry);
}

void Renderer_Markable::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    if (editor)
        editor->setProperty(OPENED_TEXT, editorValue(editor));
}

void Renderer_Markable::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const
{
    // Left as it was opened: the node keeps its text byte for byte, whatever
    // form the rule would give it.
    const std::optional<QString> typed = editedText(editor);
    if (typed && model)
        model->setData(index, NodeTextRule::typedText(*typed), Qt::EditRole);
}

std::optional<QString> Renderer_Markable::editedText(const QWidget *editor)
{
    const QVariant value = editorValue(editor);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QVariant opened = editor->property(OPENED_TEXT);
    if (opened.isValid() && opened == value)
        return std::nullopt;
    return value.toString();
}
