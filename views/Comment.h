#pragma once

#include "TextArea_Hilighted.h"

#include "CommentSubstituter.h"
#include "ContentPreview.h"
#include "Node_Markable.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class ClipboardListener_Comment;

// The content pane below the Template tree: shows the content of the node
// the user selected, after writing the current token values into the node,
// and keeps the system clipboard in step with its text (once
// addClipboardListener has run): every change of the text, by the program or
// by typing, puts the whole new text, carriage returns removed, on the
// clipboard; clearing the pane empties it.
//
// A content too long to lay out (ContentPreview::isNeeded: a line of
// thousands of characters, or more than a hundred thousand characters) is
// shown as a read-only preview; the pane's text (getText) and so the
// clipboard stay the whole content, and copying from the preview copies
// from the content.
class Comment : public TextArea_Hilighted
{
    Q_OBJECT

public:
    // The pane's text as a part of a string: all of a text set, or the part
    // of a node's text that is its content (shared, not copied).
    struct TextPart
    {
        QString source;
        qsizetype start = 0;
        qsizetype size = 0;
        QStringView view() const { return QStringView(source).mid(start, size); }
    };

    explicit Comment(QWidget *parent = nullptr);
    ~Comment() override;

    // Shows the node (null: nothing happens); see setCommentText and the
    // password rule. The caret goes to the start.
    void setNode(Node_Markable *node);
    // Token values into the node, then the node's content as the whole text.
    void setCommentText(Node_Markable *node);
    // Hides the pane when the password rule holds for the node, shows it
    // otherwise; true when it was hidden.
    bool hideOrUnhidePassword(const Node_Markable *node);
    // True when "hidepassword" is on and the node's text, in any case,
    // holds "password".
    static bool shouldHidePassword(const Node_Markable *node);
    // The pane's whole text to the clipboard (nothing before
    // addClipboardListener).
    void sendTextToClipboard();
    void sendTextToClipboard(const QString &text);
    void addClipboardListener();
    void removeClipboardListener();
    // Another program took the clipboard: nothing to do.
    void lostOwnership() {}

    // The whole text: the content while a preview is shown.
    QString getText() const override;
    void setText(const QString &text) override;
    // The whole text without copying the content of a preview.
    TextPart textPart() const;
    // The preview shown, or nothing when the text is shown as it is.
    const std::optional<ContentPreview> &preview() const { return m_preview; }

    ClipboardListener_Comment *clipboardListener() const { return m_clipboardListener.get(); }

protected:
    QMimeData *createMimeDataFromSelection() const override;

private:
    void showText(const QString &source, qsizetype start, qsizetype size);

    CommentSubstituter m_substituter;
    std::optional<ContentPreview> m_preview;
    std::unique_ptr<ClipboardListener_Comment> m_clipboardListener;
};
