/*
 * Checks when appendToLog may write through a symbolic link. Each row sets who owns the link and
 * whether its folder is open to all users; the test then builds that layout, appends one line by
 * the link's path and looks at both the outcome and the bytes of the link's target.
 */
#include "sendlog.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The log beside links of other users, as on a shared machine.
class tst_SendLogUnix : public QObject
{
    Q_OBJECT

private slots:
    void throughLink_data();
    void throughLink();
};

void tst_SendLogUnix::throughLink_data()
{
    QTest::addColumn<bool>("strangersLink");
    QTest::addColumn<bool>("sharedFolder");
    QTest::addColumn<bool>("followed");
    QTest::newRow("another user's link in a shared folder") << true << true << false;
    QTest::newRow("one's own link in a shared folder") << false << true << true;
    QTest::newRow("another user's link in a folder only root writes") << true << false << true;
}

void tst_SendLogUnix::throughLink()
{
    QFETCH(bool, strangersLink);
    QFETCH(bool, sharedFolder);
    QFETCH(bool, followed);
    // Giving a link to another user takes root's rights, so without them the rows are skipped, not
    // failed.
    if (::geteuid() != 0)
        QSKIP("links of other users need root");
    QTemporaryDir linkFolder;
    QTemporaryDir ownFolder;
    QVERIFY(linkFolder.isValid() && ownFolder.isValid());
    // 01777 lets all users write but, by the sticky bit, not remove each other's entries, as in
    // /tmp; 0755 leaves writing to the owner, here root.
    QCOMPARE(::chmod(QFile::encodeName(linkFolder.path()).constData(), sharedFolder ? 01777 : 0755),
             0);
    const QString victim = ownFolder.filePath(QStringLiteral("victim"));
    const QByteArray victimBytes("victim's bytes\n");
    TestFiles::write(victim, victimBytes);
    const QByteArray link = QFile::encodeName(linkFolder.filePath(QStringLiteral("gonderim.log")));
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(), link.constData()), 0);
    // A bare number is enough for lchown; no account with it has to exist.
    constexpr uid_t stranger = 4242;
    // lchown changes the link itself, where chown would follow it and change the target's owner.
    if (strangersLink)
        QCOMPARE(::lchown(link.constData(), stranger, stranger), 0);

    const QString path = QFile::decodeName(link);
    bool refused = false;
    try {
        appendToLog(path, "line\n");
    } catch (const SendLogFailure &failure) {
        refused = true;
        QVERIFY2(QString::fromStdString(failure.what())
                     .startsWith(QStringLiteral("the log %1 cannot be written").arg(path)),
                 failure.what());
    }
    QCOMPARE(refused, !followed);
    // The target is compared after a refusal too: an exception thrown after the bytes were written
    // would still fail here.
    QCOMPARE(TestFiles::read(victim), followed ? victimBytes + "line\n" : victimBytes);
}

QTEST_APPLESS_MAIN(tst_SendLogUnix)
#include "tst_sendlog_unix.moc"
