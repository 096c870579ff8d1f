#include "TemplateFileReader.h"

#include "SystemError.h"

#include "ContentDigest.h"
#include "CutShortClaim.h"
#include "ListLoaderUTF8.h"
#include "PathPresence.h"
#include "TreeMaker.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

#include <cerrno>
#include <unistd.h>

namespace TemplateFileReader {

Result read(const std::optional<QString> &file, const QString &keepFolder)
{
    Result result;
    try {
        if (!file) {
            result.root = TreeMaker::makeRoot(std::nullopt);
            return result;
        }
        // Whatever the bytes turn out to be: a tear inside a character makes
        // them no UTF-8, and that file is the one most in need of its version.
        if (!keepFolder.isEmpty())
            result.cutShort = CutShortClaim::claim(*file, keepFolder).copies;
        const QFileInfo info(*file);
        // Only a name with nothing behind it is a new, empty Template; a
        // dangling link or a folder that may not be searched is not.
        const bool absent = PathPresence::isAbsent(*file);
        result.stamp = FileStamp::ofPath(*file);
        ListLoaderUTF8 loader;
        // A NUL is looked for in the bytes as they are read, not in every line.
        loader.setStopAtNul(true);
        ContentDigest digest;
        loader.setDigest(&digest);
        TreeMaker maker;
        maker.begin(info.fileName());
        const bool read = loader.load(*file, [&maker](QStringView line) {
            maker.addLine(line);
            return true;
        }); // logs its failures
        // Taken around the read: equal stamps mean the lines are that file's.
        if (result.stamp && FileStamp::ofPath(*file) != result.stamp)
            result.stamp->size = -1;
        if (!read) {
            if (!absent) {
                // There is a file, but it cannot be read: showing an empty
                // tree would let the next edit save over it.
                result.problem = QStringLiteral("Can't read Template: ") + *file;
                // And why: a link whose target is gone reads as a file that
                // is there; the user must know which file to look for.
                const QFileInfo link(*file);
                if (link.isSymLink() && !link.exists())
                    result.problem += QStringLiteral(": the link's target is missing: ") + link.symLinkTarget();
                else if (::access(QFile::encodeName(*file).constData(), R_OK) != 0)
                    result.problem += QStringLiteral(": ") + SystemError::text(errno);
                return result;
            }
            result.root = TreeMaker::makeRoot(info.fileName());
            return result;
        }
        if (loader.sawNul()) {
            result.problem = QStringLiteral("Not a text file, Template not loaded: ") + *file;
            return result;
        }
        // Bytes that are not UTF-8 would be written back as U+FFFD by the
        // next save: the letters they stand for would be gone.
        if (!loader.wasValidUtf8()) {
            result.problem = QStringLiteral("Not UTF-8 text, Template not loaded: ") + *file;
            return result;
        }
        result.root = maker.takeTree();
        result.digest = digest.result();
    } catch (const std::exception &e) {
        result.root.reset();
        result.problem = QStringLiteral("Can't load Template: ") + file.value_or(QString()) + QStringLiteral(": ")
                         + QString::fromLocal8Bit(e.what());
    }
    return result;
}

} // namespace TemplateFileReader
