#pragma once

#include "audio/VoiceSettings.h"

#include <QString>
#include <QStringList>

class IPhraseSetWindow;
class QWidget;

// What "Import and Convert..." gave.
struct ImportConversion
{
    enum class Outcome
    {
        Written,   // wavePaths holds the converted .wav files, in the order chosen
        Cancelled, // the user cancelled a dialog or the conversion; nothing written
        Failed,    // strReason says why; it has been shown to the user
    };

    Outcome outcome = Outcome::Cancelled;
    QStringList wavePaths;
    QString strReason;
};

// "Import and Convert...": asks for one or several sound files of any format
// libsndfile reads, converts them with the preset's voice stage and writes
// each as a .wav file, with one cancellable progress dialog, then says where
// the results went. One file goes where a save dialog says (beside the
// source, named after it, by default); several go into a folder chosen once,
// each named after its source. A file is never replaced without asking, and a
// cancel or a failure leaves no file of the run behind. The caller then
// imports the results into the rows as the Open cell or a drop imports them.
//
// strPhrasePath is where the open dialog starts: the folder of the last
// phrase file used, as for Open.
ImportConversion RunImportConvert(QWidget* pOwner, const QString& strPhrasePath,
                                  VoicePreset preset = VoicePreset::AsIs);

// The .wav file name offered for a converted strSource: its folder, its base
// name and "-8k.wav".
QString DefaultConvertedPath(const QString& strSource);

// "Import and Convert..." for the window's current row: RunImportConvert with
// preset, then the results imported from that row on as dropped files are,
// as one undo step, with the arrival chain bringing them to the preset's
// loudness.
void ImportAndConvertAtCurrentRow(IPhraseSetWindow& window, VoicePreset preset);
