// The move that never replaces: a target that is there, or that appears
// between the check and the move, stays as it was, and so does the source.
#include "NoReplaceMove.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class tst_NoReplaceMove : public QObject
{
    Q_OBJECT

private slots:
    // The lateTarget hook captures locals by reference, so clearing it after each test keeps it
    // from running in a later one.
    void cleanup() { NoReplaceMove::setBeforeMoveHook({}); }

    void moves()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("a.txt");
        const QString to = dir.filePath("b.txt");
        QVERIFY(writeBytes(from, "a\n"));
        QString error;
        // The first move succeeds and leaves the error text empty.
        QCOMPARE(NoReplaceMove::move(from, to, &error), NoReplaceMove::Result::Moved);
        QVERIFY(error.isEmpty());
        QVERIFY(!QFileInfo::exists(from));
        QCOMPARE(readBytes(to), QByteArray("a\n"));
        // The source is gone now, so the same move fails and fills in the error.
        QCOMPARE(NoReplaceMove::move(from, to, &error), NoReplaceMove::Result::Failed);
        QVERIFY(!error.isEmpty());
    }

    void lateTarget_data()
    {
        QTest::addColumn<QString>("late");
        QTest::addColumn<bool>("copy"); // the cross-file-system path
        // Each of the three kinds of late target is tried with the rename path and with the copy
        // path, six rows in all.
        for (const bool copy : {false, true}) {
            for (const char *late : {"file", "dangling link", "folder"})
                QTest::addRow("%s%s", late, copy ? ", copying" : "") << QString::fromLatin1(late) << copy;
        }
    }

    void lateTarget()
    {
        QFETCH(QString, late);
        QFETCH(bool, copy);
        QTemporaryDir dir;
        const QString from = dir.filePath("a.txt");
        const QString to = dir.filePath("b.txt");
        QVERIFY(writeBytes(from, "mine\n"));
        QStringList seen;
        // The hook runs after the existence check and before the move, which creates a target
        // inside that gap. seen proves it ran once, on the target.
        NoReplaceMove::setBeforeMoveHook([&](const QString &target) {
            seen << target;
            if (late == "file")
                QVERIFY(writeBytes(target, "late\n"));
            else if (late == "folder")
                QVERIFY(QDir().mkdir(target));
            else
                QVERIFY(QFile::link(dir.filePath("nowhere.txt"), target));
        });
        const NoReplaceMove::Result result =
            copy ? NoReplaceMove::copyThenRemove(from, to) : NoReplaceMove::move(from, to);
        // TargetExists rather than Moved: the late arrival must be caught by the move step itself,
        // and the source must stay.
        QCOMPARE(result, NoReplaceMove::Result::TargetExists);
        QCOMPARE(seen, QStringList{to});
        QCOMPARE(readBytes(from), QByteArray("mine\n"));
        if (late == "file")
            QCOMPARE(readBytes(to), QByteArray("late\n"));
        else if (late == "folder")
            QVERIFY(QFileInfo(to).isDir());
        else
            QVERIFY(QFileInfo(to).isSymLink());
        // The dangling link was not followed, so nothing was written where it points.
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere.txt")));
        // No temporary copy is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
                 QStringList({"a.txt", "b.txt"}));
    }

    void targetThereBefore()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("a.txt");
        const QString to = dir.filePath("b.txt");
        QVERIFY(writeBytes(from, "mine\n"));
        // A dangling link counts as an existing target, even though QFileInfo::exists follows it
        // and reports false.
        QVERIFY(QFile::link(dir.filePath("nowhere.txt"), to));
        int calls = 0;
        NoReplaceMove::setBeforeMoveHook([&](const QString &) { ++calls; });
        // Both the rename path and the copy path must refuse before the hook is reached.
        QCOMPARE(NoReplaceMove::move(from, to), NoReplaceMove::Result::TargetExists);
        QCOMPARE(NoReplaceMove::copyThenRemove(from, to), NoReplaceMove::Result::TargetExists);
        QCOMPARE(calls, 0); // refused at the check
        QVERIFY(QFileInfo(to).isSymLink());
        QVERIFY(!QFileInfo::exists(dir.filePath("nowhere.txt")));
        QCOMPARE(readBytes(from), QByteArray("mine\n"));
    }
};

QTEST_MAIN(tst_NoReplaceMove)
#include "tst_NoReplaceMove.moc"
