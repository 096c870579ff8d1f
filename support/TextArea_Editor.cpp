#include "TextArea_Editor.h"

#include "BlockTransformer.h"
#include "Converter_ListToStrings.h"
#include "Indenter.h"
#include "NodeTextRule.h"
#include "MonospaceFont.h"
#include "Undo.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextOption>
#include <QUrl>

TextArea_Editor::TextArea_Editor(QWidget *parent)
    : TextArea_Hilighted(parent)
{
    const QFont font = MonospaceFont::create(12);
    setFont(font);
    // Wrapping is off until the editor switches it on; then at word boundaries.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::WordWrap);
    // A tab is one column wide.
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(u' '));
    m_undo = std::make_unique<Undo>();
    m_undo->addUndo(this);
    m_indenter = std::make_unique<Indenter>(this);
}

TextArea_Editor::~TextArea_Editor() = default;

void TextArea_Editor::discardAllEdits()
{
    m_undo->discardAllEdits();
}

std::optional<QString> TextArea_Editor::getClipContentForPaste()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data)
        return std::nullopt;
    // A plain-text format of its own; QMimeData::hasText() also answers true
    // for a list of files.
    bool plainText = false;
    for (const QString &format : data->formats())
        plainText = plainText || format.startsWith(QLatin1String("text/plain"));
    if (plainText)
        return data->text();
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty() && urls.constFirst().isLocalFile())
            return QFileInfo(urls.constFirst().toLocalFile()).absoluteFilePath();
    }
    return std::nullopt;
}

void TextArea_Editor::indent()
{
    m_indenter->indent();
}

void TextArea_Editor::loadEditor(const std::optional<QStringList> &lines)
{
    setListeningToDocument(false);
    setText(lines ? Converter_ListToStrings::convert(*lines) : QString());
    // A new Template starts a new history: undo never brings back the text
    // of the one shown before.
    discardAllEdits();
    setListeningToDocument(true);
    setChanged(false);
}

void TextArea_Editor::unindent()
{
    m_indenter->unindent();
}

void TextArea_Editor::paste()
{
    if (isReadOnly())
        return;
    const std::optional<QString> text = getClipContentForPaste();
    if (!text)
        return;
    // A NUL saved into a Template makes the file unreadable; CR and the other
    // control characters have no place in one either.
    const QString rewritten = BlockTransformer::transformEditorText(NodeTextRule::withoutControls(*text));
    insertPlainText(rewritten);
    ensureCursorVisible();
}

void TextArea_Editor::insertFromMimeData(const QMimeData *source)
{
    // The paste command and key hand over the clipboard's own data; drops
    // and the selection paste go in as they are.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && source && source == clipboard->mimeData(QClipboard::Clipboard)) {
        paste();
        return;
    }
    if (source && source->hasText() && NodeTextRule::hasControls(source->text())) {
        insertPlainText(NodeTextRule::withoutControls(source->text()));
        return;
    }
    TextArea_Hilighted::insertFromMimeData(source);
}

void TextArea_Editor::keyPressEvent(QKeyEvent *event)
{
    // Shift+Enter would put a line break inside the line: saved, it splits
    // the line in two, yet indenting treats it as one. Make it a real one.
    if (event->matches(QKeySequence::InsertLineSeparator) && !isReadOnly()) {
        insertPlainText(QStringLiteral("\n"));
        ensureCursorVisible();
        event->accept();
        return;
    }
    TextArea_Hilighted::keyPressEvent(event);
}
