#pragma once

#include "mainwnd/FileImport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class CArrivalChain;
class CD857Data;
class COptimizer;
class QWidget;

// What the window's commands (file drops, speech, Import and Convert) need
// of the window, and nothing more: the data set, the phrase of the current
// row, the panel's chain, a phrase brought into view, and the imports, each
// one undo step. The window implements it; a test of one command may give
// its own.
class IPhraseSetWindow
{
public:
    virtual ~IPhraseSetWindow() = default;

    // Owns the commands' dialogs and messages.
    virtual QWidget* Widget() = 0;
    virtual CD857Data& Data() = 0;
    // The phrase of the grid's current row; -1 on the title row.
    virtual int CurrentPhrase() const = 0;
    // The chain the options panel sets, as a new phrase would get it.
    virtual std::unique_ptr<COptimizer> PanelOptimizer() const = 0;
    // Gives every sound that comes in its chain.
    virtual CArrivalChain& Arrival() = 0;
    // Phrase nPhrase becomes the current row, selected and shown anew.
    virtual void ShowPhrase(int nPhrase) = 0;

    // Opens a data file as the Open command does once its dialog has chosen
    // strPath: the save-changes question first, then the same checks and
    // messages; a file that cannot be read leaves the set as it was.
    virtual void OpenDataFile(const QString& strPath) = 0;
    // Sound files into phrase nPhrase. One file is imported as the Open
    // cell does once its dialog has chosen it, and played. Several fill
    // nPhrase and the slots after it, up to the last, without playing; the
    // files skipped (no usable sound, or no row left) are named with why in
    // one message.
    // Either way it is one undo step, named strStepName when given.
    virtual void ImportSoundFiles(int nPhrase, const QStringList& paths,
                                  const QString& strStepName = QString()) = 0;
    // Sound files into the slots they name, without playing, as one undo
    // step named strStepName; the files that are no usable sound, or of
    // which the trims leave nothing, are skipped.
    virtual FileImport ImportSlotFiles(const QList<QPair<int, QString>>& slotFiles,
                                       const QString& strStepName) = 0;
};
