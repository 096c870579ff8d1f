#include "TemplateSave.h"

#include "AtomicFileWriter.h"
#include "ContentDigest.h"
#include "FileStamp.h"
#include "ListSaverUTF8.h"
#include "ModelHooks.h"
#include "OutsideVersionCopy.h"
#include "PathMaker.h"
#include "TemplateFileStamps.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The reason a failed write gives, without the path it starts with.
QString reasonOf(const QString &path, const QString &message)
{
    const QString prefix = path + QStringLiteral(": ");
    return message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

// One save's run through the steps.
class Run final
{
public:
    Run(const TemplateSave::Request &request, const TemplateSave::Hooks &hooks)
        : m_request(request), m_hooks(hooks), m_path(request.path)
    {
    }
    ~Run() { closeReplaced(); }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    TemplateSave::Outcome save(const TemplateSave::Writer &writer);

private:
    using Copy = std::function<std::optional<OutsideVersionCopy::Kept>(QString *why, bool *keepsChanging)>;
    bool keepVersionWrittenOutside(bool lastLook, QString *problem);
    bool keepOutsideVersion(const Copy &copy, QString *problem);
    bool keepReplacing(int fd, const QByteArray &digest, QString *problem);
    void keepLateVersion(const std::optional<QString> &copy, const QString &why);
    bool lastLook(QString *problem);
    void lookAtReplaced();
    bool write(QByteArray *digest, QString *problem);
    void closeReplaced();

    const TemplateSave::Request &m_request;
    const TemplateSave::Hooks &m_hooks;
    const QString m_path;
    TemplateSave::Outcome m_outcome;
    std::optional<FileStamp> m_written;
    // The file the rename replaces, open from before the last look.
    int m_replaced = -1;
    std::optional<FileStamp> m_replacedStamp;
    std::optional<QByteArray> m_knownDigest;
};

// A version someone else wrote since the program last read or wrote the file
// is kept as a copy, and what the copy holds is known from then on. False,
// with the reason, when a version is there and cannot be kept, or the file
// was written again after a copy this save kept.
bool Run::keepVersionWrittenOutside(bool lastLook, QString *problem)
{
    TemplateFileStamps &stamps = TemplateFileStamps::instance();
    std::function<void()> whileReading;
    if (m_hooks.whileLooking)
        whileReading = [this] { m_hooks.whileLooking(m_path); };
    for (;;) {
        const TemplateFileStamps::Check check = stamps.check(m_path, whileReading);
        if (check.state == TemplateFileStamps::State::Removed && !lastLook && m_outcome.copies.isEmpty())
            ModelHooks::log(QStringLiteral("Template removed outside Brindlow, written again: ") + m_path);
        if (check.state != TemplateFileStamps::State::Changed)
            return true;
        const auto copy = [this](QString *why, bool *keepsChanging) {
            return OutsideVersionCopy::keep(m_path, m_request.copyFolder, why, keepsChanging);
        };
        if (!keepOutsideVersion(copy, problem))
            return false;
    }
}

// Keeps the version found written outside through copy, logs it and notes
// it as known. False, with the reason, when it can't be kept or a copy was
// kept already in this save (the file keeps changing).
bool Run::keepOutsideVersion(const Copy &copy, QString *problem)
{
    QString why;
    bool keepsChanging = !m_outcome.copies.isEmpty();
    std::optional<OutsideVersionCopy::Kept> kept;
    if (!keepsChanging) {
        if (m_hooks.beforeCopy)
            m_hooks.beforeCopy(m_path);
        kept = copy(&why, &keepsChanging);
    }
    if (keepsChanging) {
        ModelHooks::log(QStringLiteral("Template changed outside Brindlow, not saved: ") + m_path
                        + QStringLiteral(": it keeps changing"));
        *problem = QStringLiteral("changed outside Brindlow, and it keeps changing");
        m_outcome.keepsChanging = true;
        return false;
    }
    if (!kept) {
        ModelHooks::log(QStringLiteral("Template changed outside Brindlow, not saved: ") + m_path
                        + QStringLiteral(": can't keep its version: ") + why);
        *problem = QStringLiteral("changed outside Brindlow, and that version can't be kept: ") + why;
        return false;
    }
    ModelHooks::log(QStringLiteral("Template changed outside Brindlow: ") + m_path
                    + QStringLiteral(": that version kept as ") + kept->path);
    m_outcome.copies.append(kept->path);
    // What the copy holds, read once: a save that fails now, and those
    // after it, find it known, and a write after that read is new.
    TemplateFileStamps::instance().noteRead(m_path, kept->version.stamp, kept->version.digest);
    if (m_hooks.kept)
        m_hooks.kept(m_path);
    return true;
}

// In place, the bytes about to be replaced: another version than the last
// look saw was written since, and is kept as any other (from the open file).
bool Run::keepReplacing(int fd, const QByteArray &digest, QString *problem)
{
    const std::optional<QByteArray> known = TemplateFileStamps::instance().knownDigest(m_path);
    if (!known || *known == digest)
        return true;
    return keepOutsideVersion(
        [&](QString *why, bool *) { return OutsideVersionCopy::keepOpen(fd, m_path, m_request.copyFolder, why); },
        problem);
}

// A version someone else wrote while the file was being replaced: kept, or
// told as lost.
void Run::keepLateVersion(const std::optional<QString> &copy, const QString &why)
{
    if (!copy) {
        ModelHooks::log(QStringLiteral("Template written outside Brindlow while it was saved, that version lost: ")
                        + m_path + QStringLiteral(": ") + why);
        m_outcome.versionLost = why;
        return;
    }
    ModelHooks::log(QStringLiteral("Template written outside Brindlow while it was saved: ") + m_path
                    + QStringLiteral(": that version kept as ") + *copy);
    m_outcome.copies.append(*copy);
    if (m_hooks.kept)
        m_hooks.kept(m_path);
}

// The look just before the new content takes the file's place. The file
// it judges is opened first and stays open across the rename.
bool Run::lastLook(QString *problem)
{
    if (m_hooks.beforeReplace)
        m_hooks.beforeReplace(m_path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        closeReplaced();
        m_replaced = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_replaced >= 0)
            m_replacedStamp = FileStamp::ofDescriptor(m_replaced);
        if (!keepVersionWrittenOutside(true, problem))
            return false;
        // The file looked at is the one held open (else another took its
        // place in between: hold that one).
        const std::optional<FileStamp> atPath = FileStamp::ofPath(m_path);
        const bool same = m_replacedStamp && atPath && atPath->present && atPath->device == m_replacedStamp->device
                          && atPath->inode == m_replacedStamp->inode;
        if (same || m_replaced < 0) {
            m_knownDigest = TemplateFileStamps::instance().knownDigest(m_path);
            return true;
        }
    }
    closeReplaced(); // keeps being replaced: no look after the rename
    return true;
}

