#pragma once

#include "Template.h"
#include "TestHome.h"
#include "ThinScrollPane.h"

#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ScriptedPrompter;

// One Template view in its scroll pane over a temporary home: a Templates
// Folder "Templates" set in the settings, the sorted display off, the log
// and the program's services pointed into the home, and a model tester that
// fails the test on any wrong model notification. Everything is put back by
// the destructor.
class TemplateViewFixture final
{
public:
    TemplateViewFixture();
    ~TemplateViewFixture();
    TemplateViewFixture(const TemplateViewFixture &) = delete;
    TemplateViewFixture &operator=(const TemplateViewFixture &) = delete;

    Template *view() const { return m_view; }
    ThinScrollPane *pane() const { return m_pane.get(); }
    const TestHome &home() const { return *m_home; }

    QString folder() const;
    QString templateFile(const QString &name) const;
    bool write(const QString &name, const QByteArray &bytes) const;
    // The file's bytes once every queued save has been written.
    QByteArray read(const QString &name) const;
    // Writes the Template and makes it the view's current one.
    bool load(const QString &name, const QByteArray &bytes);

    // The shown tree as "level:text" in pre-order.
    QStringList shape() const;
    // The tree that the file gives when it is read back, the same way.
    QStringList fileShape(const QString &name) const;
    // The first node of the shown tree with this text.
    Node_Markable *node(const QString &text) const;
    // The selected node's text; "-" when nothing is selected.
    QString selectedText() const;
    QString logText() const;
    // Shows the pane and waits until it is on screen.
    bool show();

    // Runs a node request as the main window does: "child", "new",
    // "sibling", "parent", "edit", "label" get the answer typed into their
    // dialog (nothing: Cancel); "delete", "up", "down", "indent", "unindent"
    // act on the selection. False for an unknown operation.
    static bool request(Template *view, const QString &op, const std::optional<QString> &answer,
                        ScriptedPrompter &prompter);
    // The same with whatever prompter is in use, the dialogs over parent.
    static bool request(Template *view, const QString &op, QWidget *parent);
    // The tree of a Template file's bytes, as shape() gives it.
    static QStringList shapeOfBytes(const QByteArray &bytes);

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ThinScrollPane> m_pane; // owns the view
    Template *m_view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};
