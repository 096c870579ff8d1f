/*
 * Provides the editor window for a Template file's text, tied to the Template tree view it is
 * given. The constructor builds the actions, panels, text area and search field, then sizes and
 * places the window from Prefs. When a view is given, it installs the view's tree-change guard and
 * updates the editor on every treeWritten and templateLoaded. A focus listener records the last
 * text widget for Paste. Closing without an open session hides the window and writes its bounds;
 * with a session open, requestDone decides whether the close is accepted.
 */
#include "TemplateEditor.h"

#include "BrindlowIcons.h"
#include "LabelHandler.h"
#include "LiteralAmpersands.h"
#include "Node_Markable.h"
#include "Panel_EditorSearch.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Template.h"
#include "TextArea_Editor.h"
#include "TextField_Limited.h"
#include "TextSearcher.h"
#include "ThinScrollPane.h"
#include "Trim.h"
#include "Undo.h"
#include "WindowBounds.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

TemplateEditor::TemplateEditor(Template *templateView, QWidget *parent)
    : QWidget(parent, Qt::Window), m_template(templateView)
{
    // The actions come first: setInitialWrapText below reads m_action_WrapText.
    createActions();
    m_panel_Insert = Panel_Insert::create(*this);
    m_textArea_Editor = new TextArea_Editor;
    m_toolBar_Editor = ToolBar_Editor::create(*this);
    m_textSearcher = new TextSearcher(m_textArea_Editor);
    m_textField_EditorSearch = new TextField_Limited(SEARCH_LIMIT);
    m_panel_EditorSearch = Panel_EditorSearch::create(m_textField_EditorSearch, m_textSearcher, this);
    m_dialog_EditorPrefs = Dialog_EditorPrefs::create(*this);
    buildLayout();

    const QIcon icon = BrindlowIcons::getEditIcon();
    if (!icon.isNull())
        setWindowIcon(icon);
    setWindowSize();
    setWindowLocation();
    WindowBounds::keepWithinScreenOnShow(this);
    setCurrentTitle(std::nullopt);
    setInitialWrapText();

    if (m_template) {
        // The guard holds a QPointer, so once the editor is deleted it answers false instead of
        // reaching a destroyed object.
        m_template->setTreeChangeGuard([editor = QPointer<TemplateEditor>(this)] {
            return editor && editor->holdsTypingOnShownFile();
        });
        // The one place the editor follows the tree from, whichever path
        // changed or reloaded it.
        const auto follow = [this] { updateEditorIfVisible(m_template ? m_template->getRoot() : nullptr); };
        connect(m_template, &Template::treeWritten, this, follow);
        connect(m_template, &Template::templateLoaded, this, follow);
    }

    // Paste goes to the text field or area that has or last had the focus.
    m_focusTracker = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget *, QWidget *now) { trackTextFocus(now); });
}

TemplateEditor::~TemplateEditor()
{
    // Deleting the children moves the focus: nothing may reach this object
    // once its own members are gone.
    disconnect(m_focusTracker);
    // The view's guard is emptied, so its later checks no longer consult this editor.
    if (m_template)
        m_template->setTreeChangeGuard({});
    delete m_textSearcher;
}

void TemplateEditor::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar_Editor);
    // Only the text area's pane has stretch 1, so the text gets the extra height when the window
    // is resized and the toolbar and search panel keep theirs.
    layout->addWidget(new ThinScrollPane(m_textArea_Editor, this), 1);
    layout->addWidget(m_panel_EditorSearch);
}

void TemplateEditor::trackTextFocus(QWidget *now)
{
    // Focus leaving this window, or going to no widget, keeps the last recorded text widget, so
    // Paste still has a target after another window has been used.
    if (!now || now->window() != this)
        return;
    if (qobject_cast<QLineEdit *>(now) || qobject_cast<QPlainTextEdit *>(now))
        m_lastTextFocus = now;
}

// ---- bounds ----

void TemplateEditor::setWindowSize()
{
    // The preferred size comes from Prefs, with defaults when a key is missing, and is fitted to
    // the screen at the current position; only the size is used here.
    WindowBounds::fitContents(this);
    const QRect bounds = boundsOnScreen(
        QRect(pos(), QSize(Prefs::getIntegerOrDefault(QStringLiteral("editor.width"), DEFAULT_WIDTH),
                           Prefs::getIntegerOrDefault(QStringLiteral("editor.height"), DEFAULT_HEIGHT))));
    resize(bounds.size());
}

void TemplateEditor::setWindowLocation()
{
    // The location is fitted with the size already set, so the whole window lands on the screen.
    const QRect bounds = boundsOnScreen(
        QRect(QPoint(Prefs::getIntegerOrDefault(QStringLiteral("editor.x"), DEFAULT_X),
                     Prefs::getIntegerOrDefault(QStringLiteral("editor.y"), DEFAULT_Y)),
              size()));
    move(bounds.topLeft());
}

QRect TemplateEditor::boundsOnScreen(const QRect &bounds) const
{
    return WindowBounds::fitToScreen(bounds.topLeft(), bounds.size(), this);
}

