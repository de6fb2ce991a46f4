#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: a failed expectation stops the run as a crash, so libFuzzer keeps
// the input that caused it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFailure(#condition, __FILE__, __LINE__);                                           \
    } while (false)

[[noreturn]] inline void fuzzFailure(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, condition);
    std::abort();
}

// A file in memory that TextFile opens by name like any other regular file.
class MemoryFile
{
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // Replaces the whole content.
    void setContent(QByteArrayView bytes);
    QString path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
};

// An empty folder for the run, in memory where the system has one, removed at exit.
QString fuzzFolder();
