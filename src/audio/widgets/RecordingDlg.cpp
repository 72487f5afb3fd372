#include "RecordingDlg.h"

#include "audio/Phrase.h"
#include "audio/TakeRecorder.h"
#include "controls/LevelMeter.h"
#include "controls/ScreenReaderNotice.h"
#include "controls/WaveformView.h"
#include "share/PathHelpers.h"
#include "share/SoundSeconds.h"
#include "share/UserPrompt.h"
#include "share/WindowMessages.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

const int kIconSize = 24;

enum class IconShape
{
    Play,
    Record,
    Stop
};

// The button images: a black triangle pointing right, a red disc, a black square.
QIcon MakeIcon(IconShape shape)
{
    // At the screen's own resolution, so that a scaled screen shows sharp edges.
    const qreal dRatio = qMax<qreal>(1.0, qGuiApp->devicePixelRatio());
    QPixmap pixmap(qCeil(kIconSize * dRatio), qCeil(kIconSize * dRatio));
    pixmap.setDevicePixelRatio(dRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    switch (shape) {
    case IconShape::Play: {
        QPainterPath triangle;
        triangle.moveTo(6, 4);
        triangle.lineTo(20, 12);
        triangle.lineTo(6, 20);
        triangle.closeSubpath();
        painter.fillPath(triangle, Qt::black);
        break;
    }
    case IconShape::Record:
        painter.setBrush(Qt::red);
        painter.drawEllipse(QRectF(4, 4, 16, 16));
        break;
    case IconShape::Stop:
        painter.fillRect(QRect(6, 6, 12, 12), Qt::black);
        break;
    }
    return QIcon(pixmap);
}

QString SecondsText(int nSamples)
{
    return QStringLiteral("%1 sec.").arg(FormatSeconds(nSamples), 6);
}

} // namespace

CRecordingDlg::CRecordingDlg(QWidget* pParent, const QString& strPath, TakeConversion convert)
    : QDialog(pParent), m_pPhrase(std::make_unique<CPhrase>(this)), m_strPath(strPath),
      m_convert(std::move(convert)), m_pRecorder(new CTakeRecorder(this))
{
    CreateControls();
    m_pPhrase->Reset(ResetSound::Empty);
    m_pPlayButton->setIcon(MakeIcon(IconShape::Play));
    m_pRecordButton->setIcon(MakeIcon(IconShape::Record));
    m_pStopButton->setIcon(MakeIcon(IconShape::Stop));
    connect(m_pRecorder, &CTakeRecorder::InputArrived, this, &CRecordingDlg::OnInputArrived);
    connect(m_pRecorder, &CTakeRecorder::TakeEnded, this, &CRecordingDlg::OnTakeEnded);
    connect(m_pRecorder, &CTakeRecorder::StalledChanged, this, &CRecordingDlg::ShowStatus);
    UpdateDisplay();
    // The dialog opens ready to record: Enter or Space starts a take.
    m_pRecordButton->setFocus();
    // The microphone opens once the dialog is on the screen; a device that
    // cannot open is said when Record is pressed.
    QTimer::singleShot(0, m_pRecorder, [this] {
        m_pRecorder->OpenRecordDevice();
        ShowStatus();
    });
}

CRecordingDlg::~CRecordingDlg()
{
    // Closed while the dialog is whole: a device may run the event loop as it
    // shuts down, delivering its last messages to this dialog.
    m_pPhrase->ClosePlayDevice();
    m_pRecorder->disconnect(this);
    m_pRecorder->CloseRecordDevice();
}

void CRecordingDlg::CreateControls()
{
    // Its caller names the row it records for.
    setWindowTitle(QStringLiteral("Recording"));
    setFont(QFont(QStringLiteral("Courier New")));
    QGridLayout* pReadouts = CreateReadouts();
    CreateTakeControls();
    QHBoxLayout* pButtons = CreateButtons();

    // What went wrong with the device or the take, in words; it takes no
    // focus, and screen readers find it as the dialog's description.
    m_pStatusText = new QLabel(this);
    m_pStatusText->setObjectName(QStringLiteral("status"));
    m_pStatusText->setWordWrap(true);
    m_pStatusText->hide();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pReadouts);
    pLayout->addWidget(m_pTrackBar);
    pLayout->addWidget(m_pTakeView, 1);
    pLayout->addWidget(m_pLevelMeter);
    pLayout->addWidget(m_pStatusText);
    pLayout->addLayout(pButtons);
}

