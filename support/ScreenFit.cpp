/*
 * Helps text and dialogs fit the screen and stay in front. breakable adds zero-width spaces to
 * long unbroken runs so that word wrap can break them, and wrapWithin applies this to a label that
 * is too wide. excerpt shortens text around a focus point. availableArea gives the usable screen
 * area that capWidth and fitText size against. showInFront sets the stay-on-top flag and attaches
 * a named Show action through onEachShow.
 */
#include "ScreenFit.h"

#include "MessageText.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace {

const QChar ZERO_WIDTH_SPACE(0x200B);

// Characters after which a line may break anyway.
bool breaksRun(QChar c)
{
    return c.isSpace() || c == ZERO_WIDTH_SPACE || c == QLatin1Char('-');
}

bool staysOnTop(const QWidget *window)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return true;
    // A shown window may have had its native flag changed in place.
    const QWindow *handle = window->windowHandle();
    return handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// Runs its action each time its window is shown, before the window system
// maps it.
class OnShow final : public QObject
{
public:
    OnShow(QWidget *window, const QString &name, std::function<void()> action)
        : QObject(window), m_window(window), m_action(std::move(action))
    {
        setObjectName(name);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            m_action();
        // Returning false lets the Show event reach the window as usual.
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_action;
};

} // namespace

QString ScreenFit::breakable(const QString &text, int run)
{
    if (run <= 0)
        return text;
    QString result;
    result.reserve(text.size() + text.size() / run);
    int length = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        result.append(c);
        if (breaksRun(c)) {
            length = 0;
            continue;
        }
        // A surrogate pair stays whole.
        if (c.isHighSurrogate())
            continue;
        // With run 3, "abcdef" becomes "abc", a zero-width space, then "def". No break goes after
        // the last character or before a character that already breaks a run.
        if (++length >= run && i + 1 < text.size() && !breaksRun(text.at(i + 1))) {
            result.append(ZERO_WIDTH_SPACE);
            length = 0;
        }
    }
    return result;
}

QString ScreenFit::excerpt(const QString &text, qsizetype focus, int keep, bool *shortened)
{
    if (shortened)
        *shortened = false;
    // Text no longer than two keeps comes back whole, with shortened left false.
    if (keep <= 0 || text.size() <= 2 * keep)
        return text;
    if (shortened)
        *shortened = true;
    const QChar ellipsis(0x2026);
    // Cut points moved off the middle of a surrogate pair.
    const auto atBoundary = [&text](qsizetype at) {
        at = qBound<qsizetype>(0, at, text.size());
        if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
            --at;
        return at;
    };
    const qsizetype headEnd = atBoundary(keep);
    // The middle piece starts half a keep before the focus, or is the last keep characters when
    // focus is negative, and never starts inside the head.
    qsizetype from = focus < 0 ? text.size() - keep : focus - keep / 2;
    from = atBoundary(qMax(from, headEnd));
    const qsizetype to = atBoundary(qMin<qsizetype>(text.size(), from + keep));
    // For 100 characters with keep 10 and focus 50: headEnd is 10, from is 45 and to is 55. The
    // result is characters 0–9, an ellipsis, characters 45–54 and a closing ellipsis.
    QString shown = text.left(headEnd);
    if (from > headEnd)
        shown += ellipsis;
    shown += text.mid(from, to - from);
    if (to < text.size())
        shown += ellipsis;
    return shown;
}

QRect ScreenFit::availableArea(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    // A hidden window that has a parent is measured on the screen of the parent's window.
    if (window && !window->isVisible() && window->parentWidget())
        window = window->parentWidget()->window();
    if (const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect();
}

int ScreenFit::widestWindow(const QWidget *widget)
{
    const QRect area = availableArea(widget);
    return area.isValid() ? area.width() : QWIDGETSIZE_MAX;
}

void ScreenFit::wrapWithin(QLabel *label, int width)
{
    // A non-positive width, or a label that already fits, leaves the label unchanged.
    if (!label || width <= 0 || label->sizeHint().width() <= width)
        return;
    // Assistive technology reads the text itself, not the added breaks.
    if (label->accessibleName().isEmpty())
        label->setAccessibleName(label->text());
    label->setText(breakable(label->text()));
    label->setWordWrap(true);
    label->setMaximumWidth(width);
}

void ScreenFit::capWidth(QWidget *window)
{
    if (!window)
        return;
    const int widest = widestWindow(window);
    if (widest == QWIDGETSIZE_MAX)
        return;
    window->setMaximumWidth(widest);
    if (window->width() > widest)
        window->resize(widest, window->height());
}

void ScreenFit::fitText(MessageText *text, const QWidget *window, int besides)
{
    if (!text)
        return;
    const QRect area = availableArea(window);
    if (!area.isValid())
        return;
    // The dialog's own margins and frame take some of the width.
    const int margins = 64;
    // Both limits are at least 100 pixels. For a 1920×1080 area with besides 200, the width is
    // 1656 and the height is 810.
    text->fitWithin(qMax(100, area.width() - besides - margins), qMax(100, area.height() * 3 / 4));
}

void ScreenFit::keepAboveProgram(QWidget *dialog)
{
    // A visible dialog is left alone, because changing window flags on a shown widget hides it.
    if (!dialog || dialog->isVisible())
        return;
    bool above = false;
    // The dialog stays on top only while some other visible top-level window does.
    for (const QWidget *other : QApplication::topLevelWidgets())
        above = above || (other != dialog && other->isVisible() && staysOnTop(other));
    // A dialog kept between showings follows the state of the moment.
    if (dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != above)
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, above);
}

void ScreenFit::showInFront(QWidget *dialog)
{
    if (!dialog)
        return;
    keepAboveProgram(dialog);
    onEachShow(dialog, QStringLiteral("ScreenFit::showInFront"), [dialog] {
        dialog->raise();
        dialog->activateWindow();
    });
}

// A direct child that already has this name means an action is attached. A second call then
// installs nothing, and its action is dropped.
void ScreenFit::onEachShow(QWidget *window, const QString &name, std::function<void()> action)
{
    // By name: findChild by type needs a meta-object of its own.
    if (window && !window->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        window->installEventFilter(new OnShow(window, name, std::move(action)));
}
