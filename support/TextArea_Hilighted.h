#pragma once

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QString>

#include <functional>

// The program's multi-line text area: light green while it owns the keyboard
// focus, white otherwise. It can record whether its text changed (while it
// listens to its own document) and can run every text that enters it through
// an input filter.
class TextArea_Hilighted : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Turns an inserted text (line breaks as "\n") into the text to keep.
    using InputFilter = std::function<QString(const QString &text)>;

    explicit TextArea_Hilighted(QWidget *parent = nullptr);
    ~TextArea_Hilighted() override;

    // Sets the whole text to "".
    void clear();
    bool hasChanged() const { return m_changed; }

    // The whole text with line breaks as "\n"; unlike toPlainText() it keeps
    // no-break spaces as they are.
    virtual QString getText() const;
    // Replaces the whole text (through the input filter when one is set).
    virtual void setText(const QString &text);

    // Every later insertion, whatever its path (typing, paste, drop, input
    // method, text set by the program), is replaced by filter(inserted text).
    // An empty function removes the filter.
    void setInputFilter(InputFilter filter);

    // Document listener: any insertion or removal sets the changed flag.
    void changedUpdate();
    void insertUpdate();
    void removeUpdate();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Whether the area listens to its own document (see TextArea_Editor).
    void setListeningToDocument(bool listening);
    void setChanged(bool changed) { m_changed = changed; }

private:
    void applyFocusColor(bool focused);
    void onContentsChange(int position, int charsRemoved, int charsAdded);

    bool m_changed = false;
    bool m_filtering = false;
    InputFilter m_filter;
    QMetaObject::Connection m_documentListener;
};
