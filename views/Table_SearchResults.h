#pragma once

#include "Table_Hilighted.h"

#include <array>

class SearchResultsModel;

// The results table of the search window: the highlighting table over the
// results, the Node column never shown, the other three columns sharing the
// width as 15 : 100 : 15, no row numbers.
//
// rowSelected comes once a selection has settled: at once for the keyboard
// and the program, on release while the mouse drags the selection along.
// enterPressed comes for Enter without modifiers, doubleClicked for every
// click after the first of a series. The copy key gives copyRequested for
// the selected row: a cell holds only the start of a long text, so the
// table never copies a cell itself.
class Table_SearchResults final : public Table_Hilighted
{
    Q_OBJECT

public:
    static constexpr int LABEL_SHARE = 15;
    static constexpr int CONTENT_SHARE = 100;
    static constexpr int TEMPLATE_SHARE = 15;

    explicit Table_SearchResults(SearchResultsModel *model, QWidget *parent = nullptr);

    static Table_SearchResults *create(SearchResultsModel *model, QWidget *parent = nullptr);

signals:
    // A view row (of the sorted view).
    void rowSelected(int viewRow);
    void enterPressed();
    void doubleClicked();
    // A view row (of the sorted view).
    void copyRequested(int viewRow);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void onSelectionChanged();
    void reportSelection();
    void applyShares();
    void takeSharesFromWidths();

    std::array<double, 3> m_shares;
    bool m_applyingShares = false;
    bool m_leftButtonDown = false;
    bool m_reportOnRelease = false;
};