// After the rename: a write that reached the replaced file after the last
// look is someone else's version, kept as any other.
void Run::lookAtReplaced()
{
    if (m_hooks.replaced)
        m_hooks.replaced(m_path);
    if (m_replaced < 0 || !m_replacedStamp)
        return;
    const std::optional<FileStamp> now = FileStamp::ofDescriptor(m_replaced);
    // The rename changed its change time; a write changes its size or its
    // modification time, unless it came in the tick of the stamp.
    const bool untouched = now && now->size == m_replacedStamp->size
                           && now->mtimeSeconds == m_replacedStamp->mtimeSeconds
                           && now->mtimeNanoseconds == m_replacedStamp->mtimeNanoseconds;
    if (untouched && m_replacedStamp->settled())
        return;
    if (m_knownDigest) {
        const std::optional<TemplateFileStamps::Reading> reading =
            TemplateFileStamps::readOpenVersion(m_replaced, m_path);
        if (reading && reading->steady && reading->version.digest == *m_knownDigest)
            return; // the same bytes: a change of metadata alone
    } else if (untouched) {
        return; // nothing known to compare with, and nothing seen to change
    }
    QString why;
    const std::optional<OutsideVersionCopy::Kept> kept =
        OutsideVersionCopy::keepOpen(m_replaced, m_path, m_request.copyFolder, &why);
    keepLateVersion(kept ? std::optional<QString>(kept->path) : std::nullopt, why);
}

