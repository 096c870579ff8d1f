#include "EditorCommandsFixture.h"

#include "Brindlow.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TextArea_Editor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

const QByteArray EditorCommandsFixture::T_BYTES = "Alpha\n child one\n child two\n\nZulu: last\n";

void EditorCommandsFixture::setUpEditor()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    QGuiApplication::clipboard()->clear();
}

void EditorCommandsFixture::tearDownEditor()
{
    TemplateSaveQueue::instance().waitUntilIdle();
    TemplateSaveQueue::instance().setWriter({});
    m_fixture.reset();
}

std::unique_ptr<Brindlow> EditorCommandsFixture::startWithTemplate(const QMap<QString, QString> &settings)
{
    f().home().writeFile(QStringLiteral("Brindlow/Templates/t.txt"), T_BYTES);
    f().writeTemplate(QStringLiteral("other"), {QStringLiteral("Other node")});
    return f().startOn(QStringLiteral("t"), settings);
}

bool EditorCommandsFixture::openEditor(Brindlow &w)
{
    auto *button = w.findChild<QToolButton *>(QStringLiteral("button_EditTemplate"));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return QTest::qWaitForWindowExposed(w.templateEditor());
}

QString EditorCommandsFixture::backup() const
{
    return m_fixture->productPath(QStringLiteral("Data/~t.txt"));
}

QString EditorCommandsFixture::editorText(Brindlow &w)
{
    return w.templateEditor()->getText();
}

void EditorCommandsFixture::typeAtEnd(TemplateEditor *editor, const QString &text)
{
    QTextCursor cursor = editor->getTextArea()->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->getTextArea()->setTextCursor(cursor);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(editor->getTextArea(), Qt::Key_Return);
        QTest::keyClicks(editor->getTextArea(), lines.at(i));
    }
}
