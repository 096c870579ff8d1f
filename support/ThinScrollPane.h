#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QScrollArea;
class QScrollBar;

// The scroll pane of every scrolled area: both scroll bars appear only when
// needed and are THICKNESS pixels thick whatever the style. A view that
// scrolls itself (text area, tree, list, table) keeps its own scroll bars,
// made thin; any other widget is put in a scroll area with thin bars. The
// pane holds the view as its only child and fills itself with it. Hiding or
// showing the view hides or shows the pane with it, so a hidden view leaves
// no empty pane behind (a split pane then gives its room to the other side).
class ThinScrollPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int THICKNESS = 13;

    explicit ThinScrollPane(QWidget *view, QWidget *parent = nullptr);

    QWidget *view() const { return m_view; }
    // The widget that scrolls: the view itself, or the scroll area around it.
    QAbstractScrollArea *scrollArea() const { return m_scrollArea; }
    QScrollBar *verticalScrollBar() const;
    QScrollBar *horizontalScrollBar() const;

    // Thin bars, shown as needed, for any scrolling view.
    static void makeThin(QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followView(bool shown);

    QPointer<QWidget> m_view;
    QPointer<QAbstractScrollArea> m_scrollArea;
    bool m_hiddenWithView = false;
};
