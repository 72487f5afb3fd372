#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

enum class PromptStyle;

// What an import of several sound files into the rows did.
struct FileImport
{
    QStringList refused;   // names of the files that are no usable sound
    QStringList emptied;   // names of the files the trims would empty
    QStringList noRow;     // names of the files past the last row
    QVector<int> imported; // the phrases that took a file
    QString strSpeechCut;  // what the trims cut of the speech imported
    // What to tell the user of the files left out and of the speech
    // cut; empty when there is nothing to tell.
    QString Problems() const;
    // An error when files were left out, else a warning.
    PromptStyle Style() const;
};
