#include "PhrasePreviewPane.h"

#include "audio/Phrase.h"
#include "controls/FocusFrameLabel.h"
#include "controls/ScreenReaderNotice.h"
#include "controls/WaveformView.h"
#include "convert/SpeechLoudness.h"
#include "data/DData.h"
#include "mainwnd/PhraseWarnings.h"

#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// How often the cursor moves while the phrase plays (25 times a second).
const int kCursorInterval = 40;
// Red that keeps a contrast of more than 4.5:1 against the window's grey.
const QColor kWarningColor(0xB0, 0x00, 0x00);
// How far from the set's median loudness a levelled phrase may lie unsaid.
const double kLevelTolerance = 1.0;

// Identifies a sound and the chain meant for it: the samples' length and
// hash, then the chain's own records.
QByteArray PreviewKey(const QByteArray& sound, const COptimizer* pChain)
{
    const quint64 aDigest[] = {static_cast<quint64>(sound.size()),
                               static_cast<quint64>(qHash(sound))};
    QByteArray key(reinterpret_cast<const char*>(aDigest), sizeof aDigest);
    if (pChain) {
        quint8 aRules[CPhrase::RULES_SIZE];
        int nRoom = CPhrase::RULES_SIZE;
        const int nLength = pChain->WriteRules(aRules, nRoom);
        key.append(reinterpret_cast<const char*>(aRules), nLength);
    }
    return key;
}

} // namespace

CPhrasePreviewPane::CPhrasePreviewPane(QWidget* pParent, CDData* pData)
    : QWidget(pParent), m_pData(pData)
{
    setObjectName(QStringLiteral("phrasePreview"));
    setAccessibleName(tr("Phrase preview"));

    m_pView = new CWaveformView(this);
    m_pView->setObjectName(QStringLiteral("phraseWaveform"));
    m_pView->setAccessibleName(tr("Waveform of the current phrase"));

    // Read by its text, so that each new line reaches screen readers.
    m_pLengths = new CFocusFrameLabel(this);
    m_pLengths->setObjectName(QStringLiteral("phraseLengths"));

    m_pWarning = new QLabel(this);
    m_pWarning->setObjectName(QStringLiteral("phraseWarning"));
    m_pWarning->setWordWrap(true);
    QPalette warningPalette = m_pWarning->palette();
    warningPalette.setColor(QPalette::WindowText, kWarningColor);
    m_pWarning->setPalette(warningPalette);
    m_pWarning->hide();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);
    pLayout->addWidget(m_pView, 1);
    pLayout->addWidget(m_pWarning);
    pLayout->addWidget(m_pLengths);

    m_CursorTimer.setInterval(kCursorInterval);
    connect(&m_CursorTimer, &QTimer::timeout, this, &CPhrasePreviewPane::FollowPlayback);
    ClearPreview();
}

CPhrase* CPhrasePreviewPane::CurrentPhrase() const
{
    if (!m_pData)
        return nullptr;
    const int nCurrent = m_pData->GetCurrent();
    if (nCurrent < 0 || nCurrent >= m_pData->GetCount())
        return nullptr;
    return m_pData->GetPhrase(nCurrent);
}

QByteArray CPhrasePreviewPane::SourceOf(const CPhrase& phrase)
{
    if (!phrase.GetRawSound().isEmpty())
        return phrase.GetRawSound();
    const QString strPath = phrase.GetText();
    if (strPath.isEmpty() || phrase.GetTextBytes() == CPhrase::kSoundOnly)
        return QByteArray();
    const QFileInfo info(strPath);
    if (!info.isFile())
        return QByteArray();
    // Read again only when the file has changed since.
    if (strPath != m_strFilePath || info.lastModified() != m_FileTime ||
        info.size() != m_nFileSize) {
        CPhrase scratch;
        m_FileSound = scratch.LoadWaveFile(strPath, LoadNotice::Silent) ? scratch.GetRawSound()
                                                                        : QByteArray();
        m_strFilePath = strPath;
        m_FileTime = info.lastModified();
        m_nFileSize = info.size();
    }
    return m_FileSound;
}

void CPhrasePreviewPane::Refresh()
{
    if (m_pData)
        m_Loudness.Update(*m_pData);
    CPhrase* pPhrase = CurrentPhrase();
    if (!pPhrase) {
        ClearPreview();
        return;
    }
    QByteArray source = SourceOf(*pPhrase);
    // Without a source, a phrase read from a data file is shown as stored:
    // its chain has nothing to run on.
    const bool bStoredOnly = source.isEmpty();
    if (bStoredOnly)
        source = pPhrase->GetSound();
    if (source.isEmpty()) {
        ClearPreview();
        return;
    }
    const COptimizer* pChain = bStoredOnly ? nullptr : pPhrase->GetOptimizer();
    QByteArray key = PreviewKey(source, pChain);
    if (pPhrase != m_pShown || key != m_ShownKey) {
        m_Preview.Compute(source, pChain);
        m_pShown = pPhrase;
        m_ShownKey = std::move(key);
        ShowPreview(bStoredOnly);
    }
    ShowWarnings();
    FollowPlayback();
}

