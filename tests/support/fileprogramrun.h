#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>

// How a run of the file program (fileprogram.cpp) in another process ended.
struct FileProgramRun {
    bool killed = false; // by SIGKILL
    bool crashed = false;
    QByteArray output;
};

// Runs the file program with these arguments in another process, its command line led by prefix
// (a tracer, another user).
inline FileProgramRun runFileProgram(const QString &program, const QStringList &arguments,
                                     const QStringList &prefix)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LeakSanitizer, in the sanitizer build, cannot run under a tracer.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + ":detect_leaks=0");
    process.setProcessEnvironment(environment);
    QStringList command = prefix;
    command << program << arguments;
    process.start(command.takeFirst(), command);
    process.waitForFinished(30000);
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    return {crashed && process.exitCode() == SIGKILL, crashed, process.readAllStandardOutput()};
}
