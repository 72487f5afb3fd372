#include "WidgetPrompt.h"

#include "app/RequestFileDialog.h"
#include "resources/StringTable.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

QWidget* ParentWidget(QObject* pOwner)
{
    for (QObject* p = pOwner; p; p = p->parent()) {
        if (auto* pWidget = qobject_cast<QWidget*>(p))
            return pWidget->window();
    }
    return nullptr;
}

// Runs a modal dialog, then gives the window it came from its activation
// back: a desktop without a window manager (or with one that does not do it)
// hands that window the keys again but not the activation, and without it
// the window's shortcuts stay dead.
int RunModal(QDialog& dialog)
{
    const int nResult = dialog.exec();
    QWidget* pParent = dialog.parentWidget();
    if (pParent && pParent->isVisible())
        pParent->activateWindow();
    return nResult;
}

// What a box with a message needs of the screen's height besides the text:
// its title bar, margins, buttons and open details.
const int kBoxReserve = 280;

struct ShownMessage
{
    QString strText;
    QString strDetails; // the whole message when the text is not all of it
};

// As much of strText as fits the screen's height; the rest goes under Show
// Details. A question's last line asks it, so it stays in sight.
ShownMessage FitToScreen(const QString& strText, const QFont& font, const QRect& available,
                         bool bKeepLastLine)
{
    // Narrower than the box wraps long text, so the height is never underrated.
    const int nWidth = qMax(100, qMin(available.width() / 2, 500) - 120);
    const int nRoom = available.height() - kBoxReserve;
    const QFontMetrics metrics(font);
    const auto heightOf = [&](const QStringList& lines) {
        return metrics
            .boundingRect(QRect(0, 0, nWidth, 1 << 20), Qt::TextWordWrap,
                          lines.join(QLatin1Char('\n')))
            .height();
    };
    QStringList lines = strText.split(QLatin1Char('\n'));
    if (heightOf(lines) <= nRoom)
        return {strText, QString()};
    QStringList tail{QString(), QStringLiteral("The whole message is under Show Details.")};
    if (bKeepLastLine)
        tail << QString() << lines.takeLast();
    QStringList shown;
    for (const QString& strLine : lines) {
        if (heightOf(shown + QStringList{strLine} + tail) > nRoom)
            break;
        shown.append(strLine);
    }
    if (shown.isEmpty()) {
        // One paragraph taller than the room: as much of it as fits.
        const int nRows = qMax(1, nRoom / metrics.lineSpacing() - int(tail.size()));
        shown.append(metrics.elidedText(lines.value(0), Qt::ElideRight, nWidth * nRows));
    }
    return {(shown + tail).join(QLatin1Char('\n')), strText};
}

} // namespace

int CWidgetPrompt::ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style)
{
    QMessageBox box(ParentWidget(pOwner));
    box.setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    const bool bQuestion = style == PromptStyle::QuestionYesNoCancel ||
                           style == PromptStyle::QuestionYesNo ||
                           style == PromptStyle::RecoverQuestion;
    const ShownMessage shown =
        FitToScreen(strText, box.font(), box.screen()->availableGeometry(), bQuestion);
    box.setText(shown.strText);
    box.setDetailedText(shown.strDetails);
    switch (style) {
    case PromptStyle::ErrorOk:
        box.setIcon(QMessageBox::Critical);
        break;
    case PromptStyle::WarningOk:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptStyle::InformationOk:
        box.setIcon(QMessageBox::Information);
        break;
    case PromptStyle::QuestionYesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        switch (RunModal(box)) {
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return IDCANCEL;
        }
    case PromptStyle::QuestionYesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return RunModal(box) == QMessageBox::Yes ? IDYES : IDNO;
    case PromptStyle::RecoverQuestion: {
        box.setIcon(QMessageBox::Question);
        QPushButton* pRecover = box.addButton(QStringLiteral("&Recover"), QMessageBox::YesRole);
        QPushButton* pDiscard =
            box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
        QPushButton* pLater =
            box.addButton(QStringLiteral("Decide &Later"), QMessageBox::RejectRole);
        box.setDefaultButton(pRecover);
        // Escape keeps the copy: nothing is lost by a key pressed in haste.
        box.setEscapeButton(pLater);
        RunModal(box);
        if (box.clickedButton() == pRecover)
            return IDYES;
        return box.clickedButton() == pDiscard ? IDNO : IDCANCEL;
    }
    }
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
    return IDOK;
}

bool CWidgetPrompt::AskFileName(QObject* pOwner, const FileDialogRequest& request, QString& strPath)
{
    QStringList paths;
    if (!RunFileDialog(pOwner, request, false, paths))
        return false;
    strPath = paths.constFirst();
    return true;
}

bool CWidgetPrompt::AskFileNames(QObject* pOwner, const FileDialogRequest& request,
                                 QStringList& paths)
{
    return RunFileDialog(pOwner, request, true, paths);
}

bool CWidgetPrompt::RunFileDialog(QObject* pOwner, const FileDialogRequest& request, bool bMultiple,
                                  QStringList& paths)
{
    CRequestFileDialog dialog(ParentWidget(pOwner), request, bMultiple);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    paths = dialog.selectedFiles();
    return true;
}
