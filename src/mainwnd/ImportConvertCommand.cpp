#include "ImportConvertCommand.h"

#include "audio/Phrase.h"
#include "convert/SoundConverter.h"
#include "convert/SoundFileReader.h"
#include "data/D857Data.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/UserPrompt.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>

namespace {

// Progress past this is shown; shorter conversions finish before a dialog
// would be worth its flicker.
const int kProgressDelayMs = 400;

QString SoundFilter()
{
    const QString strPatterns = CSoundFileReader::FilePatterns().join(QLatin1Char(';'));
    return QLatin1String("Sound files|") + strPatterns + QLatin1String("|All files|*||");
}

ImportConversion Cancelled()
{
    return {ImportConversion::Outcome::Cancelled, QString(), QString()};
}

ImportConversion Failed(QWidget* pOwner, const QString& strReason)
{
    GetUserPrompt().ShowMessage(pOwner, strReason, PromptStyle::ErrorOk);
    return {ImportConversion::Outcome::Failed, QString(), strReason};
}

bool AskSource(QWidget* pOwner, const QString& strPhrasePath, QString& strSource)
{
    FileDialogRequest request;
    request.bOpen = true;
    request.strFilter = SoundFilter();
    request.bFileMustExist = true;
    SetDialogFolder(strPhrasePath, request);
    return GetUserPrompt().AskFileName(pOwner, request, strSource);
}

bool AskTarget(QWidget* pOwner, const QString& strSource, QString& strTarget)
{
    const QFileInfo offered(DefaultConvertedPath(strSource));
    FileDialogRequest request;
    request.bOpen = false;
    request.strDefaultExt = QStringLiteral("wav");
    request.strFileName = offered.fileName();
    request.strFilter = QStringLiteral("Sounds (*.wav)|*.wav||");
    request.strFolder = offered.absolutePath();
    request.bOverwritePrompt = true;
    return GetUserPrompt().AskFileName(pOwner, request, strTarget);
}

// Converts with a progress dialog that appears once the work takes a while.
CSoundConverter::Outcome Convert(QWidget* pOwner, CSoundConverter& converter,
                                 const QString& strSource, const QString& strTarget)
{
    QProgressDialog progress(
        QStringLiteral("Converting %1...").arg(QFileInfo(strSource).fileName()),
        QStringLiteral("Cancel"), 0, 1000, pOwner);
    progress.setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setAutoReset(false);
    converter.SetProgress([&progress](qint64 nDone, qint64 nTotal) {
        // A modal progress dialog handles the window's events, the Cancel
        // button among them, while its value is set.
        if (nTotal > 0)
            progress.setValue(int(qMin<qint64>(nDone * 1000 / nTotal, 999)));
        return !progress.wasCanceled();
    });
    return converter.ConvertToWaveFile(strSource, strTarget);
}

} // namespace

QString DefaultConvertedPath(const QString& strSource)
{
    const QFileInfo source(strSource);
    return source.absoluteDir().filePath(source.completeBaseName() + QLatin1String("-8k.wav"));
}

ImportConversion RunImportConvert(QWidget* pOwner, const QString& strPhrasePath)
{
    QString strSource;
    if (!AskSource(pOwner, strPhrasePath, strSource))
        return Cancelled();
    QString strTarget;
    if (!AskTarget(pOwner, strSource, strTarget))
        return Cancelled();
    // The source would be lost, and conversion is not a thing to undo.
    if (QFileInfo(strTarget).absoluteFilePath() == QFileInfo(strSource).absoluteFilePath())
        return Failed(pOwner, QStringLiteral("The converted sound cannot replace its source %1; "
                                             "choose another name.")
                                  .arg(strSource));
    if (IsReadOnlyFile(strTarget))
        return Failed(pOwner, LoadResourceString(IDS_READ_ONLY) + strTarget);

    CSoundConverter converter;
    switch (Convert(pOwner, converter, strSource, strTarget)) {
    case CSoundConverter::Outcome::Cancelled:
        return Cancelled();
    case CSoundConverter::Outcome::Failed:
        return Failed(pOwner, converter.Fault());
    case CSoundConverter::Outcome::Done:
        break;
    }
    // Imported all the same, as Open imports a long .wav file: the trims of
    // the optimise options may still bring it within a slot, and saving the
    // set names every phrase that is too long.
    if (converter.ResultSamples() > CPhrase::MAX_SOUND_LENGTH)
        GetUserPrompt().ShowMessage(pOwner,
                                    TooLongSoundWarning(strTarget, converter.ResultSamples()),
                                    PromptStyle::WarningOk);
    return {ImportConversion::Outcome::Written, strTarget, QString()};
}
