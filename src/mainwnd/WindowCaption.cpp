/*
 * Gives a main window its caption and the name and role screen readers get. MarkAsFrame() sets a
 * property that the accessibility factory looks for, and Show() writes the title and the spoken
 * name from the data file's path.
 */
#include "mainwnd/WindowCaption.h"

#include "resources/StringTable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QWidget>

namespace {

const char* const kFrameProperty = "vocataFrame";

QAccessibleInterface* CreateInterface(const QString&, QObject* pObject)
{
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    // Qt offers the factory other objects too; null leaves them to the next factory or Qt's
    // default.
    if (!pWidget || !pWidget->isWindow() || !pWidget->property(kFrameProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(pWidget, QAccessible::Window);
}

} // namespace

namespace WindowCaption {

void MarkAsFrame(QWidget* pWindow)
{
    // A static is initialised once, so marking a second window does not install the factory again.
    static const bool bInstalled = [] {
        QAccessible::installFactory(&CreateInterface);
        return true;
    }();
    Q_UNUSED(bInstalled);
    pWindow->setProperty(kFrameProperty, true);
}

void Show(QWidget* pWindow, const QString& strPath)
{
    const QString strSuffix = QStringLiteral(" - ") + LoadResourceString(IDS_APP_TITLE);
    const QString strUntitled = LoadResourceString(IDS_UNTITLED);
    pWindow->setWindowTitle((strPath.isEmpty() ? strUntitled : strPath) + strSuffix);
    // The title shows the full path, the spoken name just the file: "/sets/radio.dat" is named
    // "radio.dat" plus the suffix.
    const QString strName =
        (strPath.isEmpty() ? strUntitled : QFileInfo(strPath).fileName()) + strSuffix;
    // Qt tells screen readers of every call, changed or not.
    if (pWindow->accessibleName() != strName)
        pWindow->setAccessibleName(strName);
}

} // namespace WindowCaption
