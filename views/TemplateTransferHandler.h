#pragma once

#include <QFileInfo>
#include <QPointer>
#include <QString>

#include <optional>

class QMimeData;
class QWidget;
class Template;

// Turns a paste or a drop on the Template tree into one text and hands it to
// the view, which makes nodes of it under the selected node. The data is
// copied out of the transfer at once and inserted from a queued call, so a
// slow title fetch or a message box never runs inside a drag. Drops are
// copies only; nothing is ever dragged out of the tree.
class TemplateTransferHandler
{
public:
    // Link files that a browser drops for a web address.
    static const QString URL;     // ".url"
    static const QString WEBSITE; // ".website"

    // One paste or drop as the handler sees it.
    struct TransferSupport
    {
        const QMimeData *data = nullptr;
        bool drop = false;
        // What the drag source allows, and what the drop will do.
        Qt::DropActions sourceActions = Qt::CopyAction;
        Qt::DropAction dropAction = Qt::IgnoreAction;
    };

    explicit TemplateTransferHandler(Template *view);

    // False without a current Template (the message comes at a drop or a
    // paste, once, never while a drag moves) and for a drop whose source
    // does not offer copying.
    bool canImport(TransferSupport &support);
    // The first local file of the transfer, nothing without one.
    std::optional<QFileInfo> getFileData(const TransferSupport &support) const;
    // The file's absolute path; with "wantsfname" its name, ": " and the path.
    QString getFileInsert(const QFileInfo &file) const;
    // The transfer's plain text, nothing without one.
    std::optional<QString> getStringData(const TransferSupport &support) const;
    bool handleDrag(TransferSupport &support);
    bool handlePaste(TransferSupport &support);
    // True when a text was taken for insertion (it is inserted in a later
    // GUI event).
    bool importData(TransferSupport &support);
    static bool isWebsiteLink(const QFileInfo &file);
    // A node text for a text from outside that keeps all of it: the text
    // itself when it reads back, else "Label [text]" (the form of a pasted
    // block) when that does.
    static QString wholeTextForm(const QString &text);
    // A node text with this label and this content when one reads back
    // (NodeTextRule::labelled); else the content alone as wholeTextForm.
    static QString labelledForm(const QString &label, const QString &content);
    void setDropSupportToCopy(TransferSupport &support) const;
    void showMissingTemplateDialog(QWidget *parent) const;

private:
    bool insertLater(const QString &text);

    QPointer<Template> m_template;
};
