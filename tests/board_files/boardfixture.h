#pragma once

// The main window with scripted file dialogs and a folder for board files, for the tests of board
// files.

#include "boardfiledialog.h"
#include "linksettings.h"
#include "reportcapture.h"
#include "serialline.h"
#include "testfiles.h"
#include "tform1.h"
#include "tmaskedit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

inline const QByteArray blanks(7, ' ');

// Stands in for the modal file dialog: chooses the name it is given, or is cancelled.
class ScriptedDialog : public BoardFileDialog
{
public:
    bool execute() override
    {
        ++shown;
        if (!next)
            return false;
        m_fileName = *next;
        return true;
    }
    QString fileName() const override { return m_fileName; }

    std::optional<QString> next;
    int shown = 0;

private:
    QString m_fileName;
};

// The main window with scripted dialogs, and a folder for board files.
class Board
{
public:
    Board()
    {
        auto saveDialog = std::make_unique<ScriptedDialog>();
        auto openDialog = std::make_unique<ScriptedDialog>();
        m_saveDialog = saveDialog.get();
        m_openDialog = openDialog.get();
        form.setBoardFileDialogs(std::move(saveDialog), std::move(openDialog));
    }

    QString path(const QString &name = QStringLiteral("board.led")) const
    {
        return files.filePath(name);
    }
    QStringList fileNames() const
    {
        return QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

    void save(std::optional<QString> path)
    {
        m_saveDialog->next = std::move(path);
        form.findChild<QAction *>("SAKLA1")->trigger();
    }
    void open(std::optional<QString> path)
    {
        m_openDialog->next = std::move(path);
        form.findChild<QAction *>("AC1")->trigger();
    }

    void assign(const QByteArrayList &texts)
    {
        for (int i = 1; i <= texts.size(); ++i)
            form.MaskEdit(i)->assign(texts[i - 1]);
    }
    QByteArrayList valueTexts() const
    {
        QByteArrayList texts;
        for (int i = 1; i <= TForm1::fieldCount; ++i)
            texts.append(form.MaskEdit(i)->valueText());
        return texts;
    }

    ReportCapture reports;
    QTemporaryDir workFolder;
    QTemporaryDir files;
    LinkSettings link;
    TForm1 form{link, workFolder.path(), makeSerialLine};

private:
    ScriptedDialog *m_saveDialog = nullptr;
    ScriptedDialog *m_openDialog = nullptr;
};

// The value texts of twenty fields: the given ones first, the rest empty.
inline QByteArrayList fields(QByteArrayList first = {})
{
    while (first.size() < TForm1::fieldCount)
        first.append(blanks);
    return first;
}

// Field i holds the number i, aligned to the right.
inline QByteArrayList numberedFields()
{
    QByteArrayList texts;
    for (int i = 1; i <= TForm1::fieldCount; ++i)
        texts.append(QByteArray::number(i).rightJustified(7, ' '));
    return texts;
}

inline QByteArray fileOf(const QByteArrayList &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

inline QByteArray boardOf(char digit)
{
    return QByteArray(7, digit).append("\r\n").repeated(20);
}
