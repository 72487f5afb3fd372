#pragma once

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
// would remove shaded, the processed sound drawn over it, and the lengths
// before and after. The chain runs on a copy, so the phrase never changes.
// While the phrase plays, a cursor follows what is heard. Tab reaches the
// line of lengths; the pane and that line describe to screen readers what
// the trims keep.
class CPhrasePreviewPane : public QWidget
{
    Q_OBJECT
public:
    // pData (not owned, may be null) holds the phrases.
    CPhrasePreviewPane(QWidget* pParent, CDData* pData);

    const CChainPreview& GetPreview() const { return m_Preview; }

public slots:
    // Shows the current phrase with its own chain (the panel gives it a new
    // one on every change); a phrase without sound clears the pane.
    void Refresh();

private:
    CPhrase* CurrentPhrase() const;
    // The sound the phrase's chain runs on when the phrase is played: its raw
    // sound, or, for a phrase that keeps only its stored sound, the .wav file
    // it came from while that exists. Empty when there is none.
    QByteArray SourceOf(const CPhrase& phrase);
    void ShowPreview(bool bStoredOnly);
    void ClearPreview();
    // What the trims keep, as the pane's and the lengths' description.
    void Describe(const QString& strWords);
    void FollowPlayback();

    CDData* m_pData;
    CChainPreview m_Preview;
    CWaveformView* m_pView = nullptr;
    QLabel* m_pLengths = nullptr;
    // Says so when the chain leaves nothing of the phrase.
    QLabel* m_pWarning = nullptr;
    QTimer m_CursorTimer;
    // What the preview was computed from, so that a refresh that changes
    // nothing costs no new run.
    QPointer<CPhrase> m_pShown;
    QByteArray m_ShownKey;
    // The .wav file last read for a phrase without its raw sound.
    QString m_strFilePath;
    QDateTime m_FileTime;
    qint64 m_nFileSize = -1;
    QByteArray m_FileSound;
};