QGridLayout* CRecordingDlg::CreateReadouts()
{
    auto* pLabels = new QGridLayout;
    // Each caption is its value's buddy, which screen readers take as the
    // value's label.
    const auto addPair = [&](int nColumn, const char* pszLabel, const char* pszName) {
        auto* pCaption = new QLabel(QString::fromLatin1(pszLabel), this);
        pCaption->setObjectName(QString::fromLatin1(pszName) + QStringLiteral("Caption"));
        pLabels->addWidget(pCaption, 0, nColumn);
        auto* pValue = new QLabel(this);
        pValue->setObjectName(QString::fromLatin1(pszName));
        pCaption->setBuddy(pValue);
        pLabels->addWidget(pValue, 0, nColumn + 1);
        return pValue;
    };
    m_pPositionText = addPair(0, " Position", "position");
    m_pLengthText = addPair(2, " Length", "length");
    m_pSizeText = addPair(4, " Wave Data Size ", "size");
    return pLabels;
}

void CRecordingDlg::CreateTakeControls()
{
    m_pTrackBar = new QSlider(Qt::Horizontal, this);
    m_pTrackBar->setObjectName(QStringLiteral("trackBar"));
    m_pTrackBar->setAccessibleName(tr("Position"));
    m_pTrackBar->setTickPosition(QSlider::NoTicks);
    connect(m_pTrackBar, &QSlider::valueChanged, this, &CRecordingDlg::OnTrackBarMoved);

    // Shown only: they take no focus, so the keyboard order stays as it was.
    m_pTakeView = new CWaveformView(this);
    m_pTakeView->setObjectName(QStringLiteral("takeWaveform"));
    m_pTakeView->setAccessibleName(tr("Waveform of the take"));
    m_pTakeView->setFocusPolicy(Qt::NoFocus);
    m_pLevelMeter = new CLevelMeter(this);
    m_pLevelMeter->setObjectName(QStringLiteral("levelMeter"));
    m_pLevelMeter->setFocusPolicy(Qt::NoFocus);
}

QHBoxLayout* CRecordingDlg::CreateButtons()
{
    const auto makeButton = [this](const QString& strText, const char* pszName) {
        auto* pButton = new QPushButton(strText, this);
        pButton->setObjectName(QString::fromLatin1(pszName));
        // Enter presses the button with the focus, as Space does; elsewhere
        // it means OK.
        pButton->setAutoDefault(true);
        return pButton;
    };
    m_pPlayButton = makeButton(QString(), "play");
    m_pRecordButton = makeButton(QString(), "record");
    m_pStopButton = makeButton(QString(), "stop");
    m_pOkButton = makeButton(QStringLiteral("OK"), "ok");
    m_pCancelButton = makeButton(QStringLiteral("Cancel"), "cancel");
    m_pOkButton->setDefault(true);
    // The icon buttons carry no text: tooltips and accessible names say what they do.
    const std::pair<QPushButton*, QString> iconButtons[] = {
        {m_pPlayButton, tr("Play")}, {m_pRecordButton, tr("Record")}, {m_pStopButton, tr("Stop")}};
    for (const auto& [pButton, strName] : iconButtons) {
        pButton->setIconSize(QSize(kIconSize, kIconSize));
        pButton->setToolTip(strName);
        pButton->setAccessibleName(strName);
    }
    connect(m_pPlayButton, &QPushButton::clicked, this, &CRecordingDlg::OnPlayButton);
    connect(m_pRecordButton, &QPushButton::clicked, this, &CRecordingDlg::OnRecordButton);
    connect(m_pStopButton, &QPushButton::clicked, this, &CRecordingDlg::OnStopButton);
    connect(m_pOkButton, &QPushButton::clicked, this, &CRecordingDlg::OnOkButton);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CRecordingDlg::reject);

    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pPlayButton);
    pButtons->addWidget(m_pRecordButton);
    pButtons->addWidget(m_pStopButton);
    pButtons->addStretch();
    pButtons->addWidget(m_pOkButton);
    pButtons->addWidget(m_pCancelButton);
    return pButtons;
}

