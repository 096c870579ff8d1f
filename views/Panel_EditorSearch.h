#pragma once

#include <QWidget>

class QAction;
class QToolButton;
class TextField_Limited;
class TextSearcher;

// The editor's find bar: Search, Next and the find field in a row. Enter in
// the field searches like Search. A search without a hit greys Next, labels
// it "Done" and disables it, so only Search starts over; a later hit gives
// it back its label, colour and use. After every search the text area gets
// the focus, so a hit can be typed over at once.
class Panel_EditorSearch : public QWidget
{
    Q_OBJECT

public:
    // Builds the bar around the field and the finder (neither owned).
    static Panel_EditorSearch *create(TextField_Limited *textField, TextSearcher *textSearcher,
                                      QWidget *parent = nullptr);

    Panel_EditorSearch(TextField_Limited *textField, TextSearcher *textSearcher,
                       QWidget *parent = nullptr);

    // The first hit of the field's text from the top; true when found.
    bool doSearchAction();
    // The next hit after the caret; true when found.
    bool doNextAction();
    void processResult(bool found);

    TextField_Limited *textField() const { return m_textField; }
    QToolButton *searchButton() const { return m_button_DoTextSearch; }
    QToolButton *nextButton() const { return m_button_DoNextTextSearch; }
    QAction *searchAction() const { return m_action_DoTextSearch; }
    QAction *nextAction() const { return m_action_DoNextTextSearch; }

private:
    void setNextButtonColor(const QColor &color);

    TextField_Limited *m_textField;
    TextSearcher *m_textSearcher;
    QAction *m_action_DoTextSearch = nullptr;
    QAction *m_action_DoNextTextSearch = nullptr;
    QToolButton *m_button_DoTextSearch = nullptr;
    QToolButton *m_button_DoNextTextSearch = nullptr;
};
