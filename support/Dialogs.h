#pragma once

#include "TextArea_Hilighted.h"
#include "ThinScrollPane.h"

#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

// The OK/Cancel text-entry dialog for a label: a highlighting text area in a
// thin scroll pane, shown in a modal box. Every text that enters the area,
// by any path, goes through filterText: control characters (but tab and line
// feed) are dropped, tabs and line feeds become spaces, colons and square
// brackets are removed. Make one object per request.
class Dialogs
{
public:
    Dialogs();
    virtual ~Dialogs();
    Dialogs(const Dialogs &) = delete;
    Dialogs &operator=(const Dialogs &) = delete;

    // The input rule for every inserted text.
    virtual QString filterText(const QString &text) const;

    TextArea_Hilighted *getTextArea() const { return m_textArea; }
    ThinScrollPane *getScrollPane() const { return m_scrollPane; }

    // Puts the initial text (filtered) into the area and asks through the
    // Prompter; the area's text on OK, nothing on Cancel, Escape or close.
    std::optional<QString> showConfirmDialog(QWidget *parent, const QString &title,
                                             const QString &initialText);

protected:
    void createScrollPane();
    void createTextArea();

private:
    QPointer<TextArea_Hilighted> m_textArea;
    QPointer<ThinScrollPane> m_scrollPane;
};
