/*
 * Builds the dialog in which the user types a text, picks how it is spoken and edits the
 * pronunciation list. Preview and OK both go through SpeakText, which reads the fields afresh,
 * hands them to the caller's speak function and keeps the result in m_samples; Preview then plays
 * it, and OK closes the dialog. UpdateButtons ties the buttons to the fields: Preview and OK need
 * a text, Remove needs a current row. After the dialog has closed the caller reads the choices
 * back through the getters.
 */
#include "mainwnd/SpeakTextDlg.h"

#include "controls/LabelledComboBox.h"
#include "share/UserPrompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QSpinBox* CreatePercentBox(const QString& strName, const QString& strAccessible, int nValue,
                           QWidget* pParent)
{
    auto* pBox = new QSpinBox(pParent);
    pBox->setObjectName(strName);
    pBox->setAccessibleName(strAccessible);
    // The range comes before the value: a new spin box runs from 0 to 99 and would cut a starting
    // value of 100 down to 99.
    pBox->setRange(kMinSpeechPercent, kMaxSpeechPercent);
    pBox->setSingleStep(10);
    pBox->setSuffix(QStringLiteral(" %"));
    pBox->setValue(nValue);
    return pBox;
}

QPushButton* CreateButton(const QString& strText, const QString& strName,
                          const QString& strAccessible, QWidget* pParent)
{
    auto* pButton = new QPushButton(strText, pParent);
    pButton->setObjectName(strName);
    pButton->setAccessibleName(strAccessible);
    // Push buttons in a dialog are auto-default unless told otherwise, and would take over the
    // Enter key when focused. Turned off here, Enter stays with OK, the one button made the
    // default.
    pButton->setAutoDefault(false);
    return pButton;
}

} // namespace

CSpeakTextDlg::CSpeakTextDlg(QWidget* pParent, const QList<SpeechVoice>& voices,
                             const SpeechSettings& settings,
                             const CPronunciationList& pronunciations, Speak speak, Play play)
    : QDialog(pParent), m_speak(std::move(speak)), m_play(std::move(play))
{
    setWindowTitle(QStringLiteral("Speak Text"));
    setObjectName(QStringLiteral("speakTextDialog"));

    m_pText = new QLineEdit(this);
    m_pText->setObjectName(QStringLiteral("speakText"));
    m_pText->setAccessibleName(QStringLiteral("Text"));
    // Screen readers hear "Voice: slt - English (US)...", not the choice alone.
    auto* pVoice = new CLabelledComboBox(this);
    pVoice->SetLabel(QStringLiteral("Voice"));
    m_pVoice = pVoice;
    m_pVoice->setObjectName(QStringLiteral("speakVoice"));
    // The item shows name, language and engine, but its data is the voice name alone: that is what
    // Settings() returns and what the lookup below compares.
    for (const SpeechVoice& voice : voices)
        m_pVoice->addItem(
            QStringLiteral("%1 - %2 (%3)").arg(voice.strName, voice.strLanguage, voice.strEngine),
            voice.strName);
    // A voice that is not among those offered falls back to the default voice. If that one is
    // missing too, the index is -1: nothing is selected and Settings() returns an empty voice
    // name.
    const int nVoice = m_pVoice->findData(settings.strVoice);
    m_pVoice->setCurrentIndex(nVoice >= 0 ? nVoice
                                          : m_pVoice->findData(QLatin1String(kDefaultSpeechVoice)));
    m_pRate = CreatePercentBox(QStringLiteral("speakRate"), QStringLiteral("Rate"),
                               settings.nRatePercent, this);
    m_pPitch = CreatePercentBox(QStringLiteral("speakPitch"), QStringLiteral("Pitch"),
                                settings.nPitchPercent, this);

    auto* pForm = new QFormLayout;
    pForm->addRow(QStringLiteral("&Text:"), m_pText);
    pForm->addRow(QStringLiteral("&Voice:"), m_pVoice);
    pForm->addRow(QStringLiteral("&Rate:"), m_pRate);
    pForm->addRow(QStringLiteral("P&itch:"), m_pPitch);
    pForm->addRow(QStringLiteral("Pr&onunciations:"), CreatePronunciationEditor(pronunciations));

    auto* pButtons = new QDialogButtonBox(this);
    m_pPreview = CreateButton(QStringLiteral("&Preview"), QStringLiteral("preview"),
                              QStringLiteral("Preview"), this);
    m_pOk = CreateButton(QStringLiteral("OK"), QStringLiteral("ok"), QStringLiteral("OK"), this);
    m_pOk->setDefault(true);
    QPushButton* pCancel = CreateButton(QStringLiteral("Cancel"), QStringLiteral("cancel"),
                                        QStringLiteral("Cancel"), this);
    pButtons->addButton(m_pPreview, QDialogButtonBox::ActionRole);
    pButtons->addButton(m_pOk, QDialogButtonBox::AcceptRole);
    pButtons->addButton(pCancel, QDialogButtonBox::RejectRole);
    // A button with the action role raises neither accepted nor rejected, so Preview needs a
    // connection of its own and leaves the dialog open.
    connect(m_pPreview, &QPushButton::clicked, this, &CSpeakTextDlg::OnPreview);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CSpeakTextDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CSpeakTextDlg::reject);
    connect(m_pText, &QLineEdit::textChanged, this, &CSpeakTextDlg::UpdateButtons);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
    // Sets the starting state, since no signal has fired yet: with an empty text Preview and OK
    // begin disabled. It must follow the creation of both buttons.
    UpdateButtons();
}

