#include "ClipboardListener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

ClipboardListener::ClipboardListener(QObject *owner) : m_owner(owner) {}

void ClipboardListener::sendTextToClipboard(QObject *, const QString &text)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        qWarning("Clipboard written outside the GUI thread; ignored");
        return;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(filterCRLF(text), QClipboard::Clipboard);
}

void ClipboardListener::sendTextToClipboard(const QString &text)
{
    sendTextToClipboard(m_owner, text);
}

void ClipboardListener::clearClipboard()
{
    sendTextToClipboard(QString());
}

QString ClipboardListener::filterCRLF(const QString &text)
{
    QString filtered = text;
    filtered.remove(QLatin1Char('\r'));
    return filtered;
}
