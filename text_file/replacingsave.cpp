#include "replacingsave.h"

#include "failurecodes.h"
#include "systemfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <vector>

using SystemFile::Access;
using SystemFile::Kind;

ReplacingSave::~ReplacingSave()
{
    discard();
}

ReplacingSave::Way ReplacingSave::refuse(int failure)
{
    discard();
    m_failure = failure;
    return Way::Refused;
}

ReplacingSave::Way ReplacingSave::startIfAbsent(const QString &path)
{
    discard();
    m_failure = FailureCode::None;
    if (SystemFile::nameExists(path))
        return refuse(FailureCode::AccessDenied);
    if (!openTemporary(QFileInfo(path).absolutePath()))
        return Way::Refused;
    m_target = path;
    m_onlyIfAbsent = true;
    return Way::Temporary;
}

ReplacingSave::Way ReplacingSave::start(const QString &path)
{
    discard();
    m_failure = FailureCode::None;
    // Saving onto a link writes the file it leads to and keeps the link.
    QString target;
    if (const int failure = SystemFile::followLinks(path, target))
        return refuse(failure);
    m_target = target;
    const Kind kind = SystemFile::kindOfName(target);
    if (kind == Kind::Directory)
        return refuse(FailureCode::AccessDenied);
    // A device or a FIFO is written as a stream: a file put in its place would do away with it.
    if (kind == Kind::Other)
        return Way::Stream;
    const QFileInfo targetInfo(target);
    const bool exists = targetInfo.exists() || targetInfo.isSymLink();
    if (exists) {
        // Opening the existing file for writing, without emptying it, shows whether it may be
        // written at all before any byte of it changes.
        int probe = -1;
        if (const int failure = SystemFile::open(target, Access::Write, probe))
            return refuse(failure);
        const Kind opened = SystemFile::kindOf(probe);
        SystemFile::close(probe);
        if (opened == Kind::Directory)
            return refuse(FailureCode::AccessDenied);
        // A new file in its place would part it from its other names, or make it the saving
        // user's own.
        if (SystemFile::linkCount(target) > 1 || SystemFile::ownedByOtherUser(target))
            return Way::InPlace;
    }
    if (!openTemporary(targetInfo.absolutePath())) {
        // A folder that may not be written can still hold a file that may.
        if (exists && m_failure == FailureCode::AccessDenied) {
            m_failure = FailureCode::None;
            return Way::InPlace;
        }
        return Way::Refused;
    }
    // The replacement is what the file was, group and attributes included, or is not made.
    if (exists && !SystemFile::takeOnWhatFileIs(m_temporaryHandle, target)) {
        SystemFile::close(m_temporaryHandle);
        m_temporaryHandle = -1;
        SystemFile::remove(m_temporaryPath);
        m_temporaryPath.clear();
        return Way::InPlace;
    }
    return Way::Temporary;
}

void ReplacingSave::removeLeftovers(const QString &folder)
{
    // A save killed before its rename leaves its temporary; one that old is no running save's,
    // and a running one holds its own against removal all the same.
    const QDateTime leftBefore = QDateTime::currentDateTimeUtc().addSecs(-10 * 60);
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral(".ledsave-*")},
                                   QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &leftover : found) {
        if (leftover.lastModified() < leftBefore)
            SystemFile::removeIfUnheld(leftover.filePath());
    }
}

bool ReplacingSave::openTemporary(const QString &folder)
{
    // Unique to this save, so that two programs saving one name never meet in the same
    // temporary file, and short, so that any name that fits the folder can be saved.
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QString name = QStringLiteral(".ledsave-");
        for (int i = 0; i < 8; ++i)
            name.append(QLatin1Char(letters[QRandomGenerator::system()->bounded(36)]));
        const QString temporary = QDir(folder).filePath(name);
        int handle = -1;
        m_failure = SystemFile::open(temporary, Access::CreateNew, handle);
        if (m_failure == FailureCode::None) {
            SystemFile::holdAgainstRemoval(handle);
            m_temporaryHandle = handle;
            m_temporaryPath = temporary;
            removeLeftovers(folder);
            return true;
        }
        if (m_failure != FailureCode::FileExists)
            return false;
    }
    return false;
}

void ReplacingSave::discard()
{
    if (m_temporaryHandle >= 0)
        SystemFile::close(m_temporaryHandle);
    m_temporaryHandle = -1;
    if (!m_temporaryPath.isEmpty())
        SystemFile::remove(m_temporaryPath);
    m_temporaryPath.clear();
    m_target.clear();
    m_onlyIfAbsent = false;
}

int ReplacingSave::finish()
{
    int failure = FailureCode::None;
    if (m_onlyIfAbsent) {
        failure = SystemFile::placeIfAbsent(m_temporaryPath, m_target);
        if (!failure) {
            m_temporaryPath.clear();
            SystemFile::syncFolderOf(m_target);
        }
        discard();
        return failure == FailureCode::FileExists ? FailureCode::None : failure;
    }
    failure = SystemFile::replace(m_temporaryPath, m_target);
    if (!failure) {
        m_temporaryPath.clear();
        SystemFile::syncFolderOf(m_target);
    } else if (failure == FailureCode::AccessDenied || failure == FailureCode::SharingViolation) {
        // Another program holds the file without letting it be replaced; where it lets it be
        // written, as viewers, indexers and sync clients do, the file is written in place.
        failure = writeTemporaryInPlace();
    }
    discard();
    return failure;
}

int ReplacingSave::writeTemporaryInPlace()
{
    int handle = -1;
    if (const int failure = SystemFile::open(m_temporaryPath, Access::Read, handle))
        return failure;
    QByteArray content;
    std::vector<char> piece(size_t(64) * 1024);
    for (;;) {
        int n = 0;
        if (const int failure = SystemFile::read(handle, piece.data(), int(piece.size()), n)) {
            SystemFile::close(handle);
            return failure;
        }
        if (n == 0)
            break;
        content.append(piece.data(), n);
    }
    SystemFile::close(handle);
    if (const int failure = SystemFile::open(m_target, Access::Write, handle))
        return failure;
    const int failure = writeOver(handle, content);
    const int closeFailure = SystemFile::close(handle);
    return failure ? failure : closeFailure;
}

int ReplacingSave::writeOver(int handle, QByteArrayView content)
{
    int written = 0;
    int failure = SystemFile::writeFromStart(handle, content.data(), int(content.size()), written);
    if (!failure)
        failure = SystemFile::cut(handle, content.size());
    if (!failure)
        failure = SystemFile::sync(handle);
    return failure;
}
