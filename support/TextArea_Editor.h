#pragma once

#include "TextArea_Hilighted.h"

#include <QStringList>

#include <memory>
#include <optional>

class Indenter;
class QKeyEvent;
class QMimeData;
class Undo;

// The Template editor's text area: monospaced, tab one column wide, Ctrl+Z /
// Ctrl+Y undo and redo, indent and unindent by one space, loading without
// counting as a change, and a paste that rewrites the clipboard text through
// BlockTransformer::transformEditorText.
class TextArea_Editor : public TextArea_Hilighted
{
    Q_OBJECT

public:
    explicit TextArea_Editor(QWidget *parent = nullptr);
    ~TextArea_Editor() override;

    void discardAllEdits();
    // The clipboard's plain text, else the absolute path of its first file;
    // nothing when it offers neither.
    static std::optional<QString> getClipContentForPaste();
    Undo *getUndoManager() const { return m_undo.get(); }
    void indent();
    // Shows the lines (each followed by a line break) as a fresh text: not a
    // change, and with an empty undo history.
    void loadEditor(const std::optional<QStringList> &lines);
    void unindent();

    // The editor's paste: clipboard text, rewritten, replaces the selection.
    // May wait up to two seconds for a web page's title.
    void paste();

    Indenter *getIndenter() const { return m_indenter.get(); }

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Undo> m_undo;
    std::unique_ptr<Indenter> m_indenter;
};
