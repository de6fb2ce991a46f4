/*
 * Gives the fuzz targets a file in memory that is refilled for each input, and a folder that lies
 * in memory where /dev/shm exists.
 */
#include "fuzzsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile()
{
    m_fd = ::memfd_create("ledboard-fuzz", MFD_CLOEXEC);
    FUZZ_CHECK(m_fd >= 0);
    // Opening this path gives the reader a file offset of its own, so its reading and closing
    // leave m_fd alone.
    m_path = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

MemoryFile::~MemoryFile()
{
    ::close(m_fd);
}

void MemoryFile::setContent(QByteArrayView bytes)
{
    FUZZ_CHECK(::ftruncate(m_fd, 0) == 0);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // pwrite may take fewer bytes than offered; the loop then goes on at done.
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, size_t(bytes.size() - done), done);
        FUZZ_CHECK(n > 0);
        done += n;
    }
}

QString fuzzFolder()
{
    // Saving syncs every file; on a memory file system that costs nothing.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/ledboard-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/ledboard-fuzz-XXXXXX"));
    FUZZ_CHECK(folder.isValid());
    return folder.path();
}