bool Run::write(QByteArray *digest, QString *problem)
{
    AtomicFileWriter::Commit commit;
    commit.keepFolder = m_request.copyFolder;
    // From the written file's descriptor, before the sync and the rename:
    // whatever lands in the file after it is someone else's.
    commit.written = [this](const FileStamp &stamp) {
        m_written = stamp;
        if (m_hooks.written)
            m_hooks.written(m_path);
    };
    commit.beforeReplace = [this](QString *why) {
        const bool go = lastLook(why);
        if (go && m_hooks.looked)
            m_hooks.looked(m_path);
        return go;
    };
    commit.replaced = [this] { lookAtReplaced(); };
    commit.replacing = [this](int fd, const QByteArray &digest, QString *why) {
        return keepReplacing(fd, digest, why);
    };
    commit.landed = [this](int fd, const QByteArray &version) {
        QString why;
        const std::optional<QString> copy =
            OutsideVersionCopy::keepBytes(fd, version, m_path, m_request.copyFolder, &why);
        keepLateVersion(copy, why);
    };
    if (m_hooks.halfway)
        commit.halfway = [this] { m_hooks.halfway(m_path); };
    if (m_hooks.sync)
        commit.sync = [this](int fd) { return m_hooks.sync(m_path, fd); };
    QString message;
    bool written = false;
    if (m_request.bytes) {
        // Atomically, through links, never over a file its user may not
        // write; only a file that is gone gets the mode.
        *digest = ContentDigest::of(*m_request.bytes);
        if (!PathMaker::makeFolderForFile(m_path))
            message = m_path + QStringLiteral(": can't create its folder");
        else
            written = AtomicFileWriter::write(m_path, *m_request.bytes, &message, commit, m_request.newFileMode);
        if (!written)
            ModelHooks::log(ListSaverUTF8::failureLine(message));
    } else {
        ContentDigest hash;
        written = ListSaverUTF8().save(m_path, *m_request.lines, commit, &hash, &message);
        *digest = hash.result();
    }
    closeReplaced();
    if (!written)
        *problem = reasonOf(m_path, message);
    return written;
}

TemplateSave::Outcome Run::save(const TemplateSave::Writer &writer)
{
    QString problem;
    // Else that version stays in the file; told as a failed save.
    if (keepVersionWrittenOutside(false, &problem)) {
        QByteArray digest;
        if (writer && !m_request.bytes) {
            const QStringList lines = m_request.lines->toStringList();
            m_outcome.written = writer(m_path, lines);
            digest = ContentDigest::of(ListSaverUTF8::encode(lines));
        } else {
            m_outcome.written = write(&digest, &problem);
        }
        if (m_hooks.afterWrite)
            m_hooks.afterWrite(m_path);
        if (m_outcome.written)
            TemplateFileStamps::instance().noteWritten(m_path, m_written, digest);
    }
    if (!m_outcome.written)
        m_outcome.reason = m_outcome.keepsChanging ? ModelHooks::text(QStringLiteral("ja")) : problem;
    return m_outcome;
}

void Run::closeReplaced()
{
    if (m_replaced >= 0)
        ::close(m_replaced);
    m_replaced = -1;
    m_replacedStamp.reset();
}

} // namespace

namespace TemplateSave {

Outcome save(const Request &request, const Writer &writer, const Hooks &hooks)
{
    Run run(request, hooks);
    return run.save(writer);
}

} // namespace TemplateSave
