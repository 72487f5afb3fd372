#pragma once

#include <QString>

class QWidget;

// What "Import and Convert..." gave.
struct ImportConversion
{
    enum class Outcome
    {
        Written,   // strWavePath holds the converted .wav file
        Cancelled, // the user cancelled a dialog or the conversion; nothing written
        Failed,    // strReason says why; it has been shown to the user
    };

    Outcome outcome = Outcome::Cancelled;
    QString strWavePath;
    QString strReason;
};

// "Import and Convert...": asks for a sound file of any format libsndfile
// reads and for the .wav file to write (beside the source, named after it,
// never replacing a file without asking), converts one into the other with a
// cancellable progress dialog and says where the result went. The caller
// then imports that file into the row as the Open cell does.
//
// strPhrasePath is where the open dialog starts: the folder of the last
// phrase file used, as for Open.
ImportConversion RunImportConvert(QWidget* pOwner, const QString& strPhrasePath);

// The .wav file name offered for a converted strSource: its folder, its base
// name and "-8k.wav".
QString DefaultConvertedPath(const QString& strSource);
