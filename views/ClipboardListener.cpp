/*
 * Puts text on the system clipboard as a ClipboardText over a range of a shared string; every
 * overload ends in the ranged static one, which acts only in the GUI thread of a running
 * QGuiApplication.
 */
#include "ClipboardListener.h"

#include "ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

ClipboardListener::ClipboardListener(QObject *owner) : m_owner(owner) {}

void ClipboardListener::sendTextToClipboard(QObject *owner, const QString &text)
{
    sendTextToClipboard(owner, text, 0, text.size());
}

void ClipboardListener::sendTextToClipboard(QObject *, const QString &source, qsizetype start,
                                            qsizetype size)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        qWarning("Clipboard written outside the GUI thread; ignored");
        return;
    }
    // The clipboard takes ownership of the mime data; its text is made only when read.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(new ClipboardText(source, start, size), QClipboard::Clipboard);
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
    // Drops every carriage return, so "a\r\nb" becomes "a\nb".
    filtered.remove(QLatin1Char('\r'));
    return filtered;
}