void CRecordingDlg::UpdateDisplay()
{
    int nPosition = 0;
    int nSize = 0;
    int nMaximum = 0;
    QString strLength;
    if (m_nMode == MODE_RECORDING) {
        nPosition = RecordedSamples();
        nSize = nPosition + CPhrase::WAVE_HEADER_SIZE;
        strLength = QStringLiteral(" --.-- sec.");
        nMaximum = CPhrase::MAX_RECORD / 8 * 8;
    } else {
        nPosition = m_pPhrase->GetPlayPos();
        nSize = m_pPhrase->GetSoundImageSize();
        const int nLength = nSize - CPhrase::WAVE_HEADER_SIZE;
        strLength = SecondsText(nLength);
        nMaximum = nLength;
    }
    m_pTrackBar->setEnabled(m_nMode != MODE_RECORDING);
    m_pTakeView->SetCursor(
        m_nMode == MODE_RECORDING || m_pTakeView->GetSamples().isEmpty() ? -1 : nPosition);

    m_pPositionText->setText(SecondsText(nPosition));
    m_pLengthText->setText(strLength);
    m_pSizeText->setText(QString::asprintf("%6d bytes", nSize));

    {
        // Setting the range and position is not a move by the user.
        const QSignalBlocker blocker(m_pTrackBar);
        m_pTrackBar->setRange(0, qMax(0, nMaximum));
        m_pTrackBar->setValue(nPosition);
    }

    // The button that takes over goes on before the one with the focus goes
    // off, so the focus moves to it and never on to a button that closes the
    // dialog: Stop while busy, then OK once there is a take.
    const bool bHasTake = nSize > CPhrase::WAVE_HEADER_SIZE;
    QPushButton* pNext = m_bBusy ? m_pStopButton : bHasTake ? m_pOkButton : m_pRecordButton;
    pNext->setEnabled(true);
    const bool bFocusMoves = m_bBusy ? m_pRecordButton->hasFocus() || m_pPlayButton->hasFocus()
                                     : m_pStopButton->hasFocus();
    if (bFocusMoves)
        pNext->setFocus();
    m_pStopButton->setEnabled(m_bBusy);
    // OK saves the take: there must be one.
    m_pOkButton->setEnabled(!m_bBusy && bHasTake);
    m_pPlayButton->setEnabled(!m_bBusy && bHasTake);
    m_pRecordButton->setEnabled(!m_bBusy);
}

int CRecordingDlg::RecordedSamples() const
{
    const int nRate = std::max(1, m_pRecorder->GetRate());
    return int(qint64(m_pRecorder->GetRecPos()) * kSamplesPerSecond / nRate);
}

void CRecordingDlg::OnTrackBarMoved()
{
    if (m_nMode == MODE_RECORDING)
        return;
    if (!m_pPhrase->GetSound().isEmpty())
        m_pPhrase->SetPlayPos(m_pTrackBar->value());
    UpdateDisplay();
}

void CRecordingDlg::OnPlayButton()
{
    if (!m_pPhrase->GetSound().isEmpty())
        m_pPhrase->SetPlayPos(m_pTrackBar->value());
    if (m_pPhrase->Play()) {
        m_bBusy = 1;
        m_nMode = MODE_PLAYING;
    }
    UpdateDisplay();
}

void CRecordingDlg::OnRecordButton()
{
    if (m_nMode == MODE_PLAYING)
        m_pPhrase->StopPlay();
    // The longest take makes the longest sound a data file holds.
    if (m_pRecorder->StartRecord(double(CPhrase::MAX_RECORD) / kSamplesPerSecond)) {
        m_bBusy = 1;
        m_nMode = MODE_RECORDING;
        m_pTakeView->Clear();
        m_pLevelMeter->Reset();
    } else {
        GetUserPrompt().ShowMessage(this, m_pRecorder->GetDeviceError().left(256),
                                    PromptStyle::ErrorOk);
    }
    UpdateDisplay();
    ShowStatus();
}