void CPhrasePreviewPane::ShowPreview(bool bStoredOnly)
{
    m_pView->SetSamples(m_Preview.GetRaw());
    m_pView->SetOverlay(m_Preview.GetProcessed(), m_Preview.GetLeadingCut());
    const qsizetype nRaw = m_Preview.GetRawLength();
    QList<CWaveformView::Stretch> shaded;
    if (m_Preview.GetLeadingCut() > 0)
        shaded.append({0, m_Preview.GetLeadingCut()});
    if (m_Preview.GetTrailingCut() > 0)
        shaded.append({nRaw - m_Preview.GetTrailingCut(), nRaw});
    m_pView->SetShaded(shaded);
    QList<CWaveformView::Stretch> marked;
    for (const SpeechSpan& cut : m_Preview.CutSpeechStretches())
        marked.append({cut.nBegin, cut.nEnd});
    m_pView->SetMarked(marked);
    m_pLengths->setText(bStoredOnly ? m_Preview.Summary() + tr(" (as stored)")
                                    : m_Preview.Summary());
    m_bStoredOnly = bStoredOnly;
    const COptimizer* pChain = bStoredOnly || !m_pShown ? nullptr : m_pShown->GetOptimizer();
    const bool bLevelled = ReadChainSettings(pChain).settings.bSoundLevel;
    m_dLevelledLufs = bLevelled && !m_Preview.GetProcessed().isEmpty()
                          ? CSpeechLoudness::MeasurePhrase(m_Preview.GetProcessed())
                          : std::numeric_limits<double>::quiet_NaN();
}

void CPhrasePreviewPane::ShowWarnings()
{
    if (m_bStoredOnly) {
        m_pWarning->hide();
        Describe(tr("As stored in the data file: the trims have no source sound to work on."));
        return;
    }
    QStringList warnings;
    QStringList words{m_Preview.KeptInWords()};
    const bool bEmptied = m_Preview.GetRawLength() > 0 && m_Preview.GetProcessed().isEmpty();
    const QString strCut = m_Preview.SpeechCutInWords();
    if (bEmptied) {
        warnings << PhraseWarnings::TrimsLeaveNothing();
        words << PhraseWarnings::KeepAdvice();
    } else if (!strCut.isEmpty()) {
        warnings << strCut + QLatin1Char(' ') + PhraseWarnings::FitAdvice();
        words << warnings.last();
    }
    const QString strLevel = LevelInWords();
    if (!strLevel.isEmpty()) {
        warnings << strLevel;
        words << strLevel;
    }
    m_pWarning->setText(warnings.join(QLatin1Char('\n')));
    m_pWarning->setVisible(!warnings.isEmpty());
    // On a move to another row the row itself is read: the trims are worth
    // saying only when they take something away or warn.
    const bool bSamePhrase = m_pShown == m_pDescribed;
    m_pDescribed = m_pShown;
    const bool bTrimmed = m_Preview.GetLeadingCut() > 0 || m_Preview.GetTrailingCut() > 0;
    Describe(words.join(QLatin1Char(' ')), bSamePhrase || bTrimmed || !warnings.isEmpty());
}

QString CPhrasePreviewPane::LevelInWords() const
{
    if (!std::isfinite(m_dLevelledLufs) || !std::isfinite(m_Loudness.GetMedian()))
        return QString();
    const double dApart = m_dLevelledLufs - m_Loudness.GetMedian();
    if (std::abs(dApart) <= kLevelTolerance)
        return QString();
    return tr("Level puts this phrase %1 LU %2 the set's median loudness.")
        .arg(std::abs(dApart), 0, 'f', 1)
        .arg(dApart > 0 ? tr("above") : tr("below"));
}

void CPhrasePreviewPane::Describe(const QString& strWords, bool bAnnounce)
{
    // Qt tells screen readers of every call, changed or not.
    if (strWords == accessibleDescription())
        return;
    setAccessibleDescription(strWords);
    m_pLengths->setAccessibleDescription(strWords);
    // Heard at once, whatever has the focus: after a change on the panel or
    // a move to another row, the user learns what the trims keep without
    // going to look. A row without sound says so itself.
    if (bAnnounce)
        CScreenReaderNotice::Of(this)->Announce(strWords);
}

void CPhrasePreviewPane::ClearPreview()
{
    m_CursorTimer.stop();
    m_Preview.Clear();
    m_pShown = nullptr;
    m_ShownKey.clear();
    m_pView->Clear();
    m_bStoredOnly = false;
    m_pWarning->hide();
    m_pLengths->setText(tr("No sound"));
    Describe(tr("No sound"), false);
}

void CPhrasePreviewPane::FollowPlayback()
{
    CPhrase* pPhrase = m_pShown;
    if (!pPhrase || pPhrase != CurrentPhrase() || !pPhrase->IsPlaying()) {
        m_CursorTimer.stop();
        m_pView->SetCursor(-1);
        return;
    }
    // The played position counts samples of the processed sound, which
    // begins where the leading trim ends.
    m_pView->SetCursor(m_Preview.GetLeadingCut() + pPhrase->GetPlayedPos());
    if (!m_CursorTimer.isActive())
        m_CursorTimer.start();
}
