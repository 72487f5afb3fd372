#pragma once

#include "mainwnd/SetLoudness.h"
#include "optimize/ChainPreview.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CDData;
class CPhrase;
class CWaveformView;
class QLabel;

// Shows the data set's current phrase as the options panel's chain would
// make it, before it is applied: the raw sound with the stretches the trims
// would remove shaded, the speech they would cut marked, the processed sound
// drawn over it, and the lengths before and after. The chain runs on a
// copy, so the phrase never changes. A warning line says when the trims
// leave nothing or cut speech, and when the level normalisation sets the
// phrase more than 1 LU apart from the set's median loudness. While the
// phrase plays, a cursor follows what is heard. Tab reaches the line of
// lengths; the pane and that line describe to screen readers what the trims
// keep and what the warning line says, and say it as it changes.
class CPhrasePreviewPane : public QWidget
{
    Q_OBJECT
public:
    // pData (not owned, may be null) holds the phrases.
    CPhrasePreviewPane(QWidget* pParent, CDData* pData);

    const CChainPreview& GetPreview() const { return m_Preview; }
    // The set's loudness as of the last Refresh.
    const CSetLoudness& GetSetLoudness() const { return m_Loudness; }

public slots:
    // Shows the current phrase with its own chain (the panel gives it a new
    // one on every change), against the set's loudness measured anew; a
    // phrase without sound clears the pane.
    void Refresh();

private:
    CPhrase* CurrentPhrase() const;
    // The sound the phrase's chain runs on when the phrase is played: its raw
    // sound, or, for a phrase that keeps only its stored sound, the .wav file
    // it came from while that exists. Empty when there is none.
    QByteArray SourceOf(const CPhrase& phrase);
    void ShowPreview(bool bStoredOnly);
    // The warning line and the description, which follow the set's loudness
    // as well as the preview.
    void ShowWarnings();
    // "Level puts this phrase 2.3 LU above the set's median loudness.", or
    // empty while the level normalisation keeps it within 1 LU or is off.
    QString LevelInWords() const;
    void ClearPreview();
    // What the trims keep, as the pane's and the lengths' description, and
    // said to screen readers when bAnnounce.
    void Describe(const QString& strWords, bool bAnnounce = true);
    void FollowPlayback();

    CDData* m_pData;
    CSetLoudness m_Loudness;
    CChainPreview m_Preview;
    bool m_bStoredOnly = false;
    // The processed sound's loudness in LUFS when the chain normalises the
    // level; not a number otherwise.
    double m_dLevelledLufs = 0;
    CWaveformView* m_pView = nullptr;
    QLabel* m_pLengths = nullptr;
    // Says so when the chain leaves nothing of the phrase, cuts its speech
    // or sets it apart from the rest of the set.
    QLabel* m_pWarning = nullptr;
    QTimer m_CursorTimer;
    // What the preview was computed from, so that a refresh that changes
    // nothing costs no new run.
    QPointer<CPhrase> m_pShown;
    // The phrase the description was last written for.
    QPointer<CPhrase> m_pDescribed;
    QByteArray m_ShownKey;
    // The .wav file last read for a phrase without its raw sound.
    QString m_strFilePath;
    QDateTime m_FileTime;
    qint64 m_nFileSize = -1;
    QByteArray m_FileSound;
};