void CRecordingDlg::OnStopButton()
{
    if (m_nMode == MODE_PLAYING)
        m_pPhrase->StopPlay();
    else if (m_nMode == MODE_RECORDING)
        m_pRecorder->StopRecord();
    UpdateDisplay();
}

void CRecordingDlg::OnInputArrived()
{
    m_pLevelMeter->ShowPeak((m_pRecorder->GetInputPeak() + 255) / 256,
                            m_pRecorder->IsInputClipped());
    if (m_nMode == MODE_RECORDING)
        UpdateDisplay();
}

void CRecordingDlg::OnTakeEnded()
{
    m_nMode = MODE_IDLE;
    m_bBusy = 0;
    const bool bConverted = ConvertTake();
    m_bTakeSaved = !bConverted || m_pPhrase->GetSound().isEmpty();
    m_bTakeSilent = bConverted && m_pRecorder->IsTakeSilent();
    m_pTakeView->SetSamples(m_pPhrase->GetSound());
    UpdateDisplay();
    ShowStatus();
}

bool CRecordingDlg::ConvertTake()
{
    QByteArray samples;
    QString strFault;
    const bool bConverted = m_pRecorder->GetRecPos() > 0 &&
                            m_convert(m_pRecorder->GetTakeWaveImage(), samples, strFault);
    const QByteArray image = WaveFileImage(kFixedWaveFormat, bConverted ? samples : QByteArray());
    m_pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
    m_pPhrase->Reoptimize();
    if (!strFault.isEmpty())
        GetUserPrompt().ShowMessage(this, strFault, PromptStyle::ErrorOk);
    return bConverted;
}

QString CRecordingDlg::StatusText() const
{
    if (m_pRecorder->IsStalled())
        return tr("The microphone delivers nothing.");
    if (!m_pRecorder->IsRecordDeviceOpen() && !m_pRecorder->GetDeviceError().isEmpty())
        return tr("The microphone cannot be used: %1").arg(m_pRecorder->GetDeviceError());
    if (m_nMode != MODE_RECORDING && m_bTakeSilent)
        return tr("This take is silent: nothing was heard above the noise.");
    return QString();
}

void CRecordingDlg::ShowStatus()
{
    const QString strStatus = StatusText();
    if (strStatus == m_pStatusText->text())
        return;
    m_pStatusText->setText(strStatus);
    m_pStatusText->setVisible(!strStatus.isEmpty());
    // The focus stays on the buttons: screen readers are told as it changes.
    CScreenReaderNotice::Of(this)->Announce(strStatus);
}

void CRecordingDlg::OnOkButton()
{
    FileDialogRequest request;
    request.bOpen = false;
    request.strDefaultExt = QStringLiteral("wav");
    request.strFilter = QStringLiteral("Sounds (*.wav)|*.wav||");
    request.bOverwritePrompt = true;
    SetDialogFolder(m_strPath, request);

    // The take is not lost: without a file the dialog stays open, and the
    // user may choose another name or cancel.
    QString strChosen;
    if (!GetUserPrompt().AskFileName(this, request, strChosen))
        return;
    m_strPath = strChosen;
    if (m_pPhrase->SaveWaveFile(m_strPath) == 1) {
        m_bTakeSaved = true;
        done(IDOK);
    }
}

void CRecordingDlg::accept()
{
    if (m_pOkButton->isEnabled())
        OnOkButton();
}

void CRecordingDlg::reject()
{
    if (m_nMode == MODE_RECORDING) {
        m_pRecorder->StopRecord();
        return;
    }
    if (!m_bTakeSaved && GetUserPrompt().ShowMessage(this, tr("Discard this take?"),
                                                     PromptStyle::QuestionYesNo) != IDYES)
        return;
    done(IDCANCEL);
}

bool CRecordingDlg::event(QEvent* pEvent)
{
    switch (static_cast<int>(pEvent->type())) {
    case WM_PHRASE_UPDATE:
        UpdateDisplay();
        return true;
    case WM_PHRASE_PLAY_END:
        m_nMode = MODE_IDLE;
        m_bBusy = 0;
        UpdateDisplay();
        return true;
    default:
        return QDialog::event(pEvent);
    }
}