void TemplateEditor::saveFramePrefs()
{
    Prefs::putInteger(QStringLiteral("editor.width"), width());
    Prefs::putInteger(QStringLiteral("editor.height"), height());
    Prefs::putInteger(QStringLiteral("editor.x"), x());
    Prefs::putInteger(QStringLiteral("editor.y"), y());
    // A failed write is logged by the writer; the old file stays whole.
    Prefs::savePrefsMap();
}

void TemplateEditor::closeWindowAndSavePrefs()
{
    // A hidden editor holds no session; its backup, if any, stays, and
    // from now on is a crash copy like any other.
    m_sessionOpen = false;
    m_backup.release();
    hold({});
    hide();
    saveFramePrefs();
}

void TemplateEditor::closeEvent(QCloseEvent *event)
{
    // With no session open there is nothing for Done to finish, so the close is accepted at once
    // and the window is hidden.
    if (!m_sessionOpen) {
        event->accept();
        closeWindowAndSavePrefs();
        return;
    }
    // Done hides the window itself; when it failed, the window stays.
    if (requestDone())
        event->accept();
    else
        event->ignore();
}

// ---- small operations ----

void TemplateEditor::setCurrentTitle(const std::optional<QString> &file)
{
    // Only the file name is shown, passed through PrintableText; with no file the title is the
    // "eu" label.
    if (file)
        setWindowTitle(PrintableText::of(QFileInfo(*file).fileName()));
    else
        setWindowTitle(LabelHandler::get(QStringLiteral("eu")));
}

void TemplateEditor::clearEditorData()
{
    m_textArea_Editor->loadEditor(std::nullopt);
    setCurrentTitle(std::nullopt);
}

void TemplateEditor::setTextAreaFocus()
{
    QTextCursor cursor = m_textArea_Editor->textCursor();
    // The cursor moves to the start of the text before the focus is given, so the caret does not
    // stay where it last was.
    cursor.movePosition(QTextCursor::Start);
    m_textArea_Editor->setTextCursor(cursor);
    getFocus();
}

void TemplateEditor::getFocus()
{
    m_textArea_Editor->setFocus(Qt::OtherFocusReason);
}

void TemplateEditor::setSearchTextFieldToSelectedNode(const Node_Markable *node)
{
    m_textField_EditorSearch->setText(node ? node->getText() : QString());
}

void TemplateEditor::toggleLineWrap()
{
    m_textArea_Editor->setLineWrapMode(m_action_WrapText->isChecked() ? QPlainTextEdit::WidgetWidth
                                                                       : QPlainTextEdit::NoWrap);
}

void TemplateEditor::setInitialWrapText()
{
    // The editor always starts without wrapping; toggleLineWrap applies the unchecked state to the
    // text area.
    m_action_WrapText->setChecked(false);
    toggleLineWrap();
}

void TemplateEditor::toggleAlwaysOnTop()
{
    const bool onTop = m_action_AlwaysOnTop->isChecked();
    // Told to the shown window directly: QWidget::setWindowFlag would hide
    // and re-create it.
    overrideWindowFlags(onTop ? (windowFlags() | Qt::WindowStaysOnTopHint)
                              : (windowFlags() & ~Qt::WindowStaysOnTopHint));
    // Before the window is first shown windowHandle can be null; then only the overridden flags
    // are set.
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void TemplateEditor::doUndoAction()
{
    Undo *undo = m_textArea_Editor->getUndoManager();
    // With no undo manager or nothing to undo, the call returns without moving the focus.
    if (!undo || !undo->canUndo())
        return;
    undo->undo();
    getFocus();
}

void TemplateEditor::doRedoAction()
{
    Undo *undo = m_textArea_Editor->getUndoManager();
    if (!undo || !undo->canRedo())
        return;
    undo->redo();
    getFocus();
}

void TemplateEditor::requestIndent()
{
    m_textArea_Editor->indent();
    getFocus();
}

void TemplateEditor::requestUnindent()
{
    m_textArea_Editor->unindent();
    getFocus();
}

void TemplateEditor::requestPaste()
{
    // m_lastTextFocus is empty when no text widget has had the focus or the recorded one is gone;
    // the text area is then used.
    QWidget *target = m_lastTextFocus ? m_lastTextFocus.data() : m_textArea_Editor;
    // TextArea_Editor is tested first, so the text area pastes through its own type before the
    // general QPlainTextEdit case.
    if (auto *area = qobject_cast<TextArea_Editor *>(target))
        area->paste();
    else if (auto *field = qobject_cast<QLineEdit *>(target))
        field->paste();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
        plain->paste();
    target->setFocus(Qt::OtherFocusReason);
}

// ---- accessors ----

QString TemplateEditor::getText() const
{
    return documentText();
}

bool TemplateEditor::hasText() const
{
    // Text made only of characters that Trim removes counts as no text.
    return !isEmpty(getText());
}

bool TemplateEditor::isEmpty(const std::optional<QString> &text)
{
    // A missing text and a text that trims to nothing both count as empty.
    return !text || Trim::trim(*text).isEmpty();
}

QString TemplateEditor::actionText(const QString &key)
{
    // The label passes through LiteralAmpersands::escaped before it becomes action text, so an
    // ampersand in a label can reach the menu as written.
    return LiteralAmpersands::escaped(LabelHandler::get(key));
}
