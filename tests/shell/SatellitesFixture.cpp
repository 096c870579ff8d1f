/*
 * Sets up and tears down the state a satellite window's test runs in. The constructor forgets
 * state held in statics, loads the built-in settings and makes the product's Templates Folder the
 * current one. The destructor waits for saves, restores the queue's writer, releases the widgets
 * and forgets the static state again. The Template view and Templates list are made together on
 * the first call to view() or list(), and selecting a name in the list loads it into the view.
 */
#include "SatellitesFixture.h"

#include "LabelHandler.h"
#include "MyLogger.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "ThinScrollPane.h"

#include <QDir>
#include <QFile>

namespace {

void forgetState()
{
    // Prefs, labels and the log file live in statics, so each is reset to keep one test's state
    // out of the next.
    Prefs::setMap(std::nullopt);
    LabelHandler::reset();
    MyLogger::setLogFile(std::nullopt);
}

} // namespace

SatellitesFixture::SatellitesFixture()
{
    forgetState();
    // Defaults come first; the Templates Folder entry is then overwritten with the folder just
    // created.
    Prefs::loadPrefsFromResources();
    QDir().mkpath(templatesFolder());
    Prefs::put(QStringLiteral("folder.templates"), templatesFolder());
}

SatellitesFixture::~SatellitesFixture()
{
    // Saves must land before the widgets go. The list is released before the pane, and the static
    // state is forgotten last.
    TemplateSaveQueue::instance().waitUntilIdle();
    TemplateSaveQueue::instance().setWriter({});
    m_list.reset();
    m_pane.reset();
    forgetState();
}

QString SatellitesFixture::productPath(const QString &relative) const
{
    const QString product = m_home.filePath(QStringLiteral("Brindlow"));
    // productPath() gives the bare product folder; productPath("Data/Log.txt") gives
    // "<home>/Brindlow/Data/Log.txt".
    return relative.isEmpty() ? product : product + QLatin1Char('/') + relative;
}

bool SatellitesFixture::writeTemplate(const QString &name, const QByteArray &bytes)
{
    return m_home.writeFile(QStringLiteral("Brindlow/Templates/") + name + QStringLiteral(".txt"),
                            bytes);
}

QByteArray SatellitesFixture::readFile(const QString &path) const
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList SatellitesFixture::logTexts() const
{
    QStringList texts;
    const QString log = QString::fromUtf8(readFile(productPath(QStringLiteral("Data/Log.txt"))));
    // Empty lines are skipped. Only the first ": " splits a line, so "x: Saved: Notes" gives
    // "Saved: Notes"; a line without ": " is kept whole.
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int at = line.indexOf(QStringLiteral(": "));
        texts << (at < 0 ? line : line.mid(at + 2));
    }
    return texts;
}

void SatellitesFixture::makeViews()
{
    // Made once per fixture; later calls return the same objects.
    if (m_view)
        return;
    m_view = new Template;
    // The fixture takes ownership of the view's scroll pane.
    m_pane.reset(m_view->getScrollPane());
    m_list = std::make_unique<TemplatesList>(m_view);
    Template *view = m_view;
    QObject::connect(m_list.get(), &TemplatesList::templateSelected, view,
                     [view](const QString &name) { view->loadTemplateUsingWorker(name); });
}

Template *SatellitesFixture::view()
{
    makeViews();
    return m_view;
}

TemplatesList *SatellitesFixture::list()
{
    makeViews();
    return m_list.get();
}

bool SatellitesFixture::selectTemplate(const QString &name)
{
    list()->loadTemplatesList();
    // The view's name is read right after the selection, so true needs both the selection and a
    // view that already holds that Template.
    return list()->selectName(name) && view()->getTemplateName() == std::optional<QString>(name);
}