QWidget* CSpeakTextDlg::CreatePronunciationEditor(const CPronunciationList& pronunciations)
{
    auto* pEditor = new QWidget(this);
    m_pPronunciations = new QTableWidget(0, 2, pEditor);
    m_pPronunciations->setObjectName(QStringLiteral("pronunciations"));
    m_pPronunciations->setAccessibleName(QStringLiteral("Pronunciations"));
    m_pPronunciations->setHorizontalHeaderLabels(
        {QStringLiteral("Word"), QStringLiteral("Spoken as")});
    m_pPronunciations->horizontalHeader()->setStretchLastSection(true);
    m_pPronunciations->verticalHeader()->hide();
    m_pPronunciations->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table instead of stepping through its cells, so the keyboard can reach the
    // buttons after it.
    m_pPronunciations->setTabKeyNavigation(false);
    for (const Pronunciation& entry : pronunciations.Entries())
        AddPronunciationRow(entry.strWord, entry.strSpoken);

    QPushButton* pAdd = CreateButton(QStringLiteral("&Add"), QStringLiteral("addPronunciation"),
                                     QStringLiteral("Add pronunciation"), pEditor);
    m_pRemove = CreateButton(QStringLiteral("Re&move"), QStringLiteral("removePronunciation"),
                             QStringLiteral("Remove pronunciation"), pEditor);
    // Starts typing in the new row at once: the row is appended empty, its word cell made current,
    // and the cell's editor opened on the item that AddPronunciationRow has put there.
    connect(pAdd, &QPushButton::clicked, this, [this] {
        AddPronunciationRow(QString(), QString());
        const int nRow = m_pPronunciations->rowCount() - 1;
        m_pPronunciations->setCurrentCell(nRow, 0);
        m_pPronunciations->setFocus();
        m_pPronunciations->editItem(m_pPronunciations->item(nRow, 0));
    });
    connect(m_pRemove, &QPushButton::clicked, this, [this] {
        const int nRow = m_pPronunciations->currentRow();
        if (nRow >= 0)
            m_pPronunciations->removeRow(nRow);
        // Removing the only row leaves no current row, and Remove must then be disabled.
        UpdateButtons();
    });
    // Connected after the starting rows are in. UpdateButtons uses Preview and OK, which the
    // constructor creates only after this editor, so it must not run while the table is being
    // filled.
    connect(m_pPronunciations, &QTableWidget::currentCellChanged, this,
            &CSpeakTextDlg::UpdateButtons);

    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(pAdd);
    pButtons->addWidget(m_pRemove);
    pButtons->addStretch();
    auto* pLayout = new QHBoxLayout(pEditor);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pPronunciations);
    pLayout->addLayout(pButtons);
    return pEditor;
}

void CSpeakTextDlg::AddPronunciationRow(const QString& strWord, const QString& strSpoken)
{
    const int nRow = m_pPronunciations->rowCount();
    m_pPronunciations->insertRow(nRow);
    // Both cells get an item even when the text is empty, because editing a new row needs one to
    // work on. The table owns the items.
    m_pPronunciations->setItem(nRow, 0, new QTableWidgetItem(strWord));
    m_pPronunciations->setItem(nRow, 1, new QTableWidgetItem(strSpoken));
}

QString CSpeakTextDlg::Text() const
{
    // Trims the ends and turns inner runs of white space into one space, so a text of blanks alone
    // counts as empty and cannot be spoken.
    return m_pText->text().simplified();
}

SpeechSettings CSpeakTextDlg::Settings() const
{
    return {m_pVoice->currentData().toString(), m_pRate->value(), m_pPitch->value()};
}

CPronunciationList CSpeakTextDlg::Pronunciations() const
{
    QList<Pronunciation> entries;
    for (int nRow = 0; nRow < m_pPronunciations->rowCount(); ++nRow) {
        // A table cell may have no item, which reads as an empty string. Rows left half filled are
        // passed on as they stand.
        const QTableWidgetItem* pWord = m_pPronunciations->item(nRow, 0);
        const QTableWidgetItem* pSpoken = m_pPronunciations->item(nRow, 1);
        entries.append({pWord ? pWord->text() : QString(), pSpoken ? pSpoken->text() : QString()});
    }
    return CPronunciationList(entries);
}

void CSpeakTextDlg::UpdateButtons()
{
    const bool bText = !Text().isEmpty();
    m_pPreview->setEnabled(bText);
    m_pOk->setEnabled(bText);
    // The pointer is null until CreatePronunciationEditor has made the button.
    if (m_pRemove)
        m_pRemove->setEnabled(m_pPronunciations->currentRow() >= 0);
}

bool CSpeakTextDlg::SpeakText()
{
    QString strFault;
    // Speaks with the fields as they are now, so OK after a Preview does not reuse the previewed
    // samples: a change made in between is heard.
    if (m_speak(Text(), Settings(), Pronunciations(), m_samples, strFault))
        return true;
    GetUserPrompt().ShowMessage(this, strFault, PromptStyle::ErrorOk);
    return false;
}

void CSpeakTextDlg::OnPreview()
{
    if (SpeakText())
        m_play(m_samples);
}

void CSpeakTextDlg::accept()
{
    // The text is tested again because accept() is a public slot and can be called without the OK
    // button. When speaking fails the base accept() is not reached, so the dialog stays open with
    // its fields intact.
    if (!Text().isEmpty() && SpeakText())
        QDialog::accept();
}
